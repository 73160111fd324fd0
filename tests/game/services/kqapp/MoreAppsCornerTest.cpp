// The more-apps corner of the home screen and the button bar's more-apps button, on the pack's
// layouts against the demo catalogue: which apps the corner shows once it has unfolded, its taps,
// the bar's button, and a language change that empties the catalogue and asks for it again in
// the new language.
#include "ServiceTestBed.h"

#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/ButtonLayer.h"
#include "game/app/ScreenManager.h"
#include "game/stage/SoundManager.h"
#include "game/services/KQAppHomeView.h"
#include "game/services/KQAppView.h"
#include "game/services/KQAppZhuAnNiuView.h"
#include "game/services/LanguageManager.h"
#include "game/state/GameRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace partysalon;

using engine::Node;
using engine::Vec2;

namespace {

using testsupport::centreOf;

// Drives the more-apps widgets through real frames and touches, with apps that a local demo
// service has answered over HTTP. The fixture loads a catalogue, seeds the random draw and puts a
// corner on the scene, and the tests then read the node tree by child name. An app's id travels as
// its slot's tag, which ties what is shown to the link that a tap opens. Taps are judged by the
// platform calls, the sounds and the list views they leave behind. Animations need the bed to be
// advanced before their end state can be checked.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Sound is switched on here because a test counts the click. The catalogue, the demo service and
// the switched-off parental gate come from ServiceTest.
class MoreAppsCorner : public testsupport::ServiceTest {
protected:
    // The click is heard: sound on, and the sounds' folder searched as the launch does.
    MoreAppsCorner() {
        SoundManager::getInstance()->setSoundFlag(true);
        engine::FileUtils::getInstance()->addSearchPath("sound");
    }

    // The catalogue must be answered before the corner is created, so that there are apps to show.
    // Seeding just before creation makes the draw repeat from run to run. A second call adds
    // another corner to the same scene, so a loop has to remove the old one first.
    void showHomeCorner(int apps) {
        bed.scene();
        catalogueOf(apps);
        GameRandom::seed(3);
        corner = KQAppHomeView::create();
        bed.scene()->addChild(corner);
    }
    Node* grid() const { return corner->getUINode()->getChildByName("app"); }
    // Collects the tags of the visible slots in child order, so comparing the result with a list
    // checks the order of the apps as well as the choice.
    std::vector<int> shownIds() const {
        std::vector<int> ids;
        for (Node* slot : grid()->getChildren())
            if (slot->isVisible()) ids.push_back(slot->getTag());
        return ids;
    }
    // Looks only at the scene's direct children, so a list opened anywhere deeper would not be
    // counted.
    size_t listsOpen() {
        size_t count = 0;
        for (Node* child : bed.scene()->getChildren())
            if (dynamic_cast<KQAppView*>(child)) ++count;
        return count;
    }
    size_t linksOpened() { return bed.platform().callsTo("onOpenOther").size(); }

    KQAppHomeView* corner = nullptr;
};

struct GridCase {
    int apps;
    // In order means by app id from the first slot on: {1, 2, 3} expects app 1 in slot 0 and app 3
    // in slot 2.
    std::vector<int> inOrder; // empty: four different ones drawn at random
};

TEST_F(MoreAppsCorner, ShowsFourRandomAppsOfSixOrAllThreeOfThreeInOrder) {
    for (const GridCase& c : {GridCase{6, {}}, GridCase{3, {1, 2, 3}}}) {
        SCOPED_TRACE(c.apps);
        // Drops the app manager and stops the service of the pass before, so the second case
        // starts from its own three apps and not from the six.
        restartFresh();
        showHomeCorner(c.apps);
        const std::vector<int> ids = shownIds();
        if (c.inOrder.empty()) {
            // The set folds repeated ids together: 2, 5, 2, 6 would give a size of 3 and fail.
            EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 4u);
        } else {
            EXPECT_EQ(ids, c.inOrder);
            // With three apps the fourth slot still exists in the grid, and has to be hidden
            // rather than left blank.
            EXPECT_FALSE(grid()->getChildren().at(3)->isVisible());
        }
        corner->removeFromParent();
    }
}

TEST_F(MoreAppsCorner, UnfoldsAfterTheOpeningAndThenATapOnAnAppOpensItsLink) {
    showHomeCorner(6);
    Node* slot = grid()->getChildren().at(0);
    // The first tap comes before any time has passed, while the grid's vertical scale is still 0,
    // and must open nothing.
    bed.tap(centreOf(slot));
    EXPECT_EQ(linksOpened(), 0u) << "still folded";
    EXPECT_FLOAT_EQ(grid()->getScaleY(), 0);

    bed.advance(KQAppHomeView::UNFOLD_DELAY + KQAppHomeView::UNFOLD_SECONDS);
    // The horizontal scale serves as the measure of fully open: the grid has unfolded once its
    // height is scaled like its width.
    EXPECT_FLOAT_EQ(grid()->getScaleY(), grid()->getScaleX());
    bed.tap(centreOf(slot->getChildByName("name")));
    ASSERT_EQ(linksOpened(), 1u);
    // The sample apps are named A1, A2 and so on in id order, so a slot tagged 4 must open the
    // link ending in org.demo.A4.
    EXPECT_EQ(bed.platform().callsTo("onOpenOther")[0].args.at(0),
              "market://details?id=org.demo.A" + std::to_string(slot->getTag()));
    // The count covers the whole test, so it also shows that the tap on the folded grid made no
    // sound.
    EXPECT_EQ(bed.timesPlayed("doudou.mp3"), 1u);
}

TEST_F(MoreAppsCorner, OneAppAtATimeWigglesAndTheLightsChase) {
    showHomeCorner(6);
    // The extra 0.15 s lands in the middle of a wiggle, when the turning slot has a rotation other
    // than 0.
    bed.advance(KQAppHomeView::UNFOLD_DELAY + KQAppHomeView::UNFOLD_SECONDS + 0.15f);
    size_t turned = 0;
    for (Node* slot : grid()->getChildren())
        if (slot->getRotation() != 0) ++turned;
    EXPECT_EQ(turned, 1u);

    Node* lights = corner->getUINode()->getChildByName(KQAppHomeView::LIGHTS);
    std::vector<int> lit;
    for (int step = 0; step < 5; ++step) {
        int shown = -1;
        // Keeps -1 when no light is on, the index when exactly one is, and -2 when there are more.
        // Lights 0 and 2 together take it from -1 to 0 and then to -2.
        for (size_t i = 0; i < lights->getChildren().size(); ++i)
            if (lights->getChildren().at(i)->isVisible()) shown = shown == -1 ? int(i) : -2;
        lit.push_back(shown);
        bed.advance(KQAppHomeView::LIGHTS_STEP_SECONDS);
    }
    EXPECT_EQ(lit.size(), 5u);
    // Five samples give four steps, so the wrap from 3 to 0 is met wherever the chase starts, as
    // in 2, 3, 0, 1, 2. A steady -1 or -2 fails too, since it would have to be followed by 0 or
    // -1.
    for (size_t i = 1; i < lit.size(); ++i) EXPECT_EQ(lit[i], (lit[i - 1] + 1) % 4) << "one light, the next each step";
}

// No time is advanced before the tap: the button already works while the app grid is folded.
TEST_F(MoreAppsCorner, ItsButtonOpensTheFullList) {
    showHomeCorner(3);
    bed.tap(centreOf(corner->getUINode()->getChildByName(KQAppHomeView::BUTTON)));
    EXPECT_EQ(listsOpen(), 1u);
}

TEST_F(MoreAppsCorner, TheBarsButtonFollowsTheFanAndOpensTheFullList) {
    showHomeCorner(3);
    ButtonLayer* bar = ButtonLayer::getInstance();
    bed.scene()->addChild(bar);
    KQAppZhuAnNiuView* button = bar->getMoreAppsButton();
    ASSERT_NE(button, nullptr);
    // Lets the bar settle before the closed height is noted, since the later checks compare
    // against it.
    bed.advance(0.5f);
    const float closedY = button->getPositionY();
    bar->onSetOn(nullptr);
    bed.advance(0.5f);
    EXPECT_LT(button->getPositionY(), closedY) << "follows the fan down";
    bar->onSetOff(nullptr);
    bed.advance(0.5f);
    EXPECT_FLOAT_EQ(button->getPositionY(), closedY);
    const float homeX = button->getPositionX();
    bar->onDropStartAction();
    bed.advance(0.35f);
    // 200 design points, fitted to 1080 x 1920 by its height (1920 / 1210).
    EXPECT_NEAR(button->getPositionX(), homeX - 317.355f, 0.001f) << "out of a drag's way";
    bar->onDropEndAction();
    bed.advance(0.35f);
    EXPECT_FLOAT_EQ(button->getPositionX(), homeX);

    // Tapped only after the button is back home, because the tap point is computed from where the
    // button stands at that moment.
    bed.tap(centreOf(button->getUINode()->getChildByName(KQAppHomeView::BUTTON)));
    EXPECT_EQ(listsOpen(), 1u);
}

struct BarCase {
    CURRENTSCENE scene;
    bool shown;
    int stepsBelowMap; // where it rests with the fan closed, in fan steps below the map button's place
};

// It rests one step below the map button, in the map button's place on the map, and is not over
// the party games' play fields.
TEST_F(MoreAppsCorner, TheBarsButtonRestsBelowTheMapButtonAndStaysOffThePartyGames) {
    ButtonLayer* bar = ButtonLayer::getInstance();
    bed.scene()->addChild(bar);
    Node* map = bar->getChildByName("mainbtn_map");
    // The map button may sit directly on the bar or one level further down, so the children are
    // searched when the direct lookup finds nothing.
    if (!map)
        for (Node* child : bar->getChildren())
            if (Node* found = child->getChildByName("mainbtn_map")) map = found;
    ASSERT_NE(map, nullptr);
    Node* setOn = map->getParent()->getChildByName("mainbtn_set_on");
    for (const BarCase& c :
         {BarCase{CURRENTSCENE::SCENE_HUAZHUANG, true, 1}, BarCase{CURRENTSCENE::SCENE_MAP, true, 0},
          BarCase{CURRENTSCENE::SCENE_BUTTERFLY, false, 1}, BarCase{CURRENTSCENE::SCENE_ZHENTOU, false, 1}}) {
        SCOPED_TRACE(int(c.scene));
        ScreenManager::getInstance()->setCurScene(c.scene);
        // changeScene() is given no screen, so the new one has to be set on the ScreenManager
        // before this call.
        bar->changeScene();
        bed.advance(0.5f);
        KQAppZhuAnNiuView* button = bar->getMoreAppsButton();
        EXPECT_EQ(button->isVisible(), c.shown);
        // The fan step is measured from the layout as the gap between two neighbouring buttons.
        // With the map button at 300 and mainbtn_set_on at 400 the step is 100, so the expected
        // height is 200 for one step below and 300 for none.
        const float step = setOn->getPositionY() - map->getPositionY();
        // The two buttons have different parents, so both heights are taken to world space before
        // they are compared.
        const float mapY = map->getParent()->convertToWorldSpace(map->getPosition()).y;
        EXPECT_NEAR(bar->convertToWorldSpace(button->getPosition()).y, mapY - step * float(c.stepsBelowMap), 0.5f);
    }
}

// The layouts' own pictures are the other-language ones; a Chinese device sees the Chinese ones.
TEST_F(MoreAppsCorner, AChineseDeviceSeesTheChineseButtonAndTitle) {
    for (const char* language : {"zh", "en"}) {
        SCOPED_TRACE(language);
        const bool chinese = std::string(language) == "zh";
        // The manager is dropped and the platform's answer changed before the views are created,
        // so no view is built on the language of the pass before.
        KQAppManager::destroyInstance();
        bed.platform().setResult("getLanguage", {engine::CallStatus::Ok, language});
        KQAppHomeView* home = KQAppHomeView::create();
        KQAppZhuAnNiuView* bar = KQAppZhuAnNiuView::create();
        KQAppView* list = KQAppView::create();
        for (KQAppHomeView* view : {home, (KQAppHomeView*)bar}) {
            auto* button = dynamic_cast<engine::Sprite*>(view->getUINode()->getChildByName(KQAppHomeView::BUTTON));
            ASSERT_NE(button, nullptr);
            // Comparing with the flag checks both ways: the Chinese picture must be there for zh
            // and must be absent for en.
            EXPECT_EQ(endsWith(button->getFileName(), "app_home1_z.png"), chinese);
        }
        auto* title = dynamic_cast<engine::Sprite*>(list->getUINode()->getChildByName("biaoti"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(endsWith(title->getFileName(), "moregames_z.png"), chinese);
    }
}

// The next screen change after a language change empties the catalogue, asks for it again in
// the new language and gives the bar's button that language's picture.
TEST_F(MoreAppsCorner, ALanguageChangeRefillsTheCatalogueInTheNewLanguage) {
    startService(testsupport::sampleApps(5));
    bed.launchToHome();
    // Only waits: unlike catalogueOf(), this test never asks for the catalogue itself, so the
    // request has to come from the launch.
    ASSERT_TRUE(catalogueAnswered());
    ASSERT_EQ(apps()->getApps().size(), 5u);
    auto* button = dynamic_cast<engine::Sprite*>(
        ButtonLayer::getInstance()->getMoreAppsButton()->getUINode()->getChildByName(KQAppHomeView::BUTTON));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(endsWith(button->getFileName(), KQAppHomeView::BUTTON_PICTURE));

    LanguageManager::getInstance()->setCurrentLanguage(LANGUAGE_TYPE::LANGUAGE_CHINESE);
    // The language is chosen and the change marked before changeScene() is called, as the screen
    // change is what must act on them.
    LanguageManager::getInstance()->setIsXiuGai(true);
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_HOME, true);
    bed.advance(0.7f);
    EXPECT_TRUE(apps()->getApps().empty());
    // The platform still answers en and US here, so zh-CN can only come from the language chosen
    // in the game.
    EXPECT_EQ(apps()->getCountry(), "zh-CN");
    // This is the sprite fetched before the change, so the picture has to be swapped on the
    // existing button.
    EXPECT_TRUE(endsWith(button->getFileName(), KQAppHomeView::CHINESE_BUTTON));

    ASSERT_TRUE(framesUntil([this] { return apps()->getApps().size() == 5; }));
    // The first load left its own body on the same path, so the last one is the request made after
    // the change.
    EXPECT_EQ(demo->bodiesOf(KQAppManager::LOAD_PATH).back(), "id=10&country=zh-CN&limit=1000");
}

} // namespace
