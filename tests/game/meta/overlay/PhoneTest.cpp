// The invitation phone on the map: silent below ten stars (a tap explains why), ringing with the
// parties in order and then at random, the invitation it brings, declining and accepting it.
#include "OverlayTestBed.h"

#include "game/meta/QIRAGAMEBriefMethodView.h"
#include "game/meta/QIRAGAMEMessageView.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

#include <set>

using namespace partysalon;

using engine::Node;
using overlaytest::centreOf;
using overlaytest::childrenOf;
using overlaytest::find;
using overlaytest::OverlayTest;

namespace {

// Plays the phone's whole course on the map: the wait, the ring, the tap, the invitation and its
// two ways out. An invitation is looked up under the stub screen and a notice under the overlay,
// so the two cannot be mixed up. The helpers build on each other: answer needs a balance of at
// least ten and leaves a settled invitation, which decline and invitationPart rely on. The steps
// of time are chosen to fall just before or just after a moment that matters, so a change to a
// delay in the game shows up here.
class Phone : public OverlayTest {
protected:
    Node* phone() const { return part("shouji"); }
    Node* badge() const { return part("had_xinxi"); }
    // Takes the last match among the screen's children, or null when there is none, which the
    // tests use to tell that an invitation has closed.
    QIRAGAMEMessageView* invitation() const {
        const auto found = childrenOf<QIRAGAMEMessageView>(screen);
        return found.empty() ? nullptr : found.back();
    }
    QIRAGAMEBriefMethodView* notice() const {
        const auto found = childrenOf<QIRAGAMEBriefMethodView>(overlay);
        return found.empty() ? nullptr : found.back();
    }
    // Needs an open invitation, as the result of invitation() is used without a null check.
    Node* invitationPart(const std::string& name) const { return find(invitation()->getUINode(), name); }

    // Waits for the ring, answers it and lets the invitation settle.
    void answer() {
        // The ring comes about 0.75 s after arrival, so 0.8 s just passes it.
        bed.advance(0.8f);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_GE(overlay->getInvitedParty(), 1);
        bed.tap(centreOf(phone()));
        ASSERT_NE(invitation(), nullptr);
        // The invitation ignores its buttons until it has settled; 0.2 s is too short for that.
        bed.advance(0.6f);
    }
    void decline() {
        bed.tap(centreOf(invitationPart("close")));
        bed.advance(0.6f);
    }
};

} // namespace

TEST_F(Phone, WithNineStarsItStaysSilentAndATapExplainsThatStarsAreMissing) {
    openOverlay(CURRENTSCENE::SCENE_MAP, 9);
    EXPECT_FALSE(badge()->isVisible());
    // Twice the usual delay before a ring, so a late one would be caught too.
    bed.advance(1.5f);
    EXPECT_EQ(overlay->getInvitedParty(), 0);
    EXPECT_EQ(timesPlayed("Lumavale/laidian.mp3"), 0);

    bed.tap(centreOf(phone()));
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(dynamic_cast<engine::Text*>(find(notice()->getUINode(), "text"))->getString(), "en:0_0");
    // The list can be compared whole because openOverlay clears the audio record after building
    // the overlay.
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"click_btn.mp3", "tanchukuang.mp3"}));
    EXPECT_EQ(screen->touches, 0);
    EXPECT_EQ(invitation(), nullptr);
}

TEST_F(Phone, WithTenStarsItRingsThreeQuartersOfASecondAfterArrival) {
    openOverlay(CURRENTSCENE::SCENE_MAP, 10);
    EXPECT_TRUE(badge()->isVisible());
    EXPECT_EQ(badge()->getOpacity(), 255);
    bed.advance(0.7f);
    EXPECT_EQ(timesPlayed("Lumavale/laidian.mp3"), 0);
    EXPECT_EQ(overlay->getInvitedParty(), 0);
    // The steps add up to 0.8 s, so the ring is pinned between 0.7 and 0.8 s.
    bed.advance(0.1f);
    EXPECT_EQ(timesPlayed("Lumavale/laidian.mp3"), 1);
    EXPECT_EQ(overlay->getInvitedParty(), 1);
    // The party is stored when the phone rings, not when it is answered; clearing last_message
    // before the ring is therefore not enough if the ring still follows.
    EXPECT_EQ(DataManager::getInstance()->getlast_message(), 1);
    EXPECT_EQ(DataManager::getInstance()->get_message_index(), 1);
    bed.advance(0.25f);
    EXPECT_NE(phone()->getRotation(), 0) << "it shakes";
}

TEST_F(Phone, ATapBeforeTheRingDoesNotClaimThatStarsAreMissing) {
    openOverlay(CURRENTSCENE::SCENE_MAP, 10);
    bed.advance(0.3f);
    bed.tap(centreOf(phone()));
    EXPECT_EQ(notice(), nullptr);
    EXPECT_EQ(invitation(), nullptr);
    EXPECT_EQ(screen->touches, 0);
    bed.advance(0.5f);
    EXPECT_EQ(overlay->getInvitedParty(), 1) << "it still rings";
}

TEST_F(Phone, AnOverlaySwitchedOffByTheScreenDoesNotRingSoAChosenSalonVisitStaysOne) {
    openOverlay(CURRENTSCENE::SCENE_MAP, 10);
    bed.advance(0.3f);
    // The child picked the salon before the ring: the map clears the party, takes the overlay's
    // touches and goes on.
    DataManager::getInstance()->setlast_message(0);
    overlay->clearEvent(true);
    // That makes 1.3 s since arrival, well past the ring. A ring would have put party 1 back into
    // last_message.
    bed.advance(1.0f);
    EXPECT_EQ(overlay->getInvitedParty(), 0);
    EXPECT_EQ(DataManager::getInstance()->getlast_message(), 0);
    EXPECT_EQ(timesPlayed("Lumavale/laidian.mp3"), 0);
}

TEST_F(Phone, AnsweringBringsTheInvitationOfThatPartyOntoTheScreen) {
    openOverlay(CURRENTSCENE::SCENE_MAP, 10);
    answer();
    // Answering uses up the pending call, while last_message keeps the party for the visit.
    EXPECT_EQ(overlay->getInvitedParty(), 0);
    EXPECT_FALSE(overlay->getTouchAllowed());
    DataManager* data = DataManager::getInstance();
    EXPECT_EQ(data->getlast_message(), 1);
    const int type = data->getmessage_type();
    EXPECT_TRUE(type == 1 || type == 2) << type;
    EXPECT_EQ(invitation()->getParty(), 1);
    // The type is drawn as 1 or 2, so the expected id is built from the stored value: type 2 gives
    // "en:0_1_2".
    EXPECT_EQ(dynamic_cast<engine::Text*>(invitationPart("text"))->getString(), "en:0_1_" + std::to_string(type));
    // The pictures are tagged by party number, and just the one of the inviting party may show.
    for (Node* picture : invitationPart("bg_root")->getChildren())
        EXPECT_EQ(picture->isVisible(), picture->getTag() == 1) << "friend " << picture->getTag();
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(invitationPart("enter"))->getFileName(), "w_ditu/w_texie_2.png");
    EXPECT_NE(invitation()->getChildByName("grayLayer"), nullptr);
    EXPECT_EQ(phone()->getOpacity(), 0);
    EXPECT_EQ(phone()->getRotation(), 0);
}

TEST_F(Phone, InvitationsComeInPartyOrderThenAtRandomAndDecliningClearsTheChoice) {
    openOverlay(CURRENTSCENE::SCENE_MAP, 10);
    std::vector<int> parties;
    // Declining costs nothing, so the balance stays at ten and the phone rings again in each
    // round.
    for (int call = 0; call < 10; ++call) {
        answer();
        parties.push_back(invitation()->getParty());
        decline();
        EXPECT_EQ(DataManager::getInstance()->getlast_message(), 0);
        EXPECT_EQ(invitation(), nullptr) << "closed";
        EXPECT_EQ(DataManager::getInstance()->getstar_count(), 10);
    }
    EXPECT_EQ(std::vector<int>(parties.begin(), parties.begin() + 4), (std::vector<int>{1, 2, 3, 4}));
    // Six calls remain after the first four. As a set they must hold at least two different
    // parties, which rules out a phone stuck on one; launchWithoutScreen seeds GameRandom
    // beforehand.
    const std::set<int> later(parties.begin() + 4, parties.end());
    EXPECT_GT(later.size(), 1u) << "random after the fourth";
    for (int party : later) EXPECT_TRUE(party >= 1 && party <= 4) << party;
}

TEST_F(Phone, AcceptingPaysTenStarsAndStartsTheSalonVisitOnceTheStarsHaveFlown) {
    openOverlay(CURRENTSCENE::SCENE_MAP, 10);
    answer();
    const engine::Vec2 enter = centreOf(invitationPart("enter"));
    bed.tap(enter);
    // The second tap falls while the stars are flying and must not pay again.
    bed.tap(enter);
    EXPECT_EQ(DataManager::getInstance()->getstar_count(), 0) << "paid once";
    // savedStars gives -1 for a key never written, so 0 shows that the payment reached the store.
    EXPECT_EQ(savedStars(), 0);
    // The change must fall between 2.2 and 2.35 s. That fits the time remove_star returns for ten
    // stars, 0.5 + 9 * 0.2 = 2.3 s.
    bed.advance(2.2f);
    EXPECT_EQ(ScreenManager::getInstance()->curScene(), CURRENTSCENE::SCENE_MAP);
    bed.advance(0.15f);
    EXPECT_EQ(ScreenManager::getInstance()->curScene(), CURRENTSCENE::SCENE_HUAZHUANG);
    EXPECT_NE(EffectLayer::getInstance()->getChildByName("loading"), nullptr) << "behind the curtain";
    EXPECT_EQ(DataManager::getInstance()->getlast_message(), 1) << "the party of the visit";
}

TEST_F(Phone, TheInvitationHoldsEveryTouchButAnswersOnlyOnceSettled) {
    openOverlay(CURRENTSCENE::SCENE_MAP, 10);
    bed.advance(0.8f);
    bed.tap(centreOf(phone()));
    // Still short of the 0.6 s that answer() waits, so the tap on "close" has to be swallowed
    // without effect.
    bed.advance(0.2f);
    bed.tap(centreOf(invitationPart("close")));
    EXPECT_NE(invitation(), nullptr);
    EXPECT_EQ(DataManager::getInstance()->getlast_message(), 1);
    bed.tap(engine::Vec2(50, 50));
    EXPECT_EQ(screen->touches, 0);
}

TEST_F(Phone, InChineseTheEnterButtonShowsItsChineseLettering) {
    // Comes before openOverlay because that call launches the game, and the launch has to take
    // place under the new language.
    setDeviceLanguage("zh-CN");
    openOverlay(CURRENTSCENE::SCENE_MAP, 10);
    answer();
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(invitationPart("enter"))->getFileName(), "w_ditu/w_texie_2_ZH.png");
    // Only the start of the text is compared, since the type at its end is drawn at random.
    EXPECT_EQ(dynamic_cast<engine::Text*>(invitationPart("text"))->getString().rfind("zh:0_1_", 0), 0u);
}

TEST_F(Phone, TheNoticeClosesOnATouchOnlyOnceItHasSettled) {
    openOverlay(CURRENTSCENE::SCENE_MAP, 3);
    bed.tap(centreOf(phone()));
    ASSERT_NE(notice(), nullptr);
    bed.advance(0.3f);
    bed.tap(engine::Vec2(100, 100));
    EXPECT_NE(notice(), nullptr);
    bed.advance(0.3f);
    // Drops the sounds of the tap and of the opening, leaving the closing sound alone in the
    // record.
    bed.audio().clear();
    bed.tap(engine::Vec2(100, 100));
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"tanjinkuang.mp3"});
    bed.advance(0.6f);
    EXPECT_EQ(notice(), nullptr);
    EXPECT_EQ(screen->touches, 0);
}
