/*
 * Holds the catalogue in memory and runs two separate request cycles against the service, one for
 * the list and one for icons. Each cycle has an in-flight flag that is set before sending and
 * cleared first thing in its callback, and a back-off that only its own results change. Callers
 * poll: they ask again and again, and the guards at the top of each request method decide whether
 * anything goes out. Callbacks are tied to a manager by serial number, and icons to an entry by
 * its id, which travels in the request's tag.
 */
#include "game/services/KQAppManager.h"

#include "engine/base/Log.h"
#include "engine/base/RapidJson.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/scene/Director.h"
#include "game/services/KQADManager.h"
#include "game/services/SDKManager.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace {

KQAppManager* instance = nullptr;
// Answers are matched to the manager that sent them: a test's next launch must not hear the
// last one's requests.
int instancesMade = 0;
// Taken from instancesMade, which keeps counting after destroyInstance, so a later manager does
// not get an earlier one's number.
int instanceSerial = 0;

struct LocaleRow {
    const char* prefix;
    const char* locale;
};

constexpr LocaleRow TWO_LETTER_LOCALES[] = {
    {"zh", "zh-CN"}, {"en", "en-US"}, {"ar", "ar-SA"}, {"fa", "fa-IR"}, {"fr", "fr-FR"}, {"de", "de-DE"},
    {"it", "it-IT"}, {"ja", "ja-JP"}, {"ko", "ko-KR"}, {"ro", "ro-RO"}, {"es", "es-ES"}, {"th", "th-TH"},
    {"tr", "tr-TR"}, {"ur", "ur-PK"}, {"vi", "vi-VN"}, {"IN", "IN"},    {"RU", "RU"},
};

// Seconds on the director's clock, the one time base for both back-offs.
double now() { return engine::Director::getInstance()->getTotalTime(); }

// With 0 as its start, rfind can match only at the very beginning and does not search the rest of
// the text.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The service's members are strings; anything else, or none, reads as empty.
std::string stringMember(const rapidjson::Value& object, const char* name) {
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
    // Copied now, so the callback keeps the number of the manager that sent the request even if
    // another has taken its place by then.
    const int serial = instanceSerial;
    return [serial, handler](engine::HttpClient* client, engine::HttpResponse* response) {
        if (instance && instanceSerial == serial) (instance->*handler)(client, response);
    };
}

} // namespace

// Failures in a row give waits of 1, 2, 4, 8, 16, 32 and then 60 s, as 64 is capped. A success
// sets the delay back to 0, so the next failure starts at 1 s again.
void KQAppManager::BackOff::failed(double time) {
    delay = delay == 0 ? FIRST_BACK_OFF : std::min(delay * 2, LONGEST_BACK_OFF);
    notBefore = time + delay;
}

KQAppManager* KQAppManager::getInstance() {
    if (!instance) {
        instance = new KQAppManager();
        instanceSerial = ++instancesMade;
    }
    return instance;
}

void KQAppManager::destroyInstance() {
    delete instance;
    instance = nullptr;
}

std::string KQAppManager::getCountry() {
    // Worked out once and then kept, so a change of the device language goes unnoticed; only
    // changeLanguage replaces a stored locale.
    if (!_locale.empty()) return _locale;
    const std::string language = SDKManager::getInstance()->getLanguage();
    // The fallback for languages that no test below matches. The tests run from short to long
    // prefix and the later one overwrites: "zh-Hant-TW" first becomes "zh-CN" and ends as "zh-TW",
    // while a bare "pt" stays "en-US".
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

KQAPP_TYPE KQAppManager::getApp(int id) const {
    for (const KQAPP_TYPE& app : _apps)
        if (app.id == id) return app;
    return {};
}

// The comparison is case-sensitive, and an empty address fails it. That covers unknown ids too,
// because getApp answers them with an empty entry.
bool KQAppManager::isOpenableLink(const std::string& url) {
    return startsWith(url, "http://") || startsWith(url, "https://") || startsWith(url, "market://");
}

void KQAppManager::onLoadAppHttp() {
    KQADManager* service = KQADManager::getInstance();
    // Returning here leaves the back-off alone, so the first call after the host is known can send
    // at once.
    if (service->getHost().empty()) return;
    if (!_loadAnswered) return;
    if (!_loadBackOff.allows(now())) return;
    // Set before send, so that calls made while the answer is outstanding stop at the check above.
    _loadAnswered = false;
    engine::HttpRequest* request = makeRequest(engine::HttpRequest::Type::POST, service->getHost() + LOAD_PATH,
                                               "id=10&country=" + getCountry() + "&limit=1000", "http_loadApp");
    request->setResponseCallback(forThisManager(&KQAppManager::onResponseCallback_Load));
    engine::HttpClient::getInstance()->send(request);
}

void KQAppManager::onResponseCallback_Load(engine::HttpClient*, engine::HttpResponse* response) {
    _loadAnswered = true;
    // Emptied whatever the outcome, since readCatalogue appends; a failed reload therefore leaves
    // no old entries behind.
    _apps.clear();
    // This answer is in the language used before the change. It is dropped without touching the
    // back-off, so the next call may ask again straight away.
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
    engine::diagnostic("KQAppManager: no catalogue from the service (status %ld%s%s), asking again in %g s",
                       response ? response->getResponseCode() : 0L,
                       response && !response->getErrorBuffer().empty() ? ", " : "",
                       response ? response->getErrorBuffer().c_str() : "", _loadBackOff.delay);
}

// Expects an object "data" holding an array "apps". An array without usable entries still returns
// true, so the caller has to check _apps as well.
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
        // Counted before any entry is skipped, so ids follow the service's numbering: if the
        // second of three entries is this game itself, the list holds ids 1 and 3. An id is
        // therefore no index into _apps.
        ++j;
        if (!element.IsObject()) continue;
        KQAPP_TYPE app;
        app.id = j;
        app.app_bag = stringMember(element, "app_bag");
        if (app.app_bag == ownPackage) continue;
        app.app_name = stringMember(element, "app_name");
        app.app_url = stringMember(element, "app_url");
        app.app_image = stringMember(element, "app_image");
        _apps.push_back(std::move(app));
    }
    return true;
}

// The flag and the back-off are shared by all icons, so one failed icon delays the others too.
void KQAppManager::onDownAppHttp(int id) {
    if (_downloading) return;
    if (!_downBackOff.allows(now())) return;
    const KQAPP_TYPE app = getApp(id);
    // libcurl would read file:// and friends: the service's answer must not reach the device's files.
    if (!startsWith(app.app_image, "http://") && !startsWith(app.app_image, "https://")) {
        engine::diagnostic("KQAppManager: app %d has no icon address to fetch (\"%s\")", id, app.app_image.c_str());
        // Left before _downloading is set, so an entry without a usable address does not block the
        // other icons.
        return;
    }
    _downloading = true;
    engine::HttpRequest* request = makeRequest(engine::HttpRequest::Type::GET, app.app_image, "", std::to_string(id));
    request->setResponseCallback(forThisManager(&KQAppManager::onResponseCallback_Down));
    engine::HttpClient::getInstance()->send(request);
}

void KQAppManager::onResponseCallback_Down(engine::HttpClient*, engine::HttpResponse* response) {
    _downloading = false;
    engine::RefPtr<engine::Image> image;
    if (response && response->isSucceed() && response->getResponseCode() == 200) {
        const std::vector<char>& bytes = response->getResponseData();
        engine::Image* decoded = engine::Image::create();
        // A body that does not decode leaves image null and counts as a failed download, even with
        // status 200.
        if (decoded->initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) image = decoded;
    }
    // The tag holds the id as text, written by onDownAppHttp.
    const std::string& tag = response->getHttpRequest()->getTag();
    int id = 0;
    std::from_chars(tag.data(), tag.data() + tag.size(), id);
    if (!image) {
        _downBackOff.failed(now());
        engine::diagnostic("KQAppManager: icon of app %d not fetched (status %ld), trying again in %g s", id,
                           response->getResponseCode(), _downBackOff.delay);
        return;
    }
    _downBackOff.succeeded();
    // Looked up again by id, because the list may have been emptied while the icon was on its way;
    // then nothing matches and the image is let go.
    for (KQAPP_TYPE& app : _apps)
        if (app.id == id) app.icon = image;
}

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

void KQAppManager::changeLanguage(bool chinese) {
    _apps.clear();
    // True only when a request is in flight. With none outstanding there is no answer to drop, and
    // the flag would wrongly discard the next good one.
    _loadStale = !_loadAnswered;
    _locale = chinese ? "zh-CN" : "en-US";
}
