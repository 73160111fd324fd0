/*
 * Turns a POSIX locale name into a language tag and a country, or into the fallback pair when the
 * name holds no usable language. The environment lookup passes the first non-empty variable to the
 * parser, and the version without arguments only supplies getenv as the reader.
 */
#include "desktop/DeviceLocale.h"

#include <cctype>
#include <cstdlib>

namespace desktop {

namespace {

bool allLetters(const std::string& text, size_t length) {
    if (text.size() != length) return false;
    for (char c : text)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

DeviceLocale DeviceLocale::fromPosixName(const std::string& name) {
    // language[_territory][.codeset][@modifier]
    const std::string base = name.substr(0, name.find_first_of(".@"));
    const size_t underscore = base.find('_');
    const std::string language = base.substr(0, underscore);
    const std::string territory = underscore == std::string::npos ? std::string() : base.substr(underscore + 1);
    // An empty name, "C" and "POSIX" have zero, one and five letters, so they fail both lengths
    // and take the fallback.
    if (!allLetters(language, 2) && !allLetters(language, 3)) return {FALLBACK_LANGUAGE, FALLBACK_COUNTRY};
    if (!allLetters(territory, 2)) return {lower(language), ""};
    // "pt_br.UTF-8" is cut to "pt_br" and gives the tag "pt-BR" with the country "BR".
    return {lower(language) + "-" + upper(territory), upper(territory)};
}

DeviceLocale DeviceLocale::fromEnvironment(const std::function<std::string(const char*)>& lookup) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string value = lookup(variable);
        // The first non-empty value decides even if it parses to the fallback: LC_ALL=C hides a
        // LANG of "de_DE".
        if (!value.empty()) return fromPosixName(value);
    }
    return {FALLBACK_LANGUAGE, FALLBACK_COUNTRY};
}

DeviceLocale DeviceLocale::fromEnvironment() {
    return fromEnvironment([](const char* variable) {
        const char* value = std::getenv(variable);
        return std::string(value ? value : "");
    });
}

DeviceLocale DeviceLocale::overriddenBy(const std::string& optionLanguage, const std::string& optionCountry) const {
    return {optionLanguage.empty() ? language : optionLanguage, optionCountry.empty() ? country : optionCountry};
}

} // namespace desktop
