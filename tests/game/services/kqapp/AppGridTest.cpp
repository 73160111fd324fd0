// Filling an app grid from the demo catalogue: which apps the slots show, hidden slots while
// the catalogue is missing, and the spinner that turns until the icon has come.
#include "ServiceTestBed.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "game/services/KQAppBaseView.h"
#include "game/state/GameRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace partysalon;

namespace {

using testsupport::sampleApps;

// Fixture with a grid of four slots built by hand, each with the "name" and "icon" children that a
// fill looks for. No layout is loaded, so the slot count is known and the tests can choose more or
// fewer apps than slots.
class AppGrid : public testsupport::ServiceTest {
protected:
    AppGrid() {
        // view and grid are declared further down but already exist here, since member
        // initialisers run before the constructor's body.
        bed.scene()->addChild(view);
        view->addChild(grid);
        for (int i = 0; i < 4; ++i) {
            engine::Node* slot = engine::Node::create();
            slot->setContentSize({120, 150});
            engine::Text* name = engine::Text::create("", "", 12);
            name->setName("name");
            slot->addChild(name);
            engine::Sprite* icon = engine::Sprite::create();
            icon->setName("icon");
            // A scale other than 1, so that the icon test can tell whether the placeholder's own
            // scale is kept in the result.
            icon->setScale(1.5f);
            slot->addChild(icon);
            grid->addChild(slot);
        }
        GameRandom::seed(7);
    }

    // The catalogue answered, then one fill.
    void fill(int apps, bool random, int start) {
        startService(sampleApps(apps));
        this->apps()->onLoadAppHttp();
        // The fill comes only after the answer, so that the slots are filled at once. If the
        // answer fails to come, this leaves fill() without filling, and the test goes on to its
        // own checks.
        ASSERT_TRUE(catalogueAnswered());
        view->addApp(grid, random, start);
    }
    engine::Node* slot(size_t i) { return grid->getChildren().at(i); }
    // The tags of the visible slots in grid order. A slot's tag is the id of the app it shows.
    std::vector<int> shownIds() {
        std::vector<int> ids;
        for (engine::Node* child : grid->getChildren())
            if (child->isVisible()) ids.push_back(child->getTag());
        return ids;
    }
    std::string nameIn(size_t i) { return dynamic_cast<engine::Text*>(slot(i)->getChildByName("name"))->getString(); }

    KQAppBaseView* view = KQAppBaseView::create();
    engine::Node* grid = engine::Node::create();
};

TEST_F(AppGrid, MoreAppsThanSlotsShowsDifferentRandomOnes) {
    fill(6, true, 0);
    const std::vector<int> ids = shownIds();
    ASSERT_EQ(ids.size(), 4u);
    // Four ids that stay four in a set are four different apps.
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 4u);
    for (int id : ids) EXPECT_TRUE(id >= 1 && id <= 6) << id;
    // The sample apps are named "A" and their id, so this ties the text in a slot to the same app
    // as its tag.
    EXPECT_EQ(nameIn(0), "A" + std::to_string(ids[0]));
}

TEST_F(AppGrid, FewerAppsThanSlotsShowsThemAllInOrderAndHidesTheRest) {
    // Random is asked for, but with three apps for four slots there is nothing to choose: they
    // come in catalogue order and the fourth slot is hidden.
    fill(3, true, 0);
    EXPECT_EQ(shownIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(slot(3)->isVisible());
    EXPECT_EQ(nameIn(2), "A3");
    EXPECT_EQ(dynamic_cast<engine::Text*>(slot(0)->getChildByName("name"))->getFontSize(),
              KQAppBaseView::NAME_FONT_SIZE);
}

TEST_F(AppGrid, ARowFromAStartShowsTheAppsFromThereOn) {
    // The start counts from 0, so 8 is the ninth and last app and the other three slots stay
    // hidden.
    fill(9, false, 8);
    EXPECT_EQ(shownIds(), (std::vector<int>{9}));
    // Filling the same grid again from 4 gives apps 5 to 8, and the slots hidden by the first fill
    // have to come back.
    view->addApp(grid, false, 4);
    EXPECT_EQ(shownIds(), (std::vector<int>{5, 6, 7, 8}));
}

TEST_F(AppGrid, StaysHiddenAndAsksAgainUntilTheCatalogueComes) {
    // The service is made to fail on purpose, so the diagnostics are switched off for it.
    engine::setDiagnosticsEnabled(false);
    startService(sampleApps(4), service::FailMode::STATUS_500);
    apps()->onLoadAppHttp();
    view->addApp(grid, true, 0);
    EXPECT_TRUE(shownIds().empty()) << "before the answer";
    ASSERT_TRUE(catalogueAnswered());
    bed.advance(3);
    EXPECT_TRUE(shownIds().empty());
    // The first request is the explicit load above; the second can only come from the fill, which
    // found no catalogue.
    EXPECT_TRUE(serverHeard(KQAppManager::LOAD_PATH, 2)) << "the fill asks again";

    demo->stop();
    startService(sampleApps(4));
    // addApp() is not called again: the fill from before is still waiting and completes by itself
    // once a working service answers.
    ASSERT_TRUE(framesUntil([this] { return shownIds().size() == 4; }));
}

TEST_F(AppGrid, ASlotSpinsUntilItsIconHasComeThenFitsItToEightyPointsOfThePlaceholder) {
    fill(1, true, 0);
    EXPECT_TRUE(slot(0)->getChildByName(KQAppBaseView::SPINNER_NAME));
    // The placeholder stays hidden while the spinner turns, and the two change places when the
    // icon arrives.
    EXPECT_FALSE(slot(0)->getChildByName("icon")->isVisible());
    ASSERT_TRUE(framesUntil([this] { return slot(0)->getChildByName("icon")->isVisible(); }));
    EXPECT_FALSE(slot(0)->getChildByName(KQAppBaseView::SPINNER_NAME));
    engine::Node* icon = slot(0)->getChildByName("icon");
    // An icon 128 wide is brought to 80 and then takes on the placeholder's scale: 0.625 times 1.5
    // gives 0.9375.
    EXPECT_FLOAT_EQ(icon->getScaleX(), 80.0f / 128 * 1.5f);
    EXPECT_EQ(icon->getLocalZOrder(), -1);
}

} // namespace
