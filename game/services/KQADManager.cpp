/*
 * Translates the platform's country code into the service's spelling and posts the click reports
 * that carry it. A report pulls the country in through getCountry, which asks SDKManager on its
 * first call and keeps the answer in the instance. Host, application code and package id come from
 * setSettings, so that call has to precede the first report: while the host is empty, sendReport
 * returns before it looks up a country or makes a request.
 */
#include "game/services/KQADManager.h"

#include "game/services/SDKManager.h"

#include "engine/base/SingletonLife.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"

#include <utility>

namespace partysalon {

namespace {

KQADManager* instance = nullptr;

struct CountryRow {
    const char* code;
    const char* locale;
};

// The service's own spelling, "fa_AF" included.
constexpr CountryRow COUNTRIES[] = {
    {"CN", "zh-CN"}, {"TW", "zh-TW"}, {"HK", "zh-HK"}, {"MO", "zh-MO"},  {"AL", "sq-AL"}, {"DZ", "ar-DZ"},
    {"BH", "ar-BH"}, {"EG", "ar-EG"}, {"IQ", "ar-IQ"}, {"JO", "ar-JO"},  {"KW", "ar-KW"}, {"LB", "ar-LB"},
    {"LY", "ar-LY"}, {"MA", "ar-MA"}, {"OM", "ar-OM"}, {"QA", "ar-QA"},  {"SA", "ar-SA"}, {"TN", "ar-TN"},
    {"AE", "ar-AE"}, {"YE", "ar-YE"}, {"AM", "hy-AM"}, {"BY", "be-BY"},  {"BG", "bg-BG"}, {"BD", "bn-BD"},
    {"HR", "hr-HR"}, {"CZ", "cs-CZ"}, {"DK", "da-DK"}, {"MV", "div-MV"}, {"NL", "nl-NL"}, {"AU", "en-AU"},
    {"BZ", "en-BZ"}, {"CB", "en-CB"}, {"IE", "en-IE"}, {"JM", "en-JM"},  {"NZ", "en-NZ"}, {"PH", "en-PH"},
    {"TT", "en-TT"}, {"GB", "en-GB"}, {"US", "en-US"}, {"ZW", "en-ZW"},  {"EE", "et-EE"}, {"FO", "fo-FO"},
    {"IR", "fa-IR"}, {"AF", "fa_AF"}, {"FR", "fr-FR"}, {"MC", "fr-MC"},  {"GE", "ka-GE"}, {"AT", "de-AT"},
    {"DE", "de-DE"}, {"LI", "de-LI"}, {"GR", "el-GR"}, {"IL", "he-IL"},  {"HU", "hu-HU"}, {"IS", "is-IS"},
    {"ID", "id-ID"}, {"IT", "it-IT"}, {"JP", "ja-JP"}, {"KR", "ko-KR"},  {"LV", "lv-LV"}, {"LT", "lt-LT"},
    {"MK", "mk-MK"}, {"BN", "ms-BN"}, {"MY", "ms-MY"}, {"MN", "mn-MN"},  {"PL", "pl-PL"}, {"BR", "pt-BR"},
    {"PT", "pt-PT"}, {"RO", "ro-RO"}, {"SK", "sk-SK"}, {"SI", "sl-SI"},  {"AR", "es-AR"}, {"BO", "es-BO"},
    {"CL", "es-CL"}, {"CO", "es-CO"}, {"CR", "es-CR"}, {"DO", "es-DO"},  {"EC", "es-EC"}, {"SV", "es-SV"},
    {"GT", "es-GT"}, {"HN", "es-HN"}, {"MX", "es-MX"}, {"NI", "es-NI"},  {"PA", "es-PA"}, {"PY", "es-PY"},
    {"PE", "es-PE"}, {"PR", "es-PR"}, {"ES", "es-ES"}, {"UY", "es-UY"},  {"VE", "es-VE"}, {"KE", "sw-KE"},
    {"SE", "sv-SE"}, {"TH", "th-TH"}, {"TR", "tr-TR"}, {"UA", "uk-UA"},  {"PK", "ur-PK"}, {"UZ", "uz-UZ"},
    {"VN", "vi-VN"}, {"SG", "SG"},    {"IN", "IN"},    {"ZA", "ZA"},     {"SY", "SY"},    {"BE", "BE"},
    {"CA", "CA"},    {"FI", "FI"},    {"LU", "LU"},    {"CH", "CH"},     {"KZ", "KZ"},    {"NO", "NO"},
    {"RU", "RU"},
};
// A row added or removed must change this number too, or the build stops here.
static_assert(sizeof COUNTRIES / sizeof COUNTRIES[0] == 109, "the service knows 109 countries");

} // namespace

KQADManager* KQADManager::getInstance() {
    if (!instance) {
        engine::singletonMade("KQADManager");
        instance = new KQADManager();
    }
    return instance;
}

// Without an instance the delete does nothing. Clearing the pointer lets the next getInstance make
// a fresh manager, with the default codes, no host and the country still to be asked.
void KQADManager::destroyInstance() {
    delete instance;
    instance = nullptr;
}

// "other" is kept like a real match, so an unknown code does not make the platform be asked again.
std::string KQADManager::getCountry() {
    if (!_country.empty()) return _country;
    const std::string code = SDKManager::getInstance()->getCountry();
    _country = "other";
    // "US" becomes "en-US" and "SG" stays "SG"; "XX" matches no row and leaves "other".
    for (const CountryRow& row : COUNTRIES)
        if (code == row.code) _country = row.locale;
    return _country;
}

// All three are replaced together; an empty host turns the reports off again.
void KQADManager::setSettings(std::string host, std::string appCode, std::string packageId) {
    _host = std::move(host);
    _appCode = std::move(appCode);
    _packageId = std::move(packageId);
}

void KQADManager::sendReport(const std::string& path, const std::string& tag) {
    if (_host.empty()) return;
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setRequestType(engine::HttpRequest::Type::POST);
    request->setUrl(_host + path);
    // For a device in the US with the default code the body reads
    // "country=en-US&app_code=partysalon".
    request->setRequestData("country=" + getCountry() + "&app_code=" + _appCode);
    request->setTag(tag);
    engine::HttpClient::getInstance()->send(request);
}

} // namespace partysalon
