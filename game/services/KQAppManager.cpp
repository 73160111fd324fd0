/*
 * Fetches the app catalogue and its icons, and opens the link of a tapped app. onLoadAppHttp posts
 * the request and its answer replaces the list; onDownAppHttp then fetches one icon, which passes
 * a PNG size check and the ImageDecoder before onIconDecoded puts it into its entry. _loadAnswered
 * and _downloading let one request of each kind run at a time, so every way an answer can end has
 * to release its flag. Back-offs space out requests after failures, one for the catalogue, one
 * shared by all icons and one per icon address.
 */
#include "game/services/KQAppManager.h"

#include "engine/base/SingletonLife.h"
#include "engine/base/Log.h"
#include "engine/base/RapidJson.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/resources/ImageDecoder.h"
#include "engine/scene/Director.h"
#include "engine/ui/Utf8.h"
#include "game/services/KQADManager.h"
#include "game/services/SDKManager.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace partysalon {

namespace {

KQAppManager* instance = nullptr;
// Answers are matched to the manager that sent them: a test's next launch must not hear the
// last one's requests.
int instancesMade = 0;
// Goes up with each manager made and is captured by every request. Comparing the instance pointer
// alone would not do, as a new manager may get the old one's address.
int instanceSerial = 0;

struct LocaleRow {
    const char* prefix;
    const char* locale;
};

// Compared with the first two characters only, so "fr-CA" gives "fr-FR".
constexpr LocaleRow TWO_LETTER_LOCALES[] = {
    {"zh", "zh-CN"}, {"en", "en-US"}, {"ar", "ar-SA"}, {"fa", "fa-IR"}, {"fr", "fr-FR"}, {"de", "de-DE"},
    {"it", "it-IT"}, {"ja", "ja-JP"}, {"ko", "ko-KR"}, {"ro", "ro-RO"}, {"es", "es-ES"}, {"th", "th-TH"},
    {"tr", "tr-TR"}, {"ur", "ur-PK"}, {"vi", "vi-VN"}, {"IN", "IN"},    {"RU", "RU"},
};

double now() { return engine::Director::getInstance()->getTotalTime(); }

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// No answer, or a service overloaded or failing: every icon waits. A picture that is missing or
// will not do, from a service that answers, holds up only its own address.
bool isServiceTrouble(long status) { return status == 0 || status == 429 || status >= 500; }

// libcurl would read file:// and friends: the service's answer must not reach the device's files.
bool isWebAddress(const std::string& url) { return startsWith(url, "http://") || startsWith(url, "https://"); }

// The service's members are strings; anything else, or none, reads as empty.
std::string stringMember(const rapidjson::Value& object, const char* name) {
    // A service answer may lack the member or hold a number there; reading that as a string would
    // break RapidJSON's preconditions.
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString()) return {};
    return {member->value.GetString(), member->value.GetStringLength()};
}

engine::HttpRequest* makeRequest(engine::HttpRequest::Type type, std::string url, std::string body, std::string tag) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setRequestType(type);
    request->setUrl(std::move(url));
    request->setRequestData(std::move(body));
    request->setTag(std::move(tag));
    return request;
}

// The answer reaches the manager only if it is still the one that asked.
template <typename Handler>
engine::HttpRequest::ResponseCallback forThisManager(Handler handler) {
    // Copied now, when the request is made; the lambda compares it with the serial current when
    // the answer comes.
    const int serial = instanceSerial;
    return [serial, handler](engine::HttpClient* client, engine::HttpResponse* response) {
        if (instance && instanceSerial == serial) (instance->*handler)(client, response);
    };
}

} // namespace

// A delay of 0 means no failure yet. Failures in a row wait FIRST_BACK_OFF, then twice and four
// times that, until LONGEST_BACK_OFF caps it.
void KQAppManager::BackOff::failed(double time) {
    delay = delay == 0 ? FIRST_BACK_OFF : std::min(delay * 2, LONGEST_BACK_OFF);
    notBefore = time + delay;
}

KQAppManager* KQAppManager::getInstance() {
    if (!instance) {
        engine::singletonMade("KQAppManager");
        instance = new KQAppManager();
        instanceSerial = ++instancesMade;
    }
    return instance;
}

void KQAppManager::destroyInstance() {
    delete instance;
    instance = nullptr;
}

// Later tests overrule earlier ones, so their order matters: "zh-Hant-HK" first becomes "zh-CN"
// and then "zh-TW". "pt-BR" is found by its five characters, while plain "pt" has no row and stays
// "en-US". The result is kept until changeLanguage sets another.
std::string KQAppManager::getCountry() {
    if (!_locale.empty()) return _locale;
    const std::string language = SDKManager::getInstance()->getLanguage();
    _locale = "en-US";
    if (language.size() >= 2)
        for (const LocaleRow& row : TWO_LETTER_LOCALES)
            if (language.compare(0, 2, row.prefix) == 0) _locale = row.locale;
    if (language.size() >= 5)
        for (const char* locale : {"pt-BR", "pt-PT"})
            if (language.compare(0, 5, locale) == 0) _locale = locale;
    if (language.size() >= 7 && language.compare(0, 7, "zh-Hant") == 0) _locale = "zh-TW";
    return _locale;
}

// Gives a copy, which stays valid when the list is refilled; an unknown id gives an empty entry.
KQAPP_TYPE KQAppManager::getApp(int id) const {
    const KQAPP_TYPE* app = find(id);
    return app ? *app : KQAPP_TYPE{};
}

bool KQAppManager::isOpenableLink(const std::string& url) {
    return startsWith(url, "http://") || startsWith(url, "https://") || startsWith(url, "market://");
}

// Does not look at the list: a call while apps are held fetches anew, and the answer replaces them
// whether it succeeds or not.
void KQAppManager::onLoadAppHttp() {
    KQADManager* service = KQADManager::getInstance();
    if (service->getHost().empty()) return;
    // A request is still open; its answer sets the flag again.
    if (!_loadAnswered) return;
    if (!_loadBackOff.allows(now())) return;
    _loadAnswered = false;
    engine::HttpRequest* request =
        makeRequest(engine::HttpRequest::Type::POST, service->getHost() + LOAD_PATH,
                    "id=10&country=" + getCountry() + "&limit=" + std::to_string(MOST_APPS), "http_loadApp");
    request->setResponseCallback(forThisManager(&KQAppManager::onResponseCallback_Load));
    engine::HttpClient::getInstance()->send(request);
}

// The flag is set before anything can return, so that even a failed or dropped answer lets the
// next request go. The list is emptied first because readCatalogue appends to it.
void KQAppManager::onResponseCallback_Load(engine::HttpClient*, engine::HttpResponse* response) {
    _loadAnswered = true;
    emptyList();
    // The language changed while this request was open. Its answer is dropped without touching the
    // back-off, so the next grid that finds the list empty can ask in the new language.
    if (_loadStale) {
        _loadStale = false;
        return;
    }
    const bool answered = response && response->isSucceed() && response->getResponseCode() == 200;
    if (answered && readCatalogue(response->getResponseData()) && !_apps.empty()) {
        _loadBackOff.succeeded();
        return;
    }
    // An empty catalogue backs off too: every grid on screen asks again each second.
    _loadBackOff.failed(now());
    const long status = response ? response->getResponseCode() : 0L;
    // The status is part of the kind, so a 404 and a 500 are each named once.
    const std::string kind = !answered ? "catalogue status " + std::to_string(status) : "catalogue unreadable or empty";
    if (!isNewFailure(kind)) return;
    engine::diagnostic("KQAppManager: no catalogue from the service (status %ld%s%s), asking again after a back-off; "
                       "further failures of this kind are not named",
                       status, response && !response->getErrorBuffer().empty() ? ", " : "",
                       response ? response->getErrorBuffer().c_str() : "");
}

// Expects an object "data" holding an array "apps". Any other shape returns false before an entry
// is added; true says only that the shape was right, and the list may still be empty.
bool KQAppManager::readCatalogue(const std::vector<char>& body) {
    rapidjson::Document document;
    document.Parse(body.data(), body.size());
    if (document.HasParseError() || !document.IsObject()) return false;
    const auto data = document.FindMember("data");
    if (data == document.MemberEnd() || !data->value.IsObject()) return false;
    const auto apps = data->value.FindMember("apps");
    if (apps == data->value.MemberEnd() || !apps->value.IsArray()) return false;
    const std::string& ownPackage = KQADManager::getInstance()->getPackageId();
    int32_t j = 0;
    for (const rapidjson::Value& element : apps->value.GetArray()) {
        // Tested before an entry is read, so the message appears only when entries remain beyond a
        // full list.
        if (_apps.size() == size_t(MOST_APPS)) {
            engine::diagnostic("KQAppManager: the service sent %u entries; the first %d are kept", apps->value.Size(),
                               MOST_APPS);
            break;
        }
        // The id is the entry's place in the service's list, counted from 1 and counted for
        // skipped entries too: if the second of three is left out, the ids are 1 and 3.
        ++j;
        if (!element.IsObject()) continue;
        KQAPP_TYPE app;
        app.id = j;
        app.app_bag = stringMember(element, "app_bag");
        // The game does not advertise itself.
        if (app.app_bag == ownPackage) continue;
        app.app_name = engine::utf8::prefix(stringMember(element, "app_name"), LONGEST_NAME);
        app.app_url = stringMember(element, "app_url");
        app.app_image = stringMember(element, "app_image");
        _apps.push_back(std::move(app));
    }
    return true;
}

// The pointer leads into the list and holds only until the list next changes.
const KQAPP_TYPE* KQAppManager::find(int id) const {
    for (const KQAPP_TYPE& app : _apps)
        if (app.id == id) return &app;
    return nullptr;
}

// The longer of two waits: with 4 seconds left on the shared back-off and 10 on the icon's own
// address, the answer is 10. An unknown id has the shared wait alone.
double KQAppManager::getIconBackOffLeft(int id) const {
    double left = _downBackOff.left(now());
    const KQAPP_TYPE* app = find(id);
    const auto own = app ? _iconBackOffs.find(app->app_image) : _iconBackOffs.end();
    if (own != _iconBackOffs.end()) left = std::max(left, own->second.left(now()));
    return left;
}

bool KQAppManager::isIconFetchable(int id) const {
    const KQAPP_TYPE* app = find(id);
    return app && isWebAddress(app->app_image) && _refusedIcons.count(app->app_image) == 0;
}

void KQAppManager::onDownAppHttp(int id) {
    const KQAPP_TYPE* app = find(id);
    if (!isIconFetchable(id)) {
        // A refused address was dealt with by refuseIcon, so it is not reported a second time as
        // missing.
        const bool refused = app && _refusedIcons.count(app->app_image) != 0;
        if (!refused && isNewFailure("icon address"))
            engine::diagnostic("KQAppManager: app %d has no icon address to fetch (\"%s\"); further apps without "
                               "one are not named",
                               id, app ? app->app_image.c_str() : "");
        return;
    }
    // The caller is not queued; a slot without its icon simply asks again.
    if (_downloading) return;
    if (getIconBackOffLeft(id) > 0) return;
    _downloading = true;
    // The tag takes the id along, and onResponseCallback_Down reads it back from there.
    engine::HttpRequest* request = makeRequest(engine::HttpRequest::Type::GET, app->app_image, "", std::to_string(id));
    request->setResponseCallback(forThisManager(&KQAppManager::onResponseCallback_Down));
    engine::HttpClient::getInstance()->send(request);
}

// Each failure clears _downloading before it returns, since a flag left set would stop all further
// icons. Transport and status errors go to iconFailed and may be tried again; a picture that will
// not do goes to refuseIcon.
void KQAppManager::onResponseCallback_Down(engine::HttpClient*, engine::HttpResponse* response) {
    engine::HttpRequest* request = response ? response->getHttpRequest() : nullptr;
    if (!request) {
        _downloading = false;
        // No address is known here, so only the shared back-off grows: status 0 counts as trouble
        // with the service.
        iconFailed(0, "", 0, "icon without an answer", "no answer at all");
        return;
    }
    const std::string& tag = request->getTag();
    int id = 0;
    // A tag that is not a number leaves 0, which no entry has.
    std::from_chars(tag.data(), tag.data() + tag.size(), id);
    const std::string& url = request->getUrl();
    const long status = response->getResponseCode();
    if (!response->isSucceed() || status != 200) {
        _downloading = false;
        const std::string why = status == 0 ? response->getErrorBuffer() : "status " + std::to_string(status);
        iconFailed(id, url, status, "icon status " + std::to_string(status), why);
        return;
    }
    const std::vector<char>& body = response->getResponseData();
    const auto* bytes = reinterpret_cast<const uint8_t*>(body.data());
    int width = 0, height = 0;
    // The size is read ahead of decoding, so a picture beyond LARGEST_ICON never reaches the
    // decoder.
    if (!engine::Image::readPngSize(bytes, body.size(), width, height)) {
        _downloading = false;
        refuseIcon(id, url, "icon not a PNG", "not a PNG");
        return;
    }
    if (width > LARGEST_ICON || height > LARGEST_ICON) {
        _downloading = false;
        refuseIcon(id, url, "icon too large",
                   std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
                       std::to_string(LARGEST_ICON) + " x " + std::to_string(LARGEST_ICON));
        return;
    }
    // Still downloading until the picture is there: one icon at a time, decoding included.
    const int serial = instanceSerial;
    // The decoder gets its own copy of the bytes, and id and address are captured by value, so
    // nothing here depends on the response outliving this call. The serial is compared again
    // because the manager may have been replaced during decoding.
    engine::ImageDecoder::getInstance()->decode(std::vector<uint8_t>(bytes, bytes + body.size()),
                                                [serial, id, url](engine::Image* image) {
                                                    if (instance && instanceSerial == serial)
                                                        instance->onIconDecoded(id, url, image);
                                                });
}

void KQAppManager::onIconDecoded(int id, const std::string& url, engine::Image* image) {
    _downloading = false;
    if (!image) {
        refuseIcon(id, url, "icon unreadable", "a PNG that does not decode");
        return;
    }
    // Reset only now, after decoding: an answer with status 200 alone does not prove a usable
    // icon.
    _downBackOff.succeeded();
    _iconBackOffs.erase(url);
    // Only the entries that still show this address: the list may have been refilled meanwhile.
    for (KQAPP_TYPE& app : _apps)
        if (app.id == id && app.app_image == url) app.icon = image;
}

void KQAppManager::iconFailed(int id, const std::string& url, long status, const std::string& kind,
                              const std::string& detail) {
    // A 503 makes every icon wait as well as this address; a 404 holds up this address alone.
    if (isServiceTrouble(status)) _downBackOff.failed(now());
    if (!url.empty()) _iconBackOffs[url].failed(now());
    if (!isNewFailure(kind)) return;
    engine::diagnostic("KQAppManager: icon of app %d not fetched (%s), asked for again after a back-off; further "
                       "failures of this kind are not named",
                       id, detail.c_str());
}

// Refusal has no time limit but ends with the list: emptyList clears the set, and the next
// catalogue may offer the address again.
void KQAppManager::refuseIcon(int id, const std::string& url, const std::string& kind, const std::string& detail) {
    _refusedIcons.insert(url);
    if (!isNewFailure(kind)) return;
    engine::diagnostic("KQAppManager: icon of app %d refused (%s), not asked for again from this catalogue; "
                       "further refusals of this kind are not named",
                       id, detail.c_str());
}

// insert reports whether the kind was new. The set is not cleared with the list, so a kind is
// named once in a manager's life.
bool KQAppManager::isNewFailure(const std::string& kind) { return _failuresNamed.insert(kind).second; }

// Waits and refusals tied to addresses go with the entries. The catalogue's back-off and the
// shared icon back-off stay, as they concern the service and not the list.
void KQAppManager::emptyList() {
    _apps.clear();
    _refusedIcons.clear();
    _iconBackOffs.clear();
}

// An id that is no longer in the list has an empty link and ends in the message, not in the
// platform call.
void KQAppManager::clickApp(int id) {
    const KQAPP_TYPE app = getApp(id);
    if (!isOpenableLink(app.app_url)) {
        engine::diagnostic("KQAppManager: app %d's link \"%s\" is not opened: only http, https and market links are",
                           id, app.app_url.c_str());
        return;
    }
    SDKManager::getInstance()->onOpenOther(app.app_url);
}

void KQAppManager::onClickAppHttp() { KQADManager::getInstance()->sendReport(CLICK_PATH, "http_ClickApp"); }

// Sends no request itself: the emptied list makes the next grid fill ask, in the new locale.
void KQAppManager::changeLanguage(bool chinese) {
    emptyList();
    // Stale only if a request is open at this moment; with none open, the next answer is already
    // for the new language and must be kept.
    _loadStale = !_loadAnswered;
    _locale = chinese ? "zh-CN" : "en-US";
}

} // namespace partysalon
