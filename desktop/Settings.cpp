#include "desktop/Settings.h"

#include "engine/base/RapidJson.h"

#include <fstream>
#include <sstream>

namespace desktop {

SettingsResult loadSettings(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {std::nullopt, "cannot read settings file " + path};
    std::ostringstream text;
    text << file.rdbuf();
    SettingsResult result = parseSettings(text.str());
    if (!result.settings) result.error = path + ": " + result.error;
    return result;
}

SettingsResult parseSettings(const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError())
        return {std::nullopt, std::string("not JSON: ") + rapidjson::GetParseError_En(document.GetParseError())};
    if (!document.IsObject()) return {std::nullopt, "the settings must be a JSON object"};

    Settings settings;
    const std::pair<const char*, std::string*> fields[] = {
        {"host", &settings.host}, {"app_code", &settings.appCode}, {"package_id", &settings.packageId}};
    for (const auto& [key, field] : fields) {
        const auto member = document.FindMember(key);
        if (member == document.MemberEnd()) continue;
        if (!member->value.IsString() || member->value.GetStringLength() == 0)
            return {std::nullopt, std::string("\"") + key + "\" must be a non-empty string"};
        field->assign(member->value.GetString(), member->value.GetStringLength());
    }
    return {settings, ""};
}

} // namespace desktop
