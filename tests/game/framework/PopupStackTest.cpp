/*
 * Opens ordinary and advert popups on two sibling layers, taps the screen and compares the labels
 * the popups wrote with the order in which touches should reach them. The shared log is filled in
 * onTouchBegan, so it shows both the order and which popup a claim kept from the touch. A lower
 * fixed priority is served sooner, and the numbers step down with an index held by the SUIManager
 * singleton, which is why the fixture zeroes it before each test.
 */
#include "ViewTestBed.h"

#include "game/stage/EffectLayer.h"
#include "game/app/ScreenManager.h"
#include "game/framework/SUIADView.h"
#include "game/framework/SUIManager.h"
#include "game/framework/SUIView.h"

#include "engine/scene/Scene.h"

using namespace partysalon;

using engine::Node;
using viewtest::ViewTest;

namespace {

// Deriving from the popup class under test keeps that class's own listener in play; just the touch
// handler is replaced. The log is borrowed, so it must still exist whenever a touch arrives.
template <class Popup>
class Probe : public Popup {
public:
    static Probe* create(std::vector<std::string>* log, const std::string& label, bool claims) {
        auto* popup = engine::createAutoreleased<Probe>();
        popup->_log = log;
        popup->_label = label;
        popup->_claims = claims;
        return popup;
    }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        _log->push_back(_label);
        return _claims;
    }
    // The this-> is needed because the base depends on the template parameter. Without a listener
    // the result is 0, which cannot be mistaken for the negative priorities expected below.
    int priority() const { return this->_fixedListener ? this->_fixedListener->getFixedPriority() : 0; }

private:
    std::vector<std::string>* _log = nullptr;
    std::string _label;
    bool _claims = false;
};
using Ordinary = Probe<SUIView>;
using Advert = Probe<SUIADView>;

// Two layers: the popups added to the lower one draw beneath those of the upper one, so
// scene-graph order alone would serve them the other way round.
class PopupStackTest : public ViewTest {
protected:
    void SetUp() override {
        SUIManager::getInstance()->setSUIView_index(0);
        lower = Node::create();
        upper = Node::create();
        bed.scene()->addChild(lower);
        bed.scene()->addChild(upper);
    }
    Node* lower = nullptr;
    Node* upper = nullptr;
    std::vector<std::string> log;
};

} // namespace

TEST_F(PopupStackTest, LaterPopupIsServedFirstAndAClaimHidesTheTouchFromTheEarlierOne) {
    for (bool laterClaims : {true, false}) {
        log.clear();
        Ordinary* first = Ordinary::create(&log, "first", true);
        // The earlier popup sits on the layer drawn on top, so serving by drawing order would log
        // it first.
        upper->addChild(first);
        Ordinary* later = Ordinary::create(&log, "later", laterClaims);
        lower->addChild(later);
        bed.tap({500, 500});
        const std::vector<std::string> expected =
            laterClaims ? std::vector<std::string>{"later"} : std::vector<std::string>{"later", "first"};
        EXPECT_EQ(log, expected) << (laterClaims ? "later claims" : "later lets it through");
        first->removeFromParent();
        later->removeFromParent();
    }
}

TEST_F(PopupStackTest, AdvertPopupsComeBeforeOrdinaryPopupsAndTheDragFilterWhenEverOpened) {
    bed.scene()->addChild(EffectLayer::getInstance());
    // A child of this name on the effect layer makes the drag filter claim touches; once it is
    // gone, the ordinary popup hears the second tap.
    EffectLayer::getInstance()->addChild(Node::create(), 0, "drop_view");
    upper->addChild(Advert::create(&log, "advert before", false));
    upper->addChild(Ordinary::create(&log, "ordinary", true));
    lower->addChild(Advert::create(&log, "advert after", false));
    bed.tap({500, 500});
    // The drag filter claims the touch after both adverts have seen it.
    EXPECT_EQ(log, std::vector<std::string>({"advert after", "advert before"}));
    EffectLayer::getInstance()->removeAllChildren();
    log.clear();
    bed.tap({500, 500});
    EXPECT_EQ(log, std::vector<std::string>({"advert after", "advert before", "ordinary"}));
}

TEST_F(PopupStackTest, AfterAScreenChangeTheFirstPopupTakesTheTopPriorityOfItsKindAgain) {
    for (bool advert : {false, true}) {
        // Two popups move the index off its start, so a screen change that left it alone would
        // give a priority below the top one.
        upper->addChild(Ordinary::create(&log, "a", false));
        upper->addChild(Advert::create(&log, "b", false));
        ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_MAP, false);
        if (advert) {
            Advert* popup = Advert::create(&log, "first", false);
            upper->addChild(popup);
            EXPECT_EQ(popup->priority(), -1002);
        } else {
            Ordinary* popup = Ordinary::create(&log, "first", false);
            upper->addChild(popup);
            EXPECT_EQ(popup->priority(), -3);
        }
        EXPECT_EQ(SUIManager::getInstance()->getSUIView_index(), 1);
        upper->removeAllChildren();
    }
}

TEST_F(PopupStackTest, PopupOpenedAfterAClosedOneGoesOneStepLowerAndTheClosedOneHearsNothing) {
    Ordinary* closed = Ordinary::create(&log, "closed", true);
    upper->addChild(closed);
    EXPECT_EQ(closed->priority(), -3);
    closed->removeFromParent();
    bed.tap({500, 500});
    EXPECT_TRUE(log.empty());

    Ordinary* opened = Ordinary::create(&log, "opened", true);
    upper->addChild(opened);
    // Closing does not give the step back: -3 was used, so the next popup gets -4 although no
    // other is open.
    EXPECT_EQ(opened->priority(), -4);
    bed.tap({500, 500});
    EXPECT_EQ(log, std::vector<std::string>({"opened"}));
}
