// The runner from its command line, in this process: plays a script headless on a small screen
// and keeps what it printed.
#pragma once

#include "desktop/Runner.h"

#include "support/GameTestBed.h"
#include "support/HeadlessFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace partysalon;

namespace desktoptest {

class RunnerFixture : public ::testing::Test {
protected:
    // An empty pack: every picture is missing, which headless play survives.
    RunnerFixture() { std::ofstream(content.file("manifest.txt")); }

    int play(const std::string& script, std::vector<std::string> extra = {}) {
        std::ofstream(dir.file("test.script")) << script;
        std::vector<std::string> arguments = {"partysalon", "--headless",      "--size",   "180x320",
                                              "--content",  content.path(),    "--data",   dir.file("data"),
                                              "--out",      dir.file("shots"), "--script", dir.file("test.script")};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return desktop::runPartysalon(arguments, out, err);
    }

    testsupport::Headless bed;
    testsupport::FreshGameSingletons singletons;
    testsupport::TempDir content;
    testsupport::TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
};

} // namespace desktoptest
