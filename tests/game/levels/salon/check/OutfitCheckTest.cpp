// The outfit check on the pack's layouts: the friend's arrival line, the scan that scores the
// worn pieces of the room's theme, the marks beside the bar, the verdict at 6.2 s and the two
// popups that each take one tap.
#include "levels/party/PartyTestBed.h"

#include "game/app/ButtonLayer.h"
#include "game/effects/HeadManager.h"
#include "game/levels/DuiHuaHelp.h"
#include "game/stage/EffectLayer.h"
#include "game/levels/salon/QIRAGAMECheckDefaultView.h"
#include "game/levels/salon/QIRAGAMECheckSuccessView.h"
#include "game/levels/salon/QIRAGAMECheckView.h"
#include "game/services/LanguageManager.h"

#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Text.h"

#include <ostream>

using namespace partysalon;

using engine::Node;
using partytest::PartyTest;

namespace {

// The friend walks in for 1.2 + 1.0 s; a line is typed at 15 characters a second and marked
// done two ticks after its last character.
float typingSeconds(const std::string& line) { return float(line.size() + 3) / 15.0f; }

// The seven checked choices, nothing worn unless set.
struct Look {
    int xiezi = 0, lianyi = 0, shouna = 0, xianglian = 0, erhuan = 0, yanying = 0, toushi = 0;
    // Each setter changes the object it is called on and returns it, so a look reads as one chain.
    // In Look().shoes(3).dress(1) the result refers to a temporary that dies with the full
    // expression: pass it on or copy it at once, but do not keep a reference to it.
    Look& shoes(int n) {
        xiezi = n;
        return *this;
    }
    Look& dress(int n) {
        lianyi = n;
        return *this;
    }
    Look& handbag(int n) {
        shouna = n;
        return *this;
    }
    Look& necklace(int n) {
        xianglian = n;
        return *this;
    }
    Look& earrings(int n) {
        erhuan = n;
        return *this;
    }
    Look& eyeShadow(int n) {
        yanying = n;
        return *this;
    }
    Look& hairAccessory(int n) {
        toushi = n;
        return *this;
    }
};

// All seven choices are written, the zeroes too, so a second check opened in the same test
// inherits nothing from the look before it. The eye shadow goes into the "true" value, which the
// makeup tests see change when the brush paints, not into the colour picked from the list.
void wear(const Look& look) {
    DataManager* data = DataManager::getInstance();
    data->setXieZiQIRAGAME(look.xiezi);
    data->setLianYiQIRAGAME(look.lianyi);
    data->setShouNaQIRAGAME(look.shouna);
    data->setXiangLianQIRAGAME(look.xianglian);
    data->setErHuanQIRAGAME(look.erhuan);
    data->setTrueYanYingQIRAGAME(look.yanying);
    data->setTouShiQIRAGAME(look.toushi);
}

class OutfitCheck : public PartyTest {
protected:
    // The look is stored before the screen opens, so the check finds it there from its first
    // frame. Tests assert that the result is not null before going on, because ui(), popup() and
    // the rest go through check without testing it.
    QIRAGAMECheckView* openCheck(int room, const Look& look) {
        wear(look);
        check = open<QIRAGAMECheckView>(CURRENTSCENE::SCENE_CHECK, room);
        return check;
    }
    Node* ui() { return check->getUINode(); }
    Node* bubbleText(int line) { return findTagged(find(ui(), "dhk_root"), "text", line); }
    engine::LoadingBar* bar() { return dynamic_cast<engine::LoadingBar*>(find(find(ui(), "jdt"), "loading")); }
    // Looks only at the check's direct children and accepts either verdict's popup; null means
    // that none is open. Callers cast the result to learn which one it is.
    Node* popup() const {
        for (Node* child : check->getChildren())
            if (dynamic_cast<QIRAGAMECheckDefaultView*>(child) || dynamic_cast<QIRAGAMECheckSuccessView*>(child))
                return child;
        return nullptr;
    }
    // Arrival, line 1 typed and closed with a tap, the friend gone: the scan begins.
    void playToScan() {
        bed.advance(2.2f);
        auto* line = dynamic_cast<engine::Text*>(bubbleText(1));
        // A failed ASSERT leaves only this helper, and the calling test still runs on, so the
        // first failure reported is the one to read.
        ASSERT_NE(line, nullptr);
        // The full text is read only now that the line is open, since the wait depends on the line
        // being spoken. A line of 27 characters needs (27 + 3) / 15 = 2 s.
        bed.advance(typingSeconds(DuiHuaHelp::getInstance()->getFullText()));
        ASSERT_EQ(line->getOpacity(), 255) << "line 1 is typed";
        bed.tap({540, 200});
        // The scan's clock starts about where this wait ends. The times the tests give for marks
        // and verdict, such as 6.2 s, count from the return of this helper, so a change here
        // shifts them all.
        bed.advance(0.5f + 1.0f);
    }
    // Counts every visible direct child of ui_root, each adding 0 or 1. Anything else shown
    // directly under that node would be taken for a mark.
    size_t marksShown() {
        size_t shown = 0;
        for (Node* mark : find(ui(), "ui_root")->getChildren()) shown += mark->isVisible();
        return shown;
    }

    QIRAGAMECheckView* check = nullptr;
};

struct Scoring {
    // Becomes the end of the test's name, so it must be unique among the cases and hold only
    // characters GoogleTest accepts there: letters, digits and underscores, no spaces.
    const char* name;
    int room;
    Look look;
    int percent;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// place of the struct's raw bytes.
void PrintTo(const Scoring& s, std::ostream* out) { *out << s.name; }

class CheckScoring : public OutfitCheck, public ::testing::WithParamInterface<Scoring> {};

} // namespace

TEST_P(CheckScoring, FillsTheBarForThePiecesOfTheRoomsThemeAndPassesAtSixty) {
    const Scoring& s = GetParam();
    ASSERT_NE(openCheck(s.room, s.look), nullptr);
    playToScan();
    // The two waits stand on either side of the verdict: 6.1 s is just short of it, and 6.1 + 0.15
    // = 6.25 s just past it. The bar must already show the final score at the first stop.
    bed.advance(6.1f);
    EXPECT_EQ(popup(), nullptr) << "no verdict before 6.2 s";
    EXPECT_FLOAT_EQ(bar()->getPercent(), float(s.percent));
    bed.advance(0.15f);
    EXPECT_EQ(check->getpercent(), s.percent);
    // Sixty itself passes, and the first case lands exactly on it.
    const bool passed = s.percent >= 60;
    if (passed) {
        EXPECT_EQ(check->getverdict(), int(QIRAGAMECheckView::Verdict::VERDICT_PASSED));
        EXPECT_EQ(played("wancheng.mp3"), 1u);
        bed.advance(2.0f);
        EXPECT_NE(dynamic_cast<QIRAGAMECheckSuccessView*>(popup()), nullptr);
    } else {
        EXPECT_EQ(check->getverdict(), int(QIRAGAMECheckView::Verdict::VERDICT_FAILED));
        EXPECT_NE(dynamic_cast<QIRAGAMECheckDefaultView*>(popup()), nullptr) << "the failure popup opens at once";
    }
}

// With the full look's 100 from the marks test, and the same weights in every room, these sums fix
// the shares: the dress 30, the hair accessory 20, the shoes 10 and the other four pieces 40
// together. So 10 + 30 + 20 makes 60, and 10 + 40 makes 50. A changed share must be carried
// through all of them.
INSTANTIATE_TEST_SUITE_P(Looks, CheckScoring,
                         ::testing::Values(Scoring{"DressHairAccessoryAndShoesMakeSixty", 2,
                                                   Look().shoes(3).dress(1).hairAccessory(4), 60},
                                           Scoring{"EverythingButDressAndHairAccessoryIsFifty", 3,
                                                   Look().shoes(7).handbag(5).necklace(6).earrings(7).eyeShadow(8), 50},
                                           Scoring{"TheFreshDressCountsInThePyjamaRoom", 5, Look().dress(21), 30},
                                           Scoring{"TheFreshDressCountsNowhereElse", 4, Look().dress(21), 0},
                                           Scoring{"PiecesOfTheNextThemeCountNothing", 2,
                                                   Look().shoes(7).dress(12).handbag(5).hairAccessory(5), 0},
                                           Scoring{"NothingWornCountsNothing", 3, Look(), 0}),
                         [](const ::testing::TestParamInfo<Scoring>& test) { return test.param.name; });

TEST_F(OutfitCheck, AFullLookShowsItsSevenMarksOneEveryPointSevenSecondsBesideTheBar) {
    ASSERT_NE(
        openCheck(4, Look().shoes(13).dress(18).handbag(12).necklace(9).earrings(10).eyeShadow(11).hairAccessory(12)),
        nullptr);
    playToScan();
    // Each mark shows half a second after its check: 1.0, 1.7, ... 5.2 s.
    bed.advance(0.95f);
    EXPECT_EQ(marksShown(), 0u);
    for (size_t mark = 1; mark <= 7; ++mark) {
        // The first step reaches 0.95 + 0.35 = 1.3 s, and each later one adds the 0.7 s between
        // checks. Every look at the marks thus falls 0.3 s after the newest one and 0.4 s before
        // the next would be due, which leaves room for frame rounding.
        bed.advance(mark == 1 ? 0.35f : 0.7f);
        EXPECT_EQ(marksShown(), mark) << "at check " << mark;
    }
    EXPECT_FLOAT_EQ(bar()->getPercent(), 100);
    // The last mark sits at the bar's top.
    Node* toushi = find(find(ui(), "ui_root"), "toushi");
    Node* xiezi = find(find(ui(), "ui_root"), "xiezi");
    EXPECT_GT(toushi->getPositionY(), xiezi->getPositionY() + 300);
}

// The check waits for a tap on the open line; after 3 s without one the hand points at the
// skip button, a tap that closes nothing starts the wait again, and closing the line takes the
// hand away for good.
TEST_F(OutfitCheck, AnOpenLineGetsTheHandOnItsSkipButtonAfterThreeSecondsWithoutATap) {
    ASSERT_NE(openCheck(2, Look()), nullptr);
    // Searches anew at each call, because the hand comes and goes; a pointer kept from an earlier
    // call could outlive its node.
    auto hand = [] { return EffectLayer::getInstance()->getChildByName(HeadManager::CLICK_HEAD_NAME); };
    // Only 0.1 s into the line, one or two characters are typed, so the tap that follows surely
    // lands while it is still typing.
    bed.advance(2.2f + 0.1f);
    ASSERT_TRUE(bubbleText(1)->isVisible()) << "line 1 is open";
    bed.tap({540, 200});
    EXPECT_EQ(bubbleText(1)->getOpacity(), 254) << "still typing: the tap closed nothing";
    // 2.9 s and then 0.2 s more bracket the 3 s wait counted from the tap. Counted from the line's
    // opening, the hand would already be there at the first look.
    bed.advance(2.9f);
    EXPECT_EQ(hand(), nullptr) << "the tap started the wait again";
    bed.advance(0.2f);
    ASSERT_NE(hand(), nullptr);
    Node* skip = find(ui(), DuiHuaHelp::SKIP_NAME);
    ASSERT_NE(skip, nullptr);
    const engine::Rect box = skip->getBoundingBox();
    // The middle of the bounding box is the button's centre whatever its anchor point. The box is
    // in the parent's space, so the parent does the conversion.
    const engine::Vec2 centre = skip->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
    EXPECT_NEAR(hand()->getPositionX(), centre.x, 1);
    EXPECT_NEAR(hand()->getPositionY(), centre.y, 1);

    tapOn(skip);
    EXPECT_EQ(hand(), nullptr);
    // Longer than the 3 s wait, so a wait still running after the line closed would bring the hand
    // back here.
    bed.advance(4.0f);
    EXPECT_EQ(hand(), nullptr) << "no line is open";
}

TEST_F(OutfitCheck, TapsDuringTheScanAreNotClaimed) {
    ASSERT_NE(openCheck(2, Look()), nullptr);
    playToScan();
    const size_t closes = played("dhk_guan.mp3");
    bed.advance(1.0f);
    bed.tap({540, 900});
    bed.advance(1.0f);
    EXPECT_EQ(played("dhk_guan.mp3"), closes);
    EXPECT_EQ(played("dhk_kai.mp3"), 1u) << "no line opens";
}

TEST_F(OutfitCheck, TheFailurePopupTakesOneTapForTheMakeupLevel) {
    ASSERT_NE(openCheck(2, Look()), nullptr);
    playToScan();
    bed.advance(6.3f);
    Node* failure = popup();
    ASSERT_NE(failure, nullptr);
    Node* makeup = find(failure, "gk1");
    Node* map = find(failure, "map");
    // The popup is barely 0.1 s old here. The button can be found by name while hidden, and its
    // place is tapped to show that it does not answer yet.
    tapOn(makeup);
    EXPECT_FALSE(makeup->isVisible()) << "no tap before the buttons show";
    bed.advance(0.8f);
    const size_t bursts = played("xiaochenggong.mp3");
    tapOn(makeup);
    // The map button is tapped between two taps on the first choice: one burst in all, and the
    // makeup screen at the end, prove that the first tap settles it for both buttons.
    tapOn(map);
    tapOn(makeup);
    EXPECT_EQ(played("xiaochenggong.mp3"), bursts + 1);
    bed.advance(0.6f);
    EXPECT_EQ(screen(), CURRENTSCENE::SCENE_HUAZHUANG);
}

// A tick reads as "right" to a child who cannot read; the failed card's dress is crossed out.
TEST_F(OutfitCheck, TheFailureCardCrossesTheDressOutInsteadOfTickingIt) {
    ASSERT_NE(openCheck(2, Look()), nullptr);
    auto* tick = dynamic_cast<engine::Sprite*>(find(find(ui(), "ui_root"), "lianyi"));
    ASSERT_NE(tick, nullptr);
    playToScan();
    bed.advance(6.3f);
    auto* dress = dynamic_cast<engine::Sprite*>(find(popup(), "friend_sad"));
    ASSERT_NE(dress, nullptr);
    EXPECT_NE(dress->getTexture(), tick->getTexture());
    // The verdict badge in the dress picture's lower-right corner, beside its centre.
    const engine::Image* picture = dress->getTexture()->getImage();
    ASSERT_NE(picture, nullptr);
    // Column 58, row 50, with rows counted from the top of the picture, unlike node space, where y
    // grows upward.
    const engine::Color4 badge = picture->getPixel(58, 50);
    EXPECT_GT(int(badge.r), int(badge.g) + 80) << "red, not green";
}

TEST_F(OutfitCheck, TheFailurePopupsMapButtonLeadsToTheMap) {
    ASSERT_NE(openCheck(2, Look()), nullptr);
    playToScan();
    bed.advance(6.3f + 0.8f);
    tapOn(find(popup(), "map"));
    bed.advance(0.6f);
    EXPECT_EQ(screen(), CURRENTSCENE::SCENE_MAP);
}

TEST_F(OutfitCheck, APassedChecksPopupTakesOneTapThenTheSecondFriendSpeaksAndTheNextButtonLeadsToTheGame) {
    // Three pieces of the room's theme are worn, just enough for the 60 that passes.
    ASSERT_NE(openCheck(2, Look().shoes(1).dress(2).hairAccessory(3)), nullptr);
    playToScan();
    bed.advance(6.3f + 2.0f + 0.6f);
    Node* success = popup();
    ASSERT_NE(success, nullptr);
    Node* start = find(success, "btn_start");
    bed.advance(0.6f);
    const size_t bursts = played("xiaochenggong.mp3");
    tapOn(start);
    tapOn(start);
    EXPECT_EQ(played("xiaochenggong.mp3"), bursts + 1);
    // The popup pops out 0.5 s after the tap, then the friend walks in for 1.0 s.
    bed.advance(1.0f);
    EXPECT_EQ(popup(), nullptr);
    Node* second = findTagged(find(ui(), "friend_root"), "friend", check->getsecond_friend());
    EXPECT_TRUE(second->isVisible());
    bed.advance(1.1f);
    Node* line2 = bubbleText(2);
    ASSERT_TRUE(line2->isVisible());
    EXPECT_EQ(played("dhk_kai.mp3"), 2u) << "line 1, then line 2";
    EXPECT_FALSE(ButtonLayer::getInstance()->getNextButton()->isVisible());

    bed.advance(typingSeconds(DuiHuaHelp::getInstance()->getFullText()));
    bed.tap({540, 200});
    bed.advance(0.6f);
    EXPECT_TRUE(ButtonLayer::getInstance()->getNextButton()->isVisible());
    EXPECT_FALSE(ButtonLayer::getInstance()->isNextBusy());
    tapOn(ButtonLayer::getInstance()->getNextButton());
    bed.advance(3.0f);
    EXPECT_EQ(screen(), CURRENTSCENE::SCENE_BUTTERFLY);
}

TEST_F(OutfitCheck, TheFriendsAreTheRoomsChildrenAndTwoDifferentOnesSpeak) {
    for (int room = 2; room <= 5; ++room) {
        ASSERT_NE(openCheck(room, Look()), nullptr);
        // The first speaker comes from friends 3 and 4, the second from 1 and 2. The pairs share
        // no number, so the same child can never speak twice.
        EXPECT_TRUE(check->getfirst_friend() == 3 || check->getfirst_friend() == 4);
        EXPECT_TRUE(check->getsecond_friend() == 1 || check->getsecond_friend() == 2);
        Node* friends = find(ui(), "friend_root");
        for (Node* child : friends->getChildren()) {
            EXPECT_GT(child->getContentSize().width, 100) << "room " << room << " friend " << child->getTag();
            EXPECT_FALSE(child->isVisible());
        }
        bed.advance(2.3f);
        EXPECT_TRUE(findTagged(friends, "friend", check->getfirst_friend())->isVisible());
        auto* line = dynamic_cast<engine::Text*>(bubbleText(1));
        bed.advance(4.0f);
        // The key's middle number is the room less one: room 2 reads "1_1_1" and room 5 reads
        // "1_4_1". The 4 s before this are enough for a line of 57 characters.
        EXPECT_EQ(line->getString(), LanguageManager::getInstance()->getInfo("1_" + std::to_string(room - 1) + "_1"));
    }
}
