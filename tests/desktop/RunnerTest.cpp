// The runner from its command line, in this process: what it refuses before it launches.
#include "RunnerFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Runner = desktoptest::RunnerFixture;

TEST_F(Runner, AScriptItCannotReadExitsTwoWithTheLineNumber) {
    EXPECT_EQ(play("wait 1\n\ntap 1\nstate\n"), 2);
    EXPECT_NE(err.str().find("test.script:3:"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "") << "nothing was played";
    EXPECT_FALSE(std::filesystem::exists(dir.file("data"))) << "nor launched";

    err.str("");
    EXPECT_EQ(desktop::runPartysalon({"partysalon", "--headless", "--script", dir.file("missing.script")}, out, err),
              2);
    EXPECT_NE(err.str().find("missing.script"), std::string::npos);
}

TEST_F(Runner, ACommandLineItCannotUseExitsTwo) {
    EXPECT_EQ(desktop::runPartysalon({"partysalon", "--size", "big"}, out, err), 2);
    EXPECT_NE(err.str().find("usage:"), std::string::npos);
    EXPECT_EQ(desktop::runPartysalon({"partysalon", "--headless", "--content", dir.file("nothing")}, out, err), 2);
    std::ofstream(dir.file("settings.json")) << "{\"host\": 1}";
    EXPECT_EQ(desktop::runPartysalon({"partysalon", "--headless", "--settings", dir.file("settings.json")}, out, err),
              2);
}

} // namespace
