/*
 * Checks what the desktop program accepts at start-up: command-line options, a JSON settings file
 * and the device's locale. The option and settings parsers return a result with either a value or
 * an error text, so the tests look at the value before reading through it and print the error when
 * it is absent. Option lines go through one helper that supplies the program name. The locale
 * tests pass in names or a lookup over a map, so the environment of the machine running them plays
 * no part.
 */
#include "desktop/DeviceLocale.h"
#include "desktop/Options.h"
#include "desktop/Settings.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

using namespace desktop;

namespace {

// The program name takes the first place, as in argv. The list is taken by value, so the insertion
// leaves the caller's list alone.
std::vector<std::string> line(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "partysalon");
    return arguments;
}

TEST(CommandLine, EveryOptionIsRead) {
    const OptionsResult result =
        parseOptions(line({"--headless", "--size", "720x1280",   "--safe-top", "44",       "--data", "/tmp/d",
                           "--content",  "/tmp/c", "--settings", "s.json",     "--lang",   "pt-BR",  "--country",
                           "BR",         "--seed", "-7",         "--script",   "a.script", "--out",  "shots"}));
    // Fatal on purpose, because the next line dereferences the options.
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
    // The value begins with a dash and must still be read as the seed, not as another option.
    EXPECT_EQ(o.seed, -7);
    EXPECT_EQ(o.scriptFile, "a.script");
    EXPECT_EQ(o.outDir, "shots");
    EXPECT_FALSE(o.monkeyActions);
    // Needs a line of its own, since --monkey and --script refuse each other.
    EXPECT_EQ(parseOptions(line({"--monkey", "300000", "--seed", "4"})).options->monkeyActions, 300000);
    EXPECT_TRUE(o.profileFile.empty());
    const OptionsResult profiled = parseOptions(line({"--profile", "p.tsv", "--profile-every", "30"}));
    ASSERT_TRUE(profiled.options) << profiled.error;
    EXPECT_EQ(profiled.options->profileFile, "p.tsv");
    EXPECT_EQ(profiled.options->profileEvery, 30);
    // The first line never mentions the gate, so this checks that it is on by default.
    EXPECT_TRUE(o.parentalGate);
    EXPECT_FALSE(parseOptions(line({"--parental-gate", "off"})).options->parentalGate);
    EXPECT_TRUE(parseOptions(line({"--parental-gate", "on"})).options->parentalGate);
}

TEST(CommandLine, MalformedOptionsAreRefusedWithTheirName) {
    // The first word of each row is the option the error must name. The rows cover a missing
    // height, a zero or oversized side, trailing text, numbers out of range, absent or empty
    // values, an unknown option, a word without dashes and options that exclude each other.
    const std::vector<std::vector<std::string>> refused = {
        {"--size", "1080"},
        {"--size", "0x100"},
        {"--size", "20000x100"},
        {"--size", "10x10x"},
        {"--safe-top", "-1"},
        {"--safe-top", "2000"},
        {"--seed", "12a"},
        {"--seed"},
        {"--frobnicate"},
        {"--data", ""},
        {"headless"},
        {"--monkey", "0"},
        {"--monkey", "many"},
        {"--monkey", "2000000000"},
        {"--monkey", "10", "--script", "a.script"},
        {"--monkey", "10", "--strict"},
        {"--profile", ""},
        {"--profile-every", "0"},
        {"--profile-every", "3601"},
        {"--parental-gate", "no"},
    };
    for (const auto& arguments : refused) {
        const OptionsResult result = parseOptions(line(arguments));
        EXPECT_FALSE(result.options) << arguments[0];
        // Holds for clashes too: the row with --monkey and --script must mention --monkey.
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
    // The host was left out of the JSON, so it has to come from the defaults.
    EXPECT_EQ(some.settings->host, Settings::DEMO_SERVICE_HOST);
    EXPECT_EQ(some.settings->appCode, "B2");
}

TEST(Settings, AFileThatCannotBeTrustedIsRefusedWhole) {
    // One bad field spoils the rest: the row with a good host and a null app_code yields no
    // settings at all. The NUL bytes are appended as single characters, because a string built
    // from a plain literal would end at the first one.
    const std::string refused[] = {
        "",
        "{",
        "[]",
        R"({"host": 5})",
        R"({"host": ""})",
        R"({"host": "https://h", "app_code": null})",
        // Requests go to the web and nowhere else.
        R"({"host": "ftp://example.org"})",
        R"({"host": "file:///etc/passwd"})",
        R"({"host": "127.0.0.1:8642"})",
        R"({"host": "https://"})",
        // A NUL byte or a control character would cut a URL short or split a request.
        std::string(R"({"host": "https://a.org"})") + '\0' + "junk",
        std::string(R"({"app_code": "A)") + '\0' + R"(B"})",
        R"({"app_code": "A\u0000B"})",
        R"({"package_id": "org.example\r\nX-Injected: 1"})",
        // Nesting that would take a recursive reader off the end of its stack.
        "{\"host\": " + std::string(300000, '[') + std::string(300000, ']') + "}",
    };
    for (const std::string& json : refused) {
        const SettingsResult result = parseSettings(json);
        // Cut to 60 characters because the nested input is more than 600,000 long.
        EXPECT_FALSE(result.settings) << json.substr(0, 60);
        EXPECT_FALSE(result.error.empty());
    }
}

TEST(Settings, OnlyARegularFileOfAFewKilobytesIsRead) {
    testsupport::TempDir dir;
    EXPECT_FALSE(loadSettings(dir.file("missing.json")).settings);
    const SettingsResult folder = loadSettings(dir.path());
    EXPECT_FALSE(folder.settings);
    EXPECT_NE(folder.error.find("folder"), std::string::npos) << folder.error;
    // This device never reaches an end, so a reader without a limit would not return. The expected
    // message is the one about size.
    const SettingsResult endless = loadSettings("/dev/zero");
    EXPECT_FALSE(endless.settings);
    EXPECT_NE(endless.error.find("larger than"), std::string::npos) << endless.error;
    // The temporary stream closes at the end of this statement, so the text is on file before
    // loadSettings opens it.
    std::ofstream(dir.file("s.json")) << R"({"app_code": "C3"})";
    EXPECT_EQ(loadSettings(dir.file("s.json")).settings->appCode, "C3");
}

TEST(DeviceLocale, ComesFromThePosixLocaleName) {
    // Encoding and "@" modifier are dropped and the country is put in capitals, so "zh_cn" gives
    // "zh-CN". A bare language leaves the country empty, while "C", "POSIX" and an empty name fall
    // back to US English.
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
    // Captured by reference, so the LC_ALL added later is seen. A variable not in the map reads as
    // an empty string.
    const auto lookup = [&environment](const char* name) { return environment[name]; };
    EXPECT_EQ(DeviceLocale::fromEnvironment(lookup).language, "it-IT");
    environment["LC_ALL"] = "ja_JP.UTF-8";
    // LC_ALL now beats LC_MESSAGES, which beat LANG above.
    EXPECT_EQ(DeviceLocale::fromEnvironment(lookup).country, "JP");

    // An empty override keeps what the environment gave: the language becomes "ko", the country
    // stays "JP".
    const DeviceLocale chosen = DeviceLocale::fromEnvironment(lookup).overriddenBy("ko", "");
    EXPECT_EQ(chosen.language, "ko");
    EXPECT_EQ(chosen.country, "JP");
}

} // namespace
