// A launched game whose resource folder holds the bar's pictures (square buttons, the next
// button bigger than the rest) and the bar's sounds, with helpers to find, place and tap the
// bar's buttons by name.
#pragma once

#include "support/GameTestBed.h"
#include "support/RecordingBackend.h"
#include "support/TempDir.h"

#include "game/app/ButtonLayer.h"
#include "game/app/ScreenManager.h"
#include "game/state/DataManager.h"

#include "engine/resources/Image.h"
#include "engine/ui/MenuItemImage.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace partysalon;

namespace buttonbartest {

constexpr int BUTTON_SIDE = 90;
constexpr int NEXT_SIDE = 110;

inline void writePicture(const std::string& path, int side) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::vector<uint8_t> pixels(size_t(side * side * 4), 200);
    engine::Image picture;
    picture.initWithRawData(pixels.data(), side, side);
    picture.saveToFile(path);
}

struct BarContent {
    testsupport::TempDir dir;
    BarContent() {
        for (const char* name : {"set_on", "set_off", "home", "music_on", "music_off", "last", "save", "common", "map"})
            writePicture(dir.path() + "common/mainbtn_" + name + ".png", BUTTON_SIDE);
        writePicture(dir.path() + "common/mainbtn_next.png", NEXT_SIDE);
        std::filesystem::create_directories(dir.path() + "sound");
        // The click, and the sound of the next button's sparkle.
        for (const char* sound : {"click_btn.mp3", "chuxian.mp3"})
            std::filesystem::copy_file(testsupport::testDataDir() + "sounds/tone.mp3", dir.path() + "sound/" + sound);
    }
};

class ButtonBarTest : public ::testing::Test {
protected:
    BarContent content;
    testsupport::GameTestBed bed{{1080, 1920}, content.dir.path()};

    // Straight onto a screen, without the curtain, and past the fan's closing.
    void enter(CURRENTSCENE scene) {
        ScreenManager::getInstance()->changeScene(scene, false);
        bed.advance(0.5f);
    }
    void launchInto(CURRENTSCENE scene) {
        bed.launch();
        enter(scene);
    }

    static ButtonLayer* bar() { return ButtonLayer::getInstance(); }
    static engine::MenuItemImage* button(const std::string& name) {
        for (engine::Node* menu : bar()->getChildren())
            if (engine::Node* found = menu->getChildByName(name)) return static_cast<engine::MenuItemImage*>(found);
        ADD_FAILURE() << "no button " << name;
        return nullptr;
    }
    static bool shown(const std::string& name) { return button(name)->isVisible(); }
    // Where the button is inside the fan menu, whose set buttons sit at its origin.
    static engine::Vec2 place(const std::string& name) { return button(name)->getPosition(); }
    static engine::Vec2 onScreen(const std::string& name) {
        engine::Node* item = button(name);
        return item->getParent()->convertToWorldSpace(item->getPosition());
    }
    void tapButton(const std::string& name) {
        bed.tap(onScreen(name));
        bed.frame();
    }
    void openFan() {
        tapButton("mainbtn_set_on");
        bed.advance(0.5f);
    }

    static float smallScale() { return 1920.0f / 1210; }
    // The small scale times the bar's factor for 1080 x 1920 (0.850694).
    static float buttonScale() { return 1.34986226f; }
    // One step of the fan: a button and the gap, on the screen.
    static float step() { return (BUTTON_SIDE + ButtonLayer::GAP) * buttonScale(); }

    static int stars() { return DataManager::getInstance()->getstar_count(); }
    static int party() { return DataManager::getInstance()->getlast_message(); }
    static CURRENTSCENE scene() { return ScreenManager::getInstance()->curScene(); }
    size_t played(const std::string& file) { return bed.timesPlayed(file); }
    size_t clicks() { return played("click_btn.mp3"); }
};

} // namespace buttonbartest
