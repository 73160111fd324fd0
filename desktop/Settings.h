// Where the game's reports to the maker's service go: the service host, the application code
// and the package id, read from the JSON file named by --settings. Without a file the game asks
// no service at all (./run starts the demo service and writes a file for it).
#pragma once

#include <optional>
#include <string>

namespace desktop {

struct Settings {
    static constexpr const char* DEMO_SERVICE_HOST = "http://127.0.0.1:8642";
    static constexpr const char* DEFAULT_APP_CODE = "partysalon";
    static constexpr const char* DEFAULT_PACKAGE_ID = "org.partysalon.game";

    // Scheme and host name (and port); every request is host + path.
    std::string host = DEMO_SERVICE_HOST;
    std::string appCode = DEFAULT_APP_CODE;
    std::string packageId = DEFAULT_PACKAGE_ID;
    // Scripts and tests that name no file play offline, with nothing sent anywhere.
    bool fromFile = false;
};

struct SettingsResult {
    std::optional<Settings> settings;
    std::string error; // why the file was refused
};

// Reads {"host": ..., "app_code": ..., "package_id": ...}; a field left out keeps its default.
// A file that cannot be read, is no JSON object, or gives a field that is not a non-empty
// string is refused as a whole: a half-read file would send reports to the wrong place.
SettingsResult loadSettings(const std::string& path);
SettingsResult parseSettings(const std::string& json);

} // namespace desktop
