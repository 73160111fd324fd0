#include "desktop/Settings.h"

#include "desktop/BoundedInput.h"

#include <algorithm>

namespace desktop {

namespace {

// A few lines of JSON; anything much bigger is not a settings file.
constexpr size_t MAX_SETTINGS_BYTES = size_t{64} * 1024;

// Every field ends up in a URL or a request body, where a control character would cut or split it.
bool hasControlCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The game's requests are plain HTTP or TLS; a scheme and nothing after it names no host.
bool webHost(const std::string& host) {
    for (const char* scheme : {"http://", "https://"})
        if (startsWith(host, scheme) && host.size() > std::char_traits<char>::length(scheme)) return true;
    return false;
}

} // namespace

SettingsResult loadSettings(const std::string& path) {
    const FileText file = readBoundedFile(path, MAX_SETTINGS_BYTES);
    if (!file.text) return {std::nullopt, "settings file: " + file.error};
    SettingsResult result = parseSettings(*file.text);
    if (!result.settings) result.error = path + ": " + result.error;
    return result;
}

SettingsResult parseSettings(const std::string& json) {
    rapidjson::Document document;
    const std::string problem = parseBoundedJson(json, document);
    if (!problem.empty()) return {std::nullopt, "not JSON: " + problem};
    if (!document.IsObject()) return {std::nullopt, "the settings must be a JSON object"};

    Settings settings;
    settings.fromFile = true;
    const std::pair<const char*, std::string*> fields[] = {
        {"host", &settings.host}, {"app_code", &settings.appCode}, {"package_id", &settings.packageId}};
    for (const auto& [key, field] : fields) {
        const auto member = document.FindMember(key);
        if (member == document.MemberEnd()) continue;
        if (!member->value.IsString() || member->value.GetStringLength() == 0)
            return {std::nullopt, std::string("\"") + key + "\" must be a non-empty string"};
        field->assign(member->value.GetString(), member->value.GetStringLength());
        if (hasControlCharacter(*field))
            return {std::nullopt, std::string("\"") + key + "\" holds a control character"};
    }
    if (!webHost(settings.host)) return {std::nullopt, "\"host\" must start with http:// or https://"};
    return {settings, ""};
}

} // namespace desktop
