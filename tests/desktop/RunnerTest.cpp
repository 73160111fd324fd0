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
    // Nothing in the fixture creates this folder, so its absence shows that the launch was never
    // reached.
    EXPECT_FALSE(std::filesystem::exists(dir.file("data"))) << "nor launched";

    // Both runs write to the same stream; without this the second check could match text from the
    // first.
    err.str("");
    EXPECT_EQ(desktop::runPartysalon({"partysalon", "--headless", "--script", dir.file("missing.script")}, out, err),
              2);
    EXPECT_NE(err.str().find("missing.script"), std::string::npos);
}

TEST_F(Runner, InputsBeyondTheirBoundsExitTwoBeforeAnythingPlays) {
    // An endless file and a folder as the script, a content folder without the manifest.txt that
    // the fixture writes into its own, and endless settings.
    const std::vector<std::vector<std::string>> refused = {
        {"--script", "/dev/zero"},
        {"--script", dir.path()},
        {"--script", dir.file("test.script"), "--content", dir.path()},
        {"--script", dir.file("test.script"), "--settings", "/dev/zero"},
    };
    // A good script, so that the last two rows can fail only through their other argument.
    std::ofstream(dir.file("test.script")) << "state\n";
    for (const auto& arguments : refused) {
        std::vector<std::string> line = {"partysalon",   "--headless", "--content",
                                         content.path(), "--data",     dir.file("data")};
        line.insert(line.end(), arguments.begin(), arguments.end());
        // Emptied for each row so that the message found is its own. The output stream is left
        // alone, since it must stay empty over all rows.
        err.str("");
        EXPECT_EQ(desktop::runPartysalon(line, out, err), 2) << arguments[1];
        EXPECT_NE(err.str().find("partysalon: "), std::string::npos) << err.str();
    }
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("data"))) << "nothing was launched";
}

TEST_F(Runner, ACommandLineItCannotUseExitsTwo) {
    EXPECT_EQ(desktop::runPartysalon({"partysalon", "--size", "big"}, out, err), 2);
    EXPECT_NE(err.str().find("usage:"), std::string::npos);
    EXPECT_EQ(desktop::runPartysalon({"partysalon", "--headless", "--content", dir.file("nothing")}, out, err), 2);
    // Well-formed JSON whose host has the wrong type, so the refusal comes from the settings check
    // and not from a missing file.
    std::ofstream(dir.file("settings.json")) << "{\"host\": 1}";
    EXPECT_EQ(desktop::runPartysalon({"partysalon", "--headless", "--settings", dir.file("settings.json")}, out, err),
              2);
}

} // namespace
