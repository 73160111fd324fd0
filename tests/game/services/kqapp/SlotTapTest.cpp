// What a finger on an app opens, in the three places that show apps on a screen (the home
// corner, the map badge, the exit popup), on the pack's layouts against the demo catalogue: only
// a finger that lifts on the slot it pressed, having travelled no further than a tap, opens the
// app; a swipe across the screen that starts on one opens nothing.
#include "ServiceTestBed.h"

#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/stage/SoundManager.h"
#include "game/services/KQAppDiTuView.h"
#include "game/services/KQAppHomeView.h"
#include "game/services/KQAppTuiChuView.h"
#include "game/services/KQAppView.h"
#include "game/state/GameRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace partysalon;

using engine::Node;
using engine::Vec2;

namespace {

using testsupport::centreOf;

struct Widget {
    const char* name;
    // Puts the widget on the scene, ready for touches; the grid that holds its slots.
    std::function<Node*(testsupport::GameTestBed&, engine::RefPtr<Node>&)> show;
};

const Widget WIDGETS[] = {
    {"home corner",
     [](testsupport::GameTestBed& bed, engine::RefPtr<Node>& view) {
         auto* corner = KQAppHomeView::create();
         view = corner;
         bed.scene()->addChild(corner);
         bed.advance(KQAppHomeView::UNFOLD_DELAY + KQAppHomeView::UNFOLD_SECONDS);
         return corner->getUINode()->getChildByName("app");
     }},
    {"map badge",
     [](testsupport::GameTestBed& bed, engine::RefPtr<Node>& view) {
         auto* badge = KQAppDiTuView::create();
         view = badge;
         bed.scene()->addChild(badge);
         bed.frame();
         return badge->getUINode()->getChildByName("app");
     }},
    {"exit popup",
     [](testsupport::GameTestBed& bed, engine::RefPtr<Node>& view) {
         auto* popup = KQAppTuiChuView::create();
         view = popup;
         bed.scene()->addChild(popup);
         bed.advance(KQAppTuiChuView::SLIDE_SECONDS + 0.05f);
         return popup->getUINode()->getChildByName(KQAppTuiChuView::FRAME)->getChildByName("app");
     }},
};

class SlotTaps : public testsupport::ServiceTest {
protected:
    SlotTaps() {
        SoundManager::getInstance()->setSoundFlag(true);
        engine::FileUtils::getInstance()->addSearchPath("sound");
        GameRandom::seed(5);
    }

    std::vector<std::string> linksOpened() {
        std::vector<std::string> links;
        for (const engine::PlatformCall& call : bed.platform().callsTo("onOpenOther")) links.push_back(call.args.at(0));
        return links;
    }
    // A finger down at `at`, through `path` (offsets from `at`), up at the last of them.
    void gesture(const Vec2& at, const std::vector<Vec2>& path) {
        bed.touchDown(at);
        for (const Vec2& offset : path) bed.touchMove(at + offset);
        bed.touchUp(at + (path.empty() ? Vec2::ZERO : path.back()));
    }

    engine::RefPtr<Node> view;
};

struct Gesture {
    const char* name;
    std::vector<Vec2> path;
    bool opens;
};

TEST_F(SlotTaps, OnlyAFingerThatLiftsOnItsSlotWithinATapOpensTheApp) {
    const Gesture gestures[] = {
        {"tap", {}, true},
        {"fifteen points either way", {{8, -8}, {15, -15}}, true},
        {"swipe across the screen", {{120, 40}, {300, 80}, {500, 100}}, false},
        {"drag beyond a tap and back", {{0, 40}, {0, 5}}, false},
        {"twenty-five points sideways", {{25, 0}}, false},
    };
    catalogueOf(8);
    for (const Widget& widget : WIDGETS) {
        for (const Gesture& g : gestures) {
            SCOPED_TRACE(std::string(widget.name) + ", " + g.name);
            bed.platform().clear();
            const size_t soundsBefore = bed.timesPlayed("doudou.mp3");
            Node* grid = widget.show(bed, view);
            ASSERT_NE(grid, nullptr);
            Node* slot = grid->getChildren().at(0);
            ASSERT_TRUE(slot->isVisible());
            const std::string link = apps()->getApp(slot->getTag()).app_url;
            gesture(centreOf(slot->getChildByName("name")), g.path);
            EXPECT_EQ(linksOpened(), g.opens ? std::vector<std::string>{link} : std::vector<std::string>{});
            EXPECT_EQ(bed.timesPlayed("doudou.mp3") - soundsBefore, g.opens ? 1u : 0u) << "a click only when it acts";
            view->removeFromParent();
        }
    }
}

// The badge shows another app every five seconds: a finger still down when it changes has not
// chosen the new one.
TEST_F(SlotTaps, AMapBadgeRefilledUnderTheFingerOpensNothing) {
    catalogueOf(8);
    Node* grid = WIDGETS[1].show(bed, view);
    Node* slot = grid->getChildren().at(0);
    const Vec2 at = centreOf(slot->getChildByName("name"));
    bed.touchDown(at);
    const int shown = slot->getTag();
    for (int refill = 0; refill < 10 && slot->getTag() == shown; ++refill) bed.advance(KQAppDiTuView::REFILL_SECONDS);
    ASSERT_NE(slot->getTag(), shown);
    bed.touchUp(at);
    EXPECT_TRUE(linksOpened().empty());
}

// The corner's more-apps button and the exit popup's buttons act as the game's other buttons do.
TEST_F(SlotTaps, AFingerThatSlidesOffAButtonChoosesNothing) {
    catalogueOf(4);
    Node* corner = WIDGETS[0].show(bed, view)->getParent();
    const Vec2 button = centreOf(corner->getChildByName(KQAppHomeView::BUTTON));
    gesture(button, {{0, 300}});
    for (Node* child : bed.scene()->getChildren()) EXPECT_FALSE(dynamic_cast<KQAppView*>(child));
    view->removeFromParent();

    Node* frame = WIDGETS[2].show(bed, view)->getParent();
    for (const char* name : {KQAppTuiChuView::QUIT, KQAppTuiChuView::MORE_GAMES, KQAppTuiChuView::CLOSE}) {
        SCOPED_TRACE(name);
        gesture(centreOf(frame->getChildByName(name)), {{0, 400}});
        bed.advance(1);
        EXPECT_FALSE(engine::Director::getInstance()->isEnded());
        EXPECT_TRUE(view->getParent()) << "still open";
        for (Node* child : bed.scene()->getChildren()) EXPECT_FALSE(dynamic_cast<KQAppView*>(child));
    }
    EXPECT_EQ(bed.timesPlayed("doudou.mp3"), 0u);
}

} // namespace
