// What every report to the maker's service shares: the service host, the application code and
// the package id (settings given by the host at start), and the device's country in the
// service's locale format.
#pragma once

#include <string>

namespace partysalon {

class KQADManager {
public:
    static constexpr const char* DEFAULT_APP_CODE = "partysalon";
    static constexpr const char* DEFAULT_PACKAGE_ID = "org.partysalon.game";

    static KQADManager* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone.
    static void destroyInstance();

    // The platform is asked once per process; codes the table does not hold give "other".
    std::string getCountry();

    // The click reports' shared form: "country=" country "&app_code=" application code, posted
    // to host + path; the answer is not read. Nothing is sent without a host.
    void sendReport(const std::string& path, const std::string& tag);

    void setSettings(std::string host, std::string appCode, std::string packageId);
    // Scheme and host name (and port); every request to the service is host + path. Empty
    // until the host gives one: nothing is sent then.
    const std::string& getHost() const { return _host; }
    const std::string& getAppCode() const { return _appCode; }
    const std::string& getPackageId() const { return _packageId; }

    KQADManager(const KQADManager&) = delete;
    KQADManager& operator=(const KQADManager&) = delete;

private:
    KQADManager() = default;

    std::string _country;
    std::string _appCode = DEFAULT_APP_CODE;
    std::string _packageId = DEFAULT_PACKAGE_ID;
    std::string _host;
};

} // namespace partysalon
