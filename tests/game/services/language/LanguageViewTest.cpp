// The language picker on a launched game: its layout, a choice that rebuilds the home screen in
// the new language behind the curtain, the changed flag the curtain takes up, closing, and its
// hold on every touch while it is open.
#include "support/TouchCounter.h"
#include "LanguageTestBed.h"

#include "support/FreshLaunch.h"

#include "game/framework/BaseView.h"
#include "game/services/LanguageView.h"

using namespace partysalon;

using engine::Node;
using languagetest::centreOf;
using languagetest::childNamed;
using languagetest::LanguageTest;

namespace {

using testsupport::TouchCounter;

// Drives the picker with taps and stepped time and reads the outcome from shared state: the
// language manager's language and changed flag, the overlay layer's children and the curtain node.
// A choice works in two stages. The tap sets the language, raises the flag and starts the curtain
// at once; the old screen and the picker stay until the teardown, between 0.5 and 0.65 seconds
// later. A test that taps a second time has to do so before that moment.
class Picker : public LanguageTest {
protected:
    void SetUp() override {
        bed.launchToHome();
        // A curtain left from the launch would be mistaken for one raised by a choice; a fatal
        // failure here also keeps the test body from running.
        ASSERT_EQ(curtain(), nullptr);
        beneath = TouchCounter::create();
        MainLayer::getInstance()->addChild(beneath);
        picker = LanguageView::create();
        UiLayer::getInstance()->addChild(picker);
        bed.audio().clear();
    }
    Node* button(int language) const { return childNamed(picker->getUINode(), "language", language); }
    Node* close() const { return picker->getUINode()->getChildByName("close"); }
    // Searches the layer instead of using the picker field, which may point at a destroyed view
    // once the overlay has been emptied.
    static bool pickerShown() {
        for (Node* child : UiLayer::getInstance()->getChildren())
            if (dynamic_cast<LanguageView*>(child)) return true;
        return false;
    }

    TouchCounter* beneath = nullptr;
    LanguageView* picker = nullptr;
};

} // namespace

TEST_F(Picker, LaysItsLayoutCentredAndFittedOverAGreyBackdrop) {
    ASSERT_NE(picker->getChildByName("grayLayer"), nullptr);
    Node* layout = picker->getUINode();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getName(), "language_root");
    EXPECT_EQ(layout->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    // Half of 1080 x 1920. The 680 x 1210 layout could grow by 1080 / 680 = 1.588 in width but by
    // 1920 / 1210 = 1.587 in height; the smaller factor is taken, so the whole layout fits.
    EXPECT_EQ(layout->getPosition(), engine::Vec2(540, 960));
    EXPECT_NEAR(layout->getScale(), 1920.0f / 1210.0f, 1e-4);
}

TEST_F(Picker, ChoiceLoadsTheLanguageAndRebuildsHomeBehindTheCurtainWhichTakesUpTheChangedFlag) {
    ASSERT_EQ(language()->getCurrentLanguage(), LANGUAGE_TYPE::LANGUAGE_ENGLISH);
    bed.tap(centreOf(button(int(LANGUAGE_TYPE::LANGUAGE_KOREAN))));
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"doudou.mp3"});
    EXPECT_EQ(language()->getCurrentLanguage(), LANGUAGE_TYPE::LANGUAGE_KOREAN);
    // Each language file of the test bed holds its own name under this id, so "hanyu" proves that
    // the Korean texts were loaded and not just the value changed.
    EXPECT_EQ(language()->getInfo("name"), "hanyu");
    EXPECT_EQ(ScreenManager::getInstance()->curScene(), CURRENTSCENE::SCENE_HOME);
    ASSERT_NE(curtain(), nullptr);
    EXPECT_TRUE(language()->getIsXiuGai());

    // The two steps, 0.5 and then 0.15 seconds, enclose the moment of the teardown, where the flag
    // is cleared and the picker goes.
    bed.advance(0.5f);
    EXPECT_TRUE(language()->getIsXiuGai()) << "taken up only once the old screen is torn down";
    EXPECT_TRUE(pickerShown());
    bed.advance(0.15f);
    EXPECT_FALSE(language()->getIsXiuGai());
    EXPECT_FALSE(pickerShown());

    // Long enough for the curtain to go; the flag must not come back with the new screen.
    bed.advance(3.0f);
    EXPECT_EQ(curtain(), nullptr);
    EXPECT_FALSE(language()->getIsXiuGai());
    EXPECT_EQ(language()->getCurrentLanguage(), LANGUAGE_TYPE::LANGUAGE_KOREAN);
}

TEST_F(Picker, ChangedFlagIsKeptUntilAScreenChangeBehindTheCurtain) {
    language()->setIsXiuGai(true);
    // Without the curtain the change leaves the flag alone, so it waits for the next change that
    // has one.
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_MAP, false);
    EXPECT_TRUE(language()->getIsXiuGai());
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_HOME, true);
    // Still set at 0.55 seconds and cleared by 0.65, which pins the moment down more closely than
    // the test above.
    bed.advance(0.55f);
    EXPECT_TRUE(language()->getIsXiuGai());
    bed.advance(0.1f);
    EXPECT_FALSE(language()->getIsXiuGai());
}

TEST_F(Picker, CloseRemovesThePickerAndChangesNothing) {
    bed.tap(centreOf(close()));
    EXPECT_FALSE(pickerShown());
    EXPECT_EQ(language()->getCurrentLanguage(), LANGUAGE_TYPE::LANGUAGE_ENGLISH);
    EXPECT_FALSE(language()->getIsXiuGai());
    EXPECT_EQ(curtain(), nullptr);
    // Unlike a choice, closing plays no click.
    EXPECT_TRUE(effectsPlayed().empty());
}

TEST_F(Picker, TakesEveryTouchAndActsOnlyWhereTheFingerIsLifted) {
    // A point clear of the buttons: "close" is placed at about x 794 on the screen and its box is
    // about 95 wide, so it ends before x 890.
    bed.tap({1000, 1800});
    // Pressed on one language and lifted on another: neither may be chosen. The press on "close"
    // that is lifted away from it must likewise do nothing.
    bed.touchDown(centreOf(button(int(LANGUAGE_TYPE::LANGUAGE_FRENCH))));
    bed.frame();
    bed.touchUp(centreOf(button(int(LANGUAGE_TYPE::LANGUAGE_GERMAN))));
    bed.touchDown(centreOf(close()));
    bed.frame();
    bed.touchUp({1000, 1800});
    bed.frame();
    EXPECT_EQ(beneath->began, 0);
    EXPECT_TRUE(pickerShown());
    EXPECT_EQ(language()->getCurrentLanguage(), LANGUAGE_TYPE::LANGUAGE_ENGLISH);
    EXPECT_EQ(curtain(), nullptr);
}

TEST_F(Picker, SecondChoiceWhileTheCurtainFallsIsIgnored) {
    bed.tap(centreOf(button(int(LANGUAGE_TYPE::LANGUAGE_KOREAN))));
    Node* first = curtain();
    bed.advance(0.2f);
    // The second tap needs a live button to aim at, so the picker must still be there 0.2 seconds
    // into the fall.
    ASSERT_TRUE(pickerShown());
    bed.tap(centreOf(button(int(LANGUAGE_TYPE::LANGUAGE_FRENCH))));
    EXPECT_EQ(language()->getCurrentLanguage(), LANGUAGE_TYPE::LANGUAGE_KOREAN);
    // The same curtain node and a single click sound show that the second tap started no further
    // screen change.
    EXPECT_EQ(curtain(), first);
    EXPECT_EQ(effectsPlayed().size(), 1u);
}

// Uses LanguageTest and not Picker, whose SetUp would already have launched the game outside the
// two processes.
TEST_F(LanguageTest, ChoiceIsForgottenAtTheNextLaunch) {
    testsupport::inFreshProcess([this] {
        bed.launchToHome();
        auto* picker = LanguageView::create();
        UiLayer::getInstance()->addChild(picker);
        bed.tap(centreOf(childNamed(picker->getUINode(), "language", int(LANGUAGE_TYPE::LANGUAGE_KOREAN))));
        // Lets the screen change run to its end, so the choice has had its full effect before the
        // process is left.
        bed.advance(4.0f);
        EXPECT_EQ(language()->getCurrentLanguage(), LANGUAGE_TYPE::LANGUAGE_KOREAN);
    });
    testsupport::inFreshProcess([this] {
        bed.launchToHome();
        // The device language is "en-US" in both launches, so English here means that the Korean
        // choice was not carried over.
        EXPECT_EQ(language()->getCurrentLanguage(), LANGUAGE_TYPE::LANGUAGE_ENGLISH);
        EXPECT_EQ(language()->getInfo("name"), "yingyu");
    });
}
