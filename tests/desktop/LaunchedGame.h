// The game launched on the desktop platform, headless and without drawing, on an empty content
// folder (missing pictures are empty sprites) and a fresh data directory.
#pragma once

#include "desktop/Session.h"

#include "support/GameTestBed.h"
#include "support/HeadlessFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace partysalon;

namespace desktoptest {

inline desktop::Session::Config launchConfig(const std::string& content, const std::string& data, bool scripted) {
    desktop::Session::Config config;
    config.contentDir = content;
    config.dataDir = data;
    config.locale = {"pt-BR", "BR"};
    config.seed = 1;
    config.scripted = scripted;
    config.silent = true;
    return config;
}

class LaunchedGame {
public:
    explicit LaunchedGame(bool scripted) : session(launchConfig(content.path(), data.path(), scripted)) {
        session.launch();
    }

    // Whole frames of 1/60 s.
    void advance(float seconds) {
        for (int i = 0; i < desktop::Session::framesFor(seconds); ++i) session.step();
    }

    testsupport::Headless bed; // resets the engine before the launch and after it
    testsupport::FreshGameSingletons singletons;
    testsupport::TempDir content;
    testsupport::TempDir data;
    desktop::Session session;
};

// Scripted play: the platform's timers leave the ad networks' events to the test.
class ScriptedGameTest : public ::testing::Test {
protected:
    LaunchedGame game{true};
};

// Play as a person would have it: banners and videos load by themselves, videos end.
class AutomaticGameTest : public ::testing::Test {
protected:
    LaunchedGame game{false};
};

} // namespace desktoptest
