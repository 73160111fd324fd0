// A launched game on a 1080 x 1920 screen with its start-up content (the banner pictures, the
// logo and curtain pictures, the music) written into a fresh resource folder.
#pragma once

#include "support/Files.h"
#include "support/GameTestBed.h"
#include "support/RecordingBackend.h"
#include "support/TempDir.h"

#include "game/app/AppDelegate.h"
#include "game/stage/EffectLayer.h"
#include "game/stage/MainLayer.h"
#include "game/app/ScreenManager.h"
#include "game/stage/UiLayer.h"

#include "engine/resources/Image.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace partysalon;

namespace apptest {

// A one-colour PNG at `path` under `root`.
inline void writePicture(const std::string& root, const std::string& path, int width, int height,
                         engine::Color4 colour) {
    testsupport::writePicture(root + path, width, height, colour);
}

struct StartUpContent {
    testsupport::TempDir dir;
    StartUpContent() {
        const engine::Color4 black(0, 0, 0, 255);
        writePicture(dir.path(), "common/hei.png", 10, 10, black);
        writePicture(dir.path(), "common/ads.png", 40, 20, engine::Color4(255, 255, 255, 255));
        writePicture(dir.path(), "loader/loading.png", 68, 121, engine::Color4(250, 200, 220, 255));
        writePicture(dir.path(), "loader/logo.png", 68, 121, engine::Color4(255, 255, 255, 255));
        std::filesystem::create_directories(dir.path() + "sound");
        std::filesystem::copy_file(testsupport::testDataDir() + "sounds/tone.mp3", dir.path() + "sound/bg.mp3");
    }
};

class LaunchedGameTest : public ::testing::Test {
protected:
    StartUpContent content;
    testsupport::GameTestBed bed{{1080, 1920}, content.dir.path()};

    static engine::Node* curtain() { return EffectLayer::getInstance()->getChildByName("loading"); }
    size_t platformCalls(const std::string& method) { return bed.platform().callsTo(method).size(); }
    // The music requests only: plays and stops, in order.
    std::vector<std::string> musicCalls() {
        std::vector<std::string> out;
        for (const engine::AudioCall& call : bed.audio().calls()) {
            if (call.kind == engine::AudioCall::Kind::PlayMusic) out.push_back("play");
            if (call.kind == engine::AudioCall::Kind::StopMusic) out.push_back("stop");
        }
        return out;
    }
};

} // namespace apptest
