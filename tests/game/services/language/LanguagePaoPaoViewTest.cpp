// The language bubble of the home screen: the one bubble of the current language, its fitting,
// and a tap on it opening the picker on the overlay layer.
#include "support/TouchCounter.h"
#include "LanguageTestBed.h"

#include "game/framework/BaseView.h"
#include "game/services/LanguagePaoPaoView.h"
#include "game/services/LanguageView.h"

using namespace partysalon;

using engine::Node;
using languagetest::centreOf;
using languagetest::childNamed;
using languagetest::LanguageTest;

namespace {

using testsupport::TouchCounter;

// Checks the bubble in two settings. The LanguageTest cases create a view without putting it on a
// layer and read its nodes; the Bubble cases lay it on the main layer over a touch counter and
// send taps through the test bed. The counter is added first, so the bubble lies above it, and a
// count of zero means the bubble claimed the touch. Bubbles are told apart by tag, which equals
// the language value.
Node* bubbles(LanguagePaoPaoView* view) { return view->getUINode()->getChildByName("paopao"); }

// Counts by type, so other nodes on the overlay layer are left out, and a second picker shows up
// as 2 where a yes or no would hide it.
size_t pickersShown() {
    size_t count = 0;
    for (Node* child : UiLayer::getInstance()->getChildren())
        if (dynamic_cast<LanguageView*>(child)) ++count;
    return count;
}

// Home reached; a view that claims every touch lies beneath the bubble.
class Bubble : public LanguageTest {
protected:
    void SetUp() override {
        bed.launchToHome();
        beneath = TouchCounter::create();
        MainLayer::getInstance()->addChild(beneath);
        bubble = LanguagePaoPaoView::create();
        MainLayer::getInstance()->addChild(bubble);
        // Drops the effects recorded during the launch, so effectsPlayed() holds the test's own
        // sounds.
        bed.audio().clear();
    }
    Node* bubbleOf(int language) const { return childNamed(bubbles(bubble), "bubble", language); }

    TouchCounter* beneath = nullptr;
    LanguagePaoPaoView* bubble = nullptr;
};

} // namespace

TEST_F(LanguageTest, OnlyTheBubbleOfTheCurrentLanguageIsShown) {
    for (LANGUAGE_TYPE current : {LANGUAGE_TYPE::LANGUAGE_CHINESE, LANGUAGE_TYPE::LANGUAGE_ENGLISH,
                                  LANGUAGE_TYPE::LANGUAGE_KOREAN, LANGUAGE_TYPE::LANGUAGE_GERMAN}) {
        language()->setCurrentLanguage(current);
        LanguagePaoPaoView* view = LanguagePaoPaoView::create();
        std::vector<int> shown;
        for (Node* child : bubbles(view)->getChildren())
            if (child->isVisible()) shown.push_back(child->getTag());
        // Comparing the whole list fails on a second visible bubble as well as on none.
        EXPECT_EQ(shown, std::vector<int>{int(current)});
    }
}

TEST_F(LanguageTest, BubbleLayoutStaysAtTheOriginFittedToTheShorterDesign) {
    LanguagePaoPaoView* view = LanguagePaoPaoView::create();
    EXPECT_EQ(view->getUINode()->getPosition(), engine::Vec2(0, 0));
    // 1080 / 680 is about 1.5882, while the picker's 1920 / 1210 is about 1.5868; a tolerance of
    // 1e-4 still tells the two fits apart.
    EXPECT_NEAR(view->getUINode()->getScale(), 1080.0f / 680.0f, 1e-4);
}

TEST_F(Bubble, TapOnTheShownBubbleOpensThePickerOnTheOverlayLayer) {
    bed.tap(centreOf(bubbleOf(int(LANGUAGE_TYPE::LANGUAGE_ENGLISH))));
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"doudou.mp3"});
    EXPECT_EQ(pickersShown(), 1u);
    EXPECT_EQ(beneath->began, 0);

    // The open picker holds the screen: the bubble cannot open a second one.
    bed.tap(centreOf(bubbleOf(int(LANGUAGE_TYPE::LANGUAGE_ENGLISH))));
    EXPECT_EQ(pickersShown(), 1u);
}

TEST_F(Bubble, TouchesAwayFromTheShownBubbleFallThroughAndADragOffItOpensNothing) {
    // In the test layout the Korean bubble (10) sits at y 600 and the English one (2) at y 120,
    // far enough apart that a tap on one cannot touch the other.
    bed.tap(centreOf(bubbleOf(int(LANGUAGE_TYPE::LANGUAGE_KOREAN))));
    EXPECT_EQ(beneath->began, 1) << "a hidden bubble is not hit";

    // Pressed on the shown bubble but lifted elsewhere, which must not count as a tap.
    bed.touchDown(centreOf(bubbleOf(int(LANGUAGE_TYPE::LANGUAGE_ENGLISH))));
    bed.frame();
    bed.touchUp(centreOf(bubbleOf(int(LANGUAGE_TYPE::LANGUAGE_KOREAN))));
    bed.frame();
    EXPECT_EQ(pickersShown(), 0u);
    EXPECT_TRUE(effectsPlayed().empty());
}
