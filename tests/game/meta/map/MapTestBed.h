// A launched game on a 1080 x 1920 screen whose map has stand-in rooms (room 3 with a
// transparent hole in its picture), signposts, clouds and the rooms' decorations, plus the
// sounds and effects of a choice. The tests open the map through the screen manager.
#pragma once

#include "support/Files.h"
#include "support/GameTestBed.h"
#include "support/RecordingBackend.h"
#include "support/TempDir.h"

#include "game/stage/EffectLayer.h"
#include "game/stage/MainLayer.h"
#include "game/app/ScreenManager.h"
#include "game/effects/GameHelper.h"
#include "game/meta/MapView.h"
#include "game/state/DataManager.h"

#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace partysalon;

namespace maptest {

using testsupport::writeFile;

// An opaque picture, with a transparent square of side `hole` in its middle when asked.
inline void writePicture(const std::string& path, int width, int height, int hole = 0) {
    // Saving needs the folder to exist; creating one that is already there does no harm.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<uint8_t> pixels;
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            // The distances are compared strictly, so the hole comes out a pixel narrower than
            // asked: a 120 wide picture with a hole of 40 is transparent in columns 41 to 79, 39
            // of them. A hole of 0 leaves the picture opaque.
            const bool inHole =
                hole > 0 && std::abs(col - width / 2) < hole / 2 && std::abs(row - height / 2) < hole / 2;
            // Four bytes for each pixel, the last one its alpha; the buffer must hold width *
            // height * 4 bytes.
            pixels.insert(pixels.end(), {200, 120, 160, uint8_t(inHole ? 0 : 255)});
        }
    }
    engine::Image picture;
    picture.initWithRawData(pixels.data(), width, height);
    picture.saveToFile(path);
}

// Builds the JSON text of one layout node. An empty file or empty children leaves that key out.
// Children come as nodes already joined by commas, without brackets, and names are not escaped, so
// they must hold no quotes.
inline std::string node(const std::string& kind, const std::string& name, int tag, const std::string& file, float x,
                        float y, const std::string& children = "") {
    std::string text = "{\"kind\": \"" + kind + "\", \"name\": \"" + name + "\", \"tag\": " + std::to_string(tag) +
        (file.empty() ? "" : ", \"file\": \"" + file + "\"") + ", \"position\": [" + std::to_string(x) + ", " +
        std::to_string(y) + "]";
    if (!children.empty()) text += ", \"children\": [" + children + "]";
    return text + "}";
}

// The tag ties a room to its signpost and its decorations, so it must be unique in the table.
struct Room {
    int tag;
    const char* picture;
    float x, y;
};

// Rooms away from the button bar's corners; signposts in a row above them.
inline const std::vector<Room>& rooms() {
    // Positions are in the 680 x 1210 layout. Any two rooms differ by at least 220 in x or y, so
    // their 120 pixel pictures do not overlap and a tap on one cannot land on another.
    static const std::vector<Room> table = {{1, "w_ditu/w_1guan_5.png", 340, 200},
                                            {2, "w_ditu/w_2guan_9.png", 150, 420},
                                            {3, "w_ditu/w_3guan_5.png", 500, 420},
                                            {4, "w_ditu/w_4guan_7.png", 150, 700},
                                            {5, "w_ditu/w_5guan_5.png", 500, 700}};
    return table;
}
// Above the top rooms, which stand at 700.
constexpr float SIGNPOST_Y = 950;
// Tags 1 to 5 give 100 to 580. The step of 120 leaves gaps between signposts 60 or 64 wide and
// keeps the row inside the 680 of the layout.
inline float signpostX(int tag) { return 100.0f + 120.0f * float(tag - 1); }

// Returns the children of a room, joined by commas. In rooms 1 to 3 the names differ and the tag
// is -1; rooms 4 and 5 repeat one name, so their pieces are told apart by tags from 1. Room 5
// takes the default branch, as would any tag outside the table.
inline std::string decorations(int tag) {
    const std::string bit = "w_ditu/bit.png";
    auto sprite = [&](const std::string& name, int t, float x) { return node("sprite", name, t, bit, x, 100); };
    switch (tag) {
    case 1: return sprite("xin_1", -1, 20) + ", " + sprite("xin_2", -1, 100);
    case 2: return sprite("Node_11", -1, 20) + ", " + sprite("Node_12", -1, 60) + ", " + sprite("Node_13", -1, 100);
    case 3: return sprite("w_3guan_3_29", -1, 20) + ", " + sprite("w_3guan_4_30", -1, 100);
    case 4: return sprite("bian", 1, 20) + ", " + sprite("bian", 2, 60) + ", " + sprite("bian", 3, 100);
    default: return sprite("bian", 1, 20) + ", " + sprite("bian", 2, 100);
    }
}

// Writes the whole content while it is constructed, so it has to exist before a game is launched
// on its folder.
struct MapContent {
    testsupport::TempDir dir;

    MapContent() {
        // File names are appended with no separator, so this path must end in one.
        const std::string& root = dir.path();
        writePicture(root + "common/hei.png", 10, 10);
        writePicture(root + "common/hui.png", 10, 10);
        writePicture(root + "loader/loading.png", 68, 121);
        writePicture(root + "w_ditu/bit.png", 8, 8);
        writePicture(root + "w_ditu/yun.png", 100, 40);
        // The rooms and the signposts are gathered side by side in one pass, as children of two
        // different parents.
        std::string gk, shu;
        for (const Room& room : rooms()) {
            // Room 3 alone gets a hole, so that a tap on a transparent part can be tried against a
            // tap on the picture.
            writePicture(root + room.picture, 120, 120, room.tag == 3 ? 40 : 0);
            const std::string signpost = "w_ditu/add/gk" + std::to_string(room.tag);
            writePicture(root + signpost + ".png", 60, 30);
            // The _ZH picture is slightly larger, 64 x 32 against 60 x 30, so the two can be told
            // apart by size.
            writePicture(root + signpost + "_ZH.png", 64, 32);
            gk += std::string(gk.empty() ? "" : ", ") +
                node("sprite", "step", room.tag, room.picture, room.x, room.y, decorations(room.tag));
            // Signposts carry the same name and tag as their rooms, so a search has to start from
            // the right parent, gk or shu.
            shu += std::string(shu.empty() ? "" : ", ") +
                node("sprite", "step", room.tag, signpost + ".png", signpostX(room.tag), SIGNPOST_Y);
        }
        const std::string clouds = node("sprite", "cloud", 1, "w_ditu/yun.png", 300, 1100) + ", " +
            node("sprite", "cloud", 2, "w_ditu/yun.png", 600, 1050);
        writeFile(root + "w_csb/w_ditu.csb",
                  "{\"format\": 1, \"root\": {\"name\": \"ditu_root\", \"size\": [680, 1210], "
                  "\"children\": [" +
                      node("node", "yun", -1, "", 0, 0, clouds) + ", " + node("node", "gk", -1, "", 0, 0, gk) + ", " +
                      node("node", "shu", -1, "", 0, 0, shu) + "]}}");
        writeFile(root + "w_csb/w_dt_bj.csb",
                  "{\"format\": 1, \"root\": {\"name\": \"dt_bj_root\", \"size\": [680, 1210]}}");
        writeFile(root + "w_csb/w_star_notEnough_ui.csb",
                  "{\"format\": 1, \"root\": {\"name\": \"not_enough_root\", \"size\": [680, 1210]}}");
        // Four particles that live half a second, enough for an effect to exist and to be over
        // soon.
        const std::string sparkle =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>maxParticles</key><integer>4</integer><key>particleLifespan</key><real>0.5</real>"
            "</dict></plist>\n";
        writeFile(root + "particle/particle_ditu.plist", sparkle);
        writeFile(root + "particle/guanka/particle_guanka.plist", sparkle);
        // Copying a file does not create its folder, so this must come before the loop.
        std::filesystem::create_directories(root + "sound");
        // One recording serves under three names, since the tests count sounds by file name and
        // not by what is heard.
        for (const char* sound : {"bg", "click_btn", "wancheng"})
            std::filesystem::copy_file(testsupport::testDataDir() + "sounds/tone.mp3",
                                       root + "sound/" + sound + ".mp3");
    }
};

class MapTest : public ::testing::Test {
protected:
    // Declared before the bed, which is built from its path; members are destroyed in reverse, so
    // the files also outlast the game.
    MapContent content;
    testsupport::GameTestBed bed{{1080, 1920}, content.dir.path()};

    // Launches and lets the logo hand over to the home screen; the map is opened by each test.
    void SetUp() override { bed.launchToHome(); }

    // The map built at once, as the screen manager builds it behind the curtain.
    MapView* openMap(int stars) {
        // The balance is set before the map is built, so that the map can take it into account
        // from the start.
        DataManager::getInstance()->setstar_count(stars);
        ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_MAP, false);
        // Null when the main layer shows something other than a map, so a failed opening shows in
        // the returned pointer.
        map = dynamic_cast<MapView*>(MainLayer::getInstance()->getUINode());
        // Sounds made by launching and opening are dropped, so played() counts from the open map
        // on.
        bed.audio().clear();
        return map;
    }

    // Needs openMap first, since it searches the current map; so do the helpers below that look up
    // rooms, signposts and decorations.
    engine::Node* find(const std::string& name) const {
        return GameHelper::getChildFromNodeByName(map->getUINode(), name);
    }
    engine::Node* room(int tag) const { return GameHelper::getChildFromNodeByNameAndTag(find("gk"), "step", tag); }
    engine::Node* signpost(int tag) const { return GameHelper::getChildFromNodeByNameAndTag(find("shu"), "step", tag); }
    // The default tag of -1 fits the decorations of rooms 1 to 3; in rooms 4 and 5 the tag must be
    // given.
    engine::Node* decoration(int tag, const std::string& name, int decorationTag = -1) const {
        return GameHelper::getChildFromNodeByNameAndTag(room(tag), name, decorationTag);
    }
    // A point of a node's own picture, on the screen.
    static engine::Vec2 worldPoint(const engine::Node* node, engine::Vec2 local) {
        return node->convertToWorldSpace(local);
    }
    static engine::Vec2 centreOf(const engine::Node* node) {
        // Works from the node's own size, so the anchor does not matter. For a room of 120 x 120
        // the local point is (60, 60), which in room 3 lies in the transparent hole.
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    static CURRENTSCENE screen() { return ScreenManager::getInstance()->curScene(); }
    size_t played(const std::string& file) { return bed.timesPlayed(file); }

    // Not owned, and null until openMap; it must not be used once the game has left that map.
    MapView* map = nullptr;
};

} // namespace maptest
