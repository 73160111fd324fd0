// A launched game on a 1080 x 1920 screen whose home screen has small stand-in pictures: a
// title bar, a start button, three girls, nine stars and a title backdrop, with the sounds
// and sparkle effects of the opening. The tests rebuild the home screen at a known moment.
#pragma once

#include "support/Files.h"
#include "support/GameTestBed.h"
#include "support/RecordingBackend.h"
#include "support/TempDir.h"

#include "game/stage/EffectLayer.h"
#include "game/stage/MainLayer.h"
#include "game/app/ScreenManager.h"
#include "game/effects/GameHelper.h"
#include "game/meta/HomeView.h"

#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/scene/Director.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace partysalon;

namespace hometest {

using testsupport::writeFile;

using testsupport::writePicture;

// A small sparkle that dies out half a second after it stops.
inline std::string sparkleFile() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>maxParticles</key><integer>10</integer><key>particleLifespan</key><real>0.5</real>"
           "<key>speed</key><real>10</real><key>startParticleSize</key><real>8</real></dict></plist>\n";
}

inline std::string sprite(const std::string& name, int tag, const std::string& file, float x, float y,
                          const std::string& extra = "") {
    return "{\"kind\": \"sprite\", \"name\": \"" + name + "\", \"tag\": " + std::to_string(tag) + ", \"file\": \"" +
        file + "\", \"position\": [" + std::to_string(x) + ", " + std::to_string(y) + "]" + extra + "}";
}

struct HomeContent {
    testsupport::TempDir dir;

    HomeContent() {
        const std::string& root = dir.path();
        writePicture(root + "common/hei.png", 10, 10);
        writePicture(root + "loader/loading.png", 68, 121);
        writePicture(root + "loader/logo.png", 68, 121);
        writePicture(root + "w_kaichang/biaoti.png", 300, 100);
        writePicture(root + "w_kaichang/kaishi.png", 250, 130);
        writePicture(root + "w_kaichang/bt_bg.png", 68, 30);
        writePicture(root + "w_kaichang/ren.png", 40, 80);
        writePicture(root + "w_kaichang/xing.png", 10, 10);

        std::string layout =
            "{\"format\": 1, \"root\": {\"name\": \"kaichang_root\", \"size\": [680, 1210], \"children\": [" +
            sprite("bt_bg", -1, "w_kaichang/bt_bg.png", 340, 1100, ", \"anchor\": [0.5, 1]") + ", " +
            sprite("ren3", -1, "w_kaichang/ren.png", 340, 545) + ", " +
            sprite("ren1", -1, "w_kaichang/ren.png", 165, 465) + ", " +
            sprite("ren2", -1, "w_kaichang/ren.png", 515, 465);
        for (int n = 1; n <= 9; ++n)
            layout += ", " + sprite("xingxing", n, "w_kaichang/xing.png", 60.0f * float(n), 1000);
        layout += ", {\"kind\": \"loadingBar\", \"name\": \"biaoti\", \"file\": \"w_kaichang/biaoti.png\", "
                  "\"position\": [340, 950]}, " +
            sprite("kaishi", -1, "w_kaichang/kaishi.png", 340, 150) + "]}}";
        writeFile(root + "w_csb/w_kaichang.csb", layout);
        writeFile(root + "w_csb/w_kaichang_bj.csb",
                  "{\"format\": 1, \"root\": {\"name\": \"kaichang_bj_root\", \"size\": [680, 1210]}}");

        for (const char* sparkle : {"particle/particle_ditu.plist", "particle/kaichang/particle_bt.plist",
                                    "particle/kaichang/particle_timu.plist", "particle/kaichang/particle_kaishi.plist"})
            writeFile(root + sparkle, sparkleFile());
        for (const char* sound : {"bg", "biaoti", "anniutanru", "chuxian", "kaishi", "daojuchuxian"}) {
            std::filesystem::create_directories(root + "sound");
            std::filesystem::copy_file(testsupport::testDataDir() + "sounds/tone.mp3", root + "sound/" + sound + ".mp3",
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
};

class HomeTest : public ::testing::Test {
protected:
    HomeContent content;
    testsupport::GameTestBed bed{{1080, 1920}, content.dir.path()};

    // Launches, lets the logo hand over to the home screen and its curtain go, then builds the
    // home screen afresh, so the opening's clock starts now.
    void SetUp() override {
        bed.launchToHome();
        ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_HOME, false);
        home = dynamic_cast<HomeView*>(MainLayer::getInstance()->getUINode());
        ASSERT_NE(home, nullptr);
        bed.audio().clear();
    }

    engine::Node* part(const std::string& name) const {
        return GameHelper::getChildFromNodeByName(home->getUINode(), name);
    }
    engine::Node* star(int n) const {
        return GameHelper::getChildFromNodeByNameAndTag(home->getUINode(), "xingxing", n);
    }
    // The centre of a node's box on the screen.
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
    }
    size_t played(const std::string& file) { return bed.timesPlayed(file); }

    HomeView* home = nullptr;
};

} // namespace hometest
