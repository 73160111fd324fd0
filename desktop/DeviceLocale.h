// The device's language and country as the platform layer reports them: a language tag such as
// "pt-BR" or "en" and a two-letter country code. Taken from the runner's options, or else from
// the environment's locale the way a phone takes them from its settings.
#pragma once

#include <functional>
#include <string>

namespace desktop {

struct DeviceLocale {
    std::string language;
    std::string country;

    // English in the United States: what an unset or "C"/"POSIX" locale stands for.
    static constexpr const char* FALLBACK_LANGUAGE = "en";
    static constexpr const char* FALLBACK_COUNTRY = "US";

    // A POSIX locale name ("pt_BR.UTF-8", "de_DE@euro", "fr") as a language tag and country.
    static DeviceLocale fromPosixName(const std::string& name);
    // LC_ALL, then LC_MESSAGES, then LANG, as the C library ranks them; `lookup` reads a variable
    // ("" for one that is not set).
    static DeviceLocale fromEnvironment(const std::function<std::string(const char*)>& lookup);
    static DeviceLocale fromEnvironment();

    // The options win field by field; an empty option leaves the device's value.
    DeviceLocale overriddenBy(const std::string& optionLanguage, const std::string& optionCountry) const;
};

} // namespace desktop
