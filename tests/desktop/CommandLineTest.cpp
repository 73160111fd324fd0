#include "desktop/DeviceLocale.h"
#include "desktop/Options.h"
#include "desktop/Settings.h"

#include <gtest/gtest.h>

#include <map>

using namespace desktop;

namespace {

std::vector<std::string> line(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "partysalon");
    return arguments;
}

TEST(CommandLine, EveryOptionIsRead) {
    const OptionsResult result =
        parseOptions(line({"--headless", "--size", "720x1280",   "--safe-top", "44",       "--data", "/tmp/d",
                           "--content",  "/tmp/c", "--settings", "s.json",     "--lang",   "pt-BR",  "--country",
                           "BR",         "--seed", "-7",         "--script",   "a.script", "--out",  "shots"}));
    ASSERT_TRUE(result.options) << result.error;
    const Options& o = *result.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.size, engine::Size(720, 1280));
    EXPECT_EQ(o.safeTop, 44);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.contentDir, "/tmp/c");
    EXPECT_EQ(o.settingsFile, "s.json");
    EXPECT_EQ(o.language, "pt-BR");
    EXPECT_EQ(o.country, "BR");
    EXPECT_EQ(o.seed, -7);
    EXPECT_EQ(o.scriptFile, "a.script");
    EXPECT_EQ(o.outDir, "shots");
}

TEST(CommandLine, MalformedOptionsAreRefusedWithTheirName) {
    const std::vector<std::vector<std::string>> refused = {
        {"--size", "1080"},   {"--size", "0x100"},  {"--size", "20000x100"},
        {"--size", "10x10x"}, {"--safe-top", "-1"}, {"--safe-top", "2000"},
        {"--seed", "12a"},    {"--seed"},           {"--frobnicate"},
        {"--data", ""},       {"headless"},
    };
    for (const auto& arguments : refused) {
        const OptionsResult result = parseOptions(line(arguments));
        EXPECT_FALSE(result.options) << arguments[0];
        EXPECT_NE(result.error.find(arguments[0]), std::string::npos) << result.error;
    }
}

TEST(Settings, FieldsGivenReplaceTheDemoServiceDefaults) {
    const SettingsResult all =
        parseSettings(R"({"host": "https://example.org", "app_code": "A1", "package_id": "org.example"})");
    ASSERT_TRUE(all.settings) << all.error;
    EXPECT_EQ(all.settings->host, "https://example.org");
    EXPECT_EQ(all.settings->appCode, "A1");
    EXPECT_EQ(all.settings->packageId, "org.example");

    const SettingsResult some = parseSettings(R"({"app_code": "B2"})");
    ASSERT_TRUE(some.settings);
    EXPECT_EQ(some.settings->host, Settings::DEMO_SERVICE_HOST);
    EXPECT_EQ(some.settings->appCode, "B2");
}

TEST(Settings, AFileThatCannotBeTrustedIsRefusedWhole) {
    for (const char* json : {"", "{", "[]", R"({"host": 5})", R"({"host": ""})", R"({"host": "h", "app_code": null})"})
        EXPECT_FALSE(parseSettings(json).settings) << json;
    EXPECT_FALSE(loadSettings("/nonexistent/settings.json").settings);
}

TEST(DeviceLocale, ComesFromThePosixLocaleName) {
    const std::map<std::string, std::pair<std::string, std::string>> cases = {
        {"pt_BR.UTF-8", {"pt-BR", "BR"}},
        {"de_DE@euro", {"de-DE", "DE"}},
        {"zh_cn", {"zh-CN", "CN"}},
        {"fr", {"fr", ""}},
        {"C", {"en", "US"}},
        {"POSIX", {"en", "US"}},
        {"C.UTF-8", {"en", "US"}},
        {"", {"en", "US"}},
    };
    for (const auto& [name, expected] : cases) {
        const DeviceLocale locale = DeviceLocale::fromPosixName(name);
        EXPECT_EQ(locale.language, expected.first) << name;
        EXPECT_EQ(locale.country, expected.second) << name;
    }
}

TEST(DeviceLocale, FollowsTheEnvironmentsPrecedenceAndOptionsWin) {
    std::map<std::string, std::string> environment = {{"LANG", "es_MX.UTF-8"}, {"LC_MESSAGES", "it_IT.UTF-8"}};
    const auto lookup = [&environment](const char* name) { return environment[name]; };
    EXPECT_EQ(DeviceLocale::fromEnvironment(lookup).language, "it-IT");
    environment["LC_ALL"] = "ja_JP.UTF-8";
    EXPECT_EQ(DeviceLocale::fromEnvironment(lookup).country, "JP");

    const DeviceLocale chosen = DeviceLocale::fromEnvironment(lookup).overriddenBy("ko", "");
    EXPECT_EQ(chosen.language, "ko");
    EXPECT_EQ(chosen.country, "JP");
}

} // namespace
