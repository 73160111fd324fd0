// The privacy-policy and rate-us buttons in the home screen's corners, on the pack's layouts with
// real touches: the button of the current language, taps that count and taps that do not, and
// the rate-us report at the demo service.
#include "services/kqapp/ServiceTestBed.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/resources/FileUtils.h"
#include "game/meta/HomeView.h"
#include "game/services/KQRateUsManager.h"
#include "game/services/LanguageManager.h"
#include "game/services/RateUsView.h"
#include "game/services/YinSiZhengCeShuPingView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace partysalon;

namespace {

using testsupport::centreOf;
// The first direct child of the given type, or null if there is none. Deeper descendants are not
// searched, and the helpers below use the result unchecked.
template <typename View>
View* childOf(engine::Node* parent) {
    for (engine::Node* child : parent->getChildren())
        if (auto* view = dynamic_cast<View*>(child)) return view;
    return nullptr;
}

// Fixture for the buttons that the home screen carries as child views. homeIn() has to come first
// in a test, because the other helpers search the current home.
class HomeCorners : public testsupport::ServiceTest {
protected:
    HomeCorners() { engine::FileUtils::getInstance()->addSearchPath("sound"); }

    // The home screen built afresh in the given language, as after a language change.
    HomeView* homeIn(LANGUAGE_TYPE language) {
        if (home) home->removeFromParent();
        // The language is set before the home is created, so that the new views pick their button
        // and picture for it from the start.
        LanguageManager::getInstance()->setCurrentLanguage(language);
        home = HomeView::create();
        bed.scene()->addChild(home);
        return home;
    }
    // Collects the tags of the shown buttons only. A button's tag is the number of its language,
    // so the result can be compared with the language directly.
    std::vector<int> visiblePrivacyTags() {
        std::vector<int> tags;
        auto* view = childOf<YinSiZhengCeShuPingView>(home);
        for (engine::Node* button : view->getUINode()->getChildByName(YinSiZhengCeShuPingView::BUTTONS)->getChildren())
            if (button->isVisible()) tags.push_back(button->getTag());
        return tags;
    }
    // Finds the button by the current language's number as its tag, whether or not it is visible.
    engine::Node* privacyButton() {
        auto* view = childOf<YinSiZhengCeShuPingView>(home);
        return view->getUINode()
            ->getChildByName(YinSiZhengCeShuPingView::BUTTONS)
            ->getChildByTag(int(LanguageManager::getInstance()->getCurrentLanguage()));
    }
    engine::Sprite* rateUsButton() {
        return dynamic_cast<engine::Sprite*>(
            childOf<RateUsView>(home)->getUINode()->getChildByName(RateUsView::BUTTON));
    }

    // Held by the scene and not by this pointer. It is null until the first homeIn(), which takes
    // the previous home off the scene before replacing it.
    HomeView* home = nullptr;
};

TEST_F(HomeCorners, OnlyThePrivacyButtonOfTheCurrentLanguageIsShown) {
    for (LANGUAGE_TYPE language : {LANGUAGE_TYPE::LANGUAGE_CHINESE, LANGUAGE_TYPE::LANGUAGE_ENGLISH,
                                   LANGUAGE_TYPE::LANGUAGE_THAI, LANGUAGE_TYPE::LANGUAGE_GERMAN}) {
        homeIn(language);
        // Comparing whole lists checks two things at once: the right button is shown, and no other
        // is shown beside it.
        EXPECT_EQ(visiblePrivacyTags(), std::vector<int>{int(language)}) << int(language);
    }
    // There is a button for each language, hidden or not: as many children as the number of the
    // last language.
    EXPECT_EQ(childOf<YinSiZhengCeShuPingView>(home)->getUINode()->getChildByName("yinsizhengce")->getChildren().size(),
              size_t(LanguageManager::LAST_LANGUAGE));
}

TEST_F(HomeCorners, APrivacyTapOpensThePolicyButAFingerThatSlidesOffOpensNothing) {
    homeIn(LANGUAGE_TYPE::LANGUAGE_FRENCH);
    const engine::Vec2 on = centreOf(privacyButton());
    bed.touchDown(on);
    // The finger goes down on the button but is lifted 300 points away. Neither the policy nor the
    // click sound may follow, so the sound belongs to a completed tap and not to the touch down.
    bed.touchMove(on + engine::Vec2(0, 300));
    bed.touchUp(on + engine::Vec2(0, 300));
    EXPECT_TRUE(bed.platform().callsTo("onYinSiZhengCe").empty());
    EXPECT_EQ(bed.timesPlayed("doudou.mp3"), 0u);

    // A plain tap at the same point does count, which shows that the slide and not a wrong
    // position kept the first touch from working.
    bed.tap(on);
    EXPECT_EQ(bed.platform().callsTo("onYinSiZhengCe").size(), 1u);
    EXPECT_EQ(bed.timesPlayed("doudou.mp3"), 1u);
}

TEST_F(HomeCorners, RateUsSpeaksChineseOrEnglishAndOtherwiseShowsNoWords) {
    // Russian stands for the languages without a picture of their own, which share the one without
    // words.
    const std::pair<LANGUAGE_TYPE, const char*> cases[] = {
        {LANGUAGE_TYPE::LANGUAGE_CHINESE, RateUsView::CHINESE_PICTURE},
        {LANGUAGE_TYPE::LANGUAGE_ENGLISH, RateUsView::ENGLISH_PICTURE},
        {LANGUAGE_TYPE::LANGUAGE_RUSSIAN, "rateus/pingjia.png"}};
    for (const auto& [language, picture] : cases) {
        homeIn(language);
        EXPECT_NE(rateUsButton()->getFileName().find(picture), std::string::npos) << int(language);
    }
}

TEST_F(HomeCorners, EveryRateUsTapOpensTheRatingPageAndIsReportedWithoutASoundButASlideOffDoesNot) {
    // The service has to be running before the taps, since each one sends it a report.
    startService(testsupport::sampleApps(1));
    homeIn(LANGUAGE_TYPE::LANGUAGE_ENGLISH);
    // Counts all effects instead of looking for one by name, so that any sound at all made by the
    // taps would show at the end.
    const size_t soundsBefore = bed.effectsPlayed().size();
    const engine::Vec2 on = centreOf(rateUsButton());
    bed.touchDown(on);
    // Lifted 400 points to the left without a move in between, so the place where the finger
    // leaves the screen decides.
    bed.touchUp(on + engine::Vec2(-400, 0));
    EXPECT_TRUE(bed.platform().callsTo("onCommon").empty()) << "slid off";
    for (int tap = 0; tap < 3; ++tap) {
        bed.tap(centreOf(rateUsButton()));
        bed.advance(0.5f);
    }
    EXPECT_EQ(bed.platform().callsTo("onCommon").size(), 3u);
    // The reports travel over HTTP and may arrive after the taps, so the third is awaited first;
    // the exact count after it then rules out a report from the touch that slid off.
    ASSERT_TRUE(serverHeard(KQRateUsManager::PATH, 3));
    EXPECT_EQ(requestsTo(KQRateUsManager::PATH), 3u);
    EXPECT_EQ(bed.effectsPlayed().size(), soundsBefore);
    EXPECT_TRUE(childOf<RateUsView>(home)) << "the button stays";
}

} // namespace
