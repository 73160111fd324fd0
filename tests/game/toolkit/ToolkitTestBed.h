// A launched game whose resource folder holds small one-colour pictures for fixture trays and
// lists, the sounds the toolkit plays and the particle files of its sparkles. Each test builds
// its own small layout, opens it in a probe view that writes down what reaches the level's
// hooks, and plays real touches through the engine's dispatcher.
#pragma once

#include "support/Files.h"
#include "support/GameTestBed.h"
#include "support/TempDir.h"

#include "game/app/AppDelegate.h"
#include "game/stage/EffectLayer.h"
#include "game/stage/MainLayer.h"
#include "game/effects/GameHelper.h"
#include "game/framework/BaseView.h"
#include "game/framework/ReaderManager.h"

#include "engine/scene/Sprite.h"
#include "game/state/GameRandom.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace partysalon;

namespace toolkittest {

using engine::Node;
using engine::Vec2;

// Layout pieces as JSON text; `extra` holds further members, such as "\"visible\": false".
inline std::string layoutNode(const std::string& kind, const std::string& name, int tag, const std::string& file,
                              Vec2 at, const std::string& children = "", const std::string& extra = "") {
    std::string text = "{\"kind\": \"" + kind + "\", \"name\": \"" + name + "\", \"tag\": " + std::to_string(tag) +
        ", \"position\": [" + std::to_string(at.x) + ", " + std::to_string(at.y) + "]";
    if (!file.empty()) text += ", \"file\": \"" + file + "\"";
    if (!extra.empty()) text += ", " + extra;
    if (!children.empty()) text += ", \"children\": [" + children + "]";
    return text + "}";
}
inline std::string sprite(const std::string& name, int tag, const std::string& file, Vec2 at,
                          const std::string& extra = "") {
    return layoutNode("sprite", name, tag, file, at, "", extra);
}
inline std::string group(const std::string& name, Vec2 at, const std::string& children) {
    return layoutNode("node", name, -1, "", at, children);
}
inline std::string layoutFile(const std::string& rootName, const std::string& children) {
    return "{\"format\": 1, \"root\": {\"name\": \"" + rootName + "\", \"children\": [" + children + "]}}";
}
inline std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

// Picture sizes the tests reckon with.
constexpr float STICK_WIDTH = 40, STICK_HEIGHT = 120;
constexpr float BIG_WIDTH = 200, BIG_HEIGHT = 100;

struct ToolkitContent {
    testsupport::TempDir dir;

    ToolkitContent() {
        const struct {
            const char* file;
            int width, height;
        } pictures[] = {
            {"common/hui.png", 10, 10},
            {"common/page_c.png", 20, 20},
            {"common/page_n.png", 16, 16},
            {"common/streak.png", 8, 8},
            {"common/list_yes_1.png", 110, 110},
            {"common/list_yes_2.png", 80, 16},
            {"common/lock_star.png", 40, 40},
            {"common/lock_ad.png", 50, 30},
            {"tools/stick.png", int(STICK_WIDTH), int(STICK_HEIGHT)},
            {"tools/big.png", int(BIG_WIDTH), int(BIG_HEIGHT)},
            {"tools/bg.png", 700, 300},
            {"tools/button.png", 60, 60},
            {"icons/small.png", 60, 60},
            {"icons/tall.png", 80, 130},
            {"icons/badge.png", 60, 60},
            {"list/bg.png", 140, 560},
            {"list/bgh.png", 560, 140},
        };
        for (const auto& picture : pictures)
            testsupport::writePicture(dir.file(picture.file), picture.width, picture.height);
        const std::string sparkle = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                    "<key>maxParticles</key><integer>4</integer>"
                                    "<key>particleLifespan</key><real>0.5</real></dict></plist>\n";
        testsupport::writeFile(dir.file("particle/particle_duigou.plist"), sparkle);
        testsupport::writeFile(dir.file("particle/chuxian/xiaoxing.plist"), sparkle);
        for (const char* sound :
             {"bg", "drop_music", "duigou", "click_btn", "click_list", "jiantou", "daojuchuxian", "doudou", "chuxian"})
            testsupport::writeFile(dir.file(std::string("sound/") + sound + ".mp3"), "ID3");
    }

    void layout(const std::string& name, const std::string& text) const {
        testsupport::writeFile(dir.file(name), text);
    }
};

// The screen view under the toolkit's views: it takes their messages.
class ScreenProbe : public BaseView {
public:
    static ScreenProbe* create() { return engine::createAutoreleased<ScreenProbe>(); }
    using BaseView::callback;
    void callback(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

// A view's layout, loaded as it stands: one layout unit is one window point.
inline Node* loadAsItStands(const std::string& layout) {
    return ReaderManager::getNodeFromStudio(layout, ALIGNTYPE::ALIGN_NONE, SCALETYPE::SCALE_NONE, 680, 1210);
}

// A toolkit view that builds itself from its fixture layout, loaded as it stands.
template <typename View>
class WithLayout : public View {
public:
    using View::init;
    bool init(const std::string& layout) {
        _layout = layout;
        return View::init();
    }
    void onRun() override {
        this->setUINode(loadAsItStands(_layout));
        this->addChild(this->getUINode());
    }

private:
    std::string _layout;
};

inline Vec2 centreOf(const Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

inline Vec2 worldPositionOf(const Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

inline Node* find(Node* root, const std::string& name) { return GameHelper::getChildFromNodeByName(root, name); }

inline engine::Sprite* dragCopy() {
    return dynamic_cast<engine::Sprite*>(EffectLayer::getInstance()->getChildByName(EffectLayer::DRAG_MARKER_NAME));
}

// The game launched on a screen of W x H points, the logo taken away so no screen change
// follows; a test then opens its views over a screen probe.
template <int W, int H>
class ToolkitTestOn : public ::testing::Test {
protected:
    ToolkitContent content;
    testsupport::GameTestBed bed{{float(W), float(H)}, content.dir.path()};

    ToolkitTestOn() {
        AppDelegate app;
        app.initGLContextAttrs();
        app.applicationDidFinishLaunching();
        MainLayer::getInstance()->removeAllChildren();
        screen = ScreenProbe::create();
        MainLayer::getInstance()->addUINode(screen);
        GameRandom::seed(20240607);
    }

    // The finger events of one touch; each is delivered in a frame of its own.
    void press(Vec2 at, int finger = 0) { bed.touchDown(at, finger); }
    void moveTo(Vec2 at, int finger = 0) { bed.touchMove(at, finger); }
    void lift(Vec2 at, int finger = 0) { bed.touchUp(at, finger); }
    // Down, moves along the path in steps of at most 10 points, up at its end.
    void stroke(const std::vector<Vec2>& path, int finger = 0) {
        press(path.front(), finger);
        for (size_t i = 1; i < path.size(); ++i) {
            const Vec2 from = path[i - 1], to = path[i];
            const int steps = std::max(1, int(from.distance(to) / 10) + 1);
            for (int s = 1; s <= steps; ++s) moveTo(from + (to - from) * (float(s) / float(steps)), finger);
        }
        lift(path.back(), finger);
    }

    size_t played(const std::string& sound) const { return bed.timesPlayed(sound); }

    ScreenProbe* screen = nullptr;
};

// A screen of 700 x 1210 points: the design's height, so the small screen scale is 1 and
// distances read in design units; a seventh of its width is 100.
using ToolkitTest = ToolkitTestOn<700, 1210>;

} // namespace toolkittest
