// The grown-ups' gate before every way out of the game, on the pack's views with real touches
// against the demo catalogue: each way out asks the gate first and calls the platform only once
// a grown-up has tapped the digits named in words and held the button for three seconds; a
// wrong digit, the close button, a tap beside the panel and the back key let nothing out; taps
// by chance never pass it and always find their way back to the game; the gate goes with the
// view that asked; switched off, every way out calls out at once.
#include "services/kqapp/ServiceTestBed.h"

#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/UserDefault.h"
#include "engine/ui/Text.h"
#include "game/services/KQAppDiTuView.h"
#include "game/services/KQAppHomeView.h"
#include "game/services/KQAppTuiChuView.h"
#include "game/services/KQAppView.h"
#include "game/services/KQRateUsManager.h"
#include "game/services/LanguageManager.h"
#include "game/services/ParentalGate.h"
#include "game/services/PingFenManager.h"
#include "game/services/PingFenView.h"
#include "game/services/RateUsView.h"
#include "game/services/YinSiZhengCeShuPingView.h"
#include "game/stage/MainLayer.h"
#include "game/stage/SoundManager.h"
#include "game/state/GameRandom.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace partysalon;

using engine::Node;
using engine::Vec2;

namespace {

using testsupport::centreOf;

// The first slot of an app grid, which must have at least one child.
Node* firstSlot(Node* grid) { return grid->getChildren().at(0); }

// One way out of the game as the tests drive it: show() builds the view and returns the node to
// tap, and method is the platform call expected once the gate is passed. The view is handed back
// through a counted reference, so it can still be examined after it has left the scene.
struct WayOut {
    const char* name;
    // Puts the view on the scene, ready for touches; the node a finger taps to go out.
    std::function<Node*(testsupport::GameTestBed&, engine::RefPtr<Node>&)> show;
    // The platform's method that takes the child out.
    const char* method;
};

// The order matters, because several tests pick an entry by index: 0 is the home corner, 2 the
// exit popup, 3 the full list, 4 the rating popup, 5 the rate-us button and 6 the privacy button.
// New entries belong at the end.
const WayOut WAYS_OUT[] = {
    {"home corner's app",
     [](testsupport::GameTestBed& bed, engine::RefPtr<Node>& view) {
         auto* corner = KQAppHomeView::create();
         view = corner;
         bed.scene()->addChild(corner);
         // The corner's apps unfold only after a delay, so both the delay and the movement have to
         // pass before a slot is where the finger will go.
         bed.advance(KQAppHomeView::UNFOLD_DELAY + KQAppHomeView::UNFOLD_SECONDS);
         return firstSlot(corner->getUINode()->getChildByName("app"))->getChildByName("name");
     },
     "onOpenOther"},
    {"map badge's app",
     [](testsupport::GameTestBed& bed, engine::RefPtr<Node>& view) {
         auto* badge = KQAppDiTuView::create();
         view = badge;
         bed.scene()->addChild(badge);
         bed.frame();
         return firstSlot(badge->getUINode()->getChildByName("app"))->getChildByName("name");
     },
     "onOpenOther"},
    {"exit popup's app",
     [](testsupport::GameTestBed& bed, engine::RefPtr<Node>& view) {
         auto* popup = KQAppTuiChuView::create();
         view = popup;
         bed.scene()->addChild(popup);
         // The popup ignores taps while it slides in, hence the wait for the slide and a little
         // more.
         bed.advance(KQAppTuiChuView::SLIDE_SECONDS + 0.05f);
         Node* grid = popup->getUINode()->getChildByName(KQAppTuiChuView::FRAME)->getChildByName("app");
         return firstSlot(grid)->getChildByName("name");
     },
     "onOpenOther"},
    {"full list's app",
     [](testsupport::GameTestBed& bed, engine::RefPtr<Node>& view) {
         // The list is not added to the scene here as the other views are, because open() does
         // that itself.
         KQAppView* list = KQAppView::open();
         view = list;
         bed.advance(KQAppView::SLIDE_SECONDS + 0.05f);
         // The full list is nested: its "app" node holds rows, and each row has an "app" grid of
         // its own with the slots.
         Node* row = list->getUINode()->getChildByName("app")->getChildren().at(0);
         return firstSlot(row->getChildByName("app"))->getChildByName("name");
     },
     "onOpenOther"},
    {"rating popup's confirm",
     [](testsupport::GameTestBed& bed, engine::RefPtr<Node>& view) {
         auto* popup = PingFenView::create();
         view = popup;
         bed.scene()->addChild(popup);
         bed.frame();
         return popup->getUINode()->getChildByName("bg")->getChildByName("queren");
     },
     "onCommon"},
    {"rate-us button",
     [](testsupport::GameTestBed& bed, engine::RefPtr<Node>& view) {
         auto* button = RateUsView::create();
         view = button;
         bed.scene()->addChild(button);
         bed.frame();
         return button->getUINode()->getChildByName(RateUsView::BUTTON);
     },
     "onCommon"},
    {"privacy button",
     [](testsupport::GameTestBed& bed, engine::RefPtr<Node>& view) {
         auto* button = YinSiZhengCeShuPingView::create();
         view = button;
         bed.scene()->addChild(button);
         bed.frame();
         // There is a button for each language and only the current one is visible. Null if none
         // is, which tapWayOut() reports as a failure.
         for (Node* child : button->getUINode()->getChildByName(YinSiZhengCeShuPingView::BUTTONS)->getChildren())
             if (child->isVisible()) return child;
         return static_cast<Node*>(nullptr);
     },
     "onYinSiZhengCe"},
};

// The platform calls that count as leaving the game. The last one belongs to none of the ways
// above, so a stray call to it would still be noticed.
const char* const OUTSIDE_METHODS[] = {"onOpenOther", "onCommon", "onYinSiZhengCe", "sendEmailPrintScreen"};

// Fixture for the gate tests. tapWayOut() shows a view and taps its exit, and the other helpers
// then work the gate that this opened. They use gate() unchecked, so a test asserts that it is
// open before calling them.
class Gate : public testsupport::ServiceTest {
protected:
    void SetUp() override {
        ParentalGate::setEnabled(true);
        SoundManager::getInstance()->setSoundFlag(true);
        engine::FileUtils::getInstance()->addSearchPath("sound");
        // The rating manager is dropped before and after each test, so that an offer confirmed in
        // one test is not remembered by the manager in the next.
        PingFenManager::destroyInstance();
        GameRandom::seed(11);
        // The back key reaches the game through the main layer, as on a device.
        bed.scene()->addChild(MainLayer::getInstance());
        catalogueOf(8);
    }
    void TearDown() override {
        // The view is null if the test ended before its first tapWayOut().
        if (view) view->removeFromParent();
        PingFenManager::destroyInstance();
    }

    // The way out's view on the scene and the finger's tap on it.
    void tapWayOut(const WayOut& way) {
        // The view of the previous round goes first and the recorded calls are cleared, so that
        // within a loop each way out is counted from zero.
        if (view) view->removeFromParent();
        bed.platform().clear();
        Node* out = way.show(bed, view);
        // A failed assertion in a helper returns from the helper only, not from the test, which is
        // why the tests check gate() again after calling this.
        ASSERT_NE(out, nullptr);
        bed.tap(centreOf(out));
        bed.frame();
    }

    static ParentalGate* gate() { return ParentalGate::current(); }
    // Parts are found by name, and by tag where several share a name: a key's tag is its digit, a
    // word's tag its place in the row. Null if there is no such part.
    static Node* gatePart(const char* name, int tag = -1) {
        for (Node* child : gate()->getUINode()->getChildren())
            if (child->getName() == name && (tag < 0 || child->getTag() == tag)) return child;
        return nullptr;
    }
    void tapKey(int digit) { bed.tap(centreOf(gatePart(ParentalGate::KEY, digit))); }
    void tapTheAskedDigits() {
        // Copied before the first tap, because a tap can close the gate that owns the digits.
        const std::vector<int> asked = gate()->getAskedDigits();
        for (int digit : asked) tapKey(digit);
    }
    // A finger down on the hold button for `seconds`, then lifted.
    void holdFor(float seconds) {
        const Vec2 at = centreOf(gatePart(ParentalGate::HOLD));
        bed.touchDown(at);
        bed.advance(seconds);
        bed.touchUp(at);
        // One more frame after the finger is lifted lets the outcome of the hold take effect
        // before the test looks.
        bed.frame();
    }
    // Adds up the calls to all the outside methods, so a zero means that nothing went out by any
    // way, not just by the one under test.
    size_t outsideCalls() {
        size_t calls = 0;
        for (const char* method : OUTSIDE_METHODS) calls += bed.platform().callsTo(method).size();
        return calls;
    }

    // Keeps the view alive when it leaves the scene, so that a test can still ask whether it has a
    // parent.
    engine::RefPtr<Node> view;
};

TEST_F(Gate, EachWayOutAsksTheGateFirstAndCallsOutOnlyOnceTheDigitsAreTappedAndTheButtonHeld) {
    for (const WayOut& way : WAYS_OUT) {
        SCOPED_TRACE(way.name);
        tapWayOut(way);
        ASSERT_NE(gate(), nullptr) << "the tap opened the gate";
        EXPECT_EQ(outsideCalls(), 0u);
        // Long enough to pass if the button were awake: at three seconds to hold, this is 3.5.
        holdFor(ParentalGate::HOLD_SECONDS + 0.5f);
        EXPECT_EQ(outsideCalls(), 0u) << "the button sleeps until the digits are tapped";
        tapTheAskedDigits();
        EXPECT_EQ(outsideCalls(), 0u);
        // At three seconds to hold this is 2.8. The digits stay accepted after the short hold,
        // since the next one passes without tapping them again.
        holdFor(ParentalGate::HOLD_SECONDS - 0.2f);
        EXPECT_EQ(outsideCalls(), 0u) << "held too short";
        ASSERT_NE(gate(), nullptr);
        holdFor(ParentalGate::HOLD_SECONDS + 0.1f);
        EXPECT_EQ(gate(), nullptr);
        // One call of the expected method and one outside call in total: the right way was taken,
        // once, and no other along with it.
        EXPECT_EQ(bed.platform().callsTo(way.method).size(), 1u);
        EXPECT_EQ(outsideCalls(), 1u);
    }
}

// Held twice for two seconds is not held for three: the button starts again each time.
TEST_F(Gate, AFingerLiftedOrSlidOffTheButtonStartsTheHoldAgain) {
    tapWayOut(WAYS_OUT[0]);
    tapTheAskedDigits();
    // Two holds of two seconds make four together, more than the three required, so a button that
    // added them up would let the child out here.
    holdFor(2);
    holdFor(2);
    const Vec2 at = centreOf(gatePart(ParentalGate::HOLD));
    bed.touchDown(at);
    bed.advance(2);
    // The finger stays down for four seconds in all but is on the button only for the first two,
    // so the time after sliding off must not count.
    bed.touchMove(at + Vec2(0, 400));
    bed.advance(2);
    bed.touchUp(at + Vec2(0, 400));
    EXPECT_EQ(outsideCalls(), 0u);
    ASSERT_NE(gate(), nullptr) << "a grown-up may hold again";
    holdFor(ParentalGate::HOLD_SECONDS + 0.1f);
    EXPECT_EQ(outsideCalls(), 1u);
}

// One way of failing or leaving the gate; act() runs while the gate is open.
struct Refusal {
    const char* name;
    std::function<void()> act;
};

TEST_F(Gate, AWrongDigitTheCloseButtonATapBesideThePanelOrTheBackKeyCloseItAndNothingGoesOut) {
    // Makes an action that taps the given number of right digits and then a wrong one. The number
    // must be smaller than the count of asked digits, because the next asked digit is what the
    // wrong one is derived from.
    const auto wrongDigit = [this](int after) {
        return [this, after] {
            const std::vector<int> asked = gate()->getAskedDigits();
            for (int i = 0; i < after; ++i) tapKey(asked[size_t(i)]);
            // Gives a digit from 1 to 9 that is never the asked one: 3 becomes 4, and 9 wraps
            // round to 1.
            tapKey(asked[size_t(after)] % 9 + 1);
        };
    };
    const Refusal refusals[] = {
        {"a wrong first digit", wrongDigit(0)},
        {"a wrong third digit", wrongDigit(2)},
        {"a digit too many",
         [this] {
             tapTheAskedDigits();
             // The digits are complete by now, so one more key is a mistake even though it is one
             // of those asked for.
             tapKey(gate()->getAskedDigits().front());
         }},
        {"the close button", [this] { bed.tap(centreOf(gatePart(ParentalGate::CLOSE))); }},
        {"a tap beside the panel",
         [this] {
             // A point near the corner of the screen, clear of the panel.
             bed.tap({20, 20});
         }},
        {"the back key",
         [this] {
             // The digits are tapped first, so that the back key is tried on a gate that is one
             // hold away from opening.
             tapTheAskedDigits();
             bed.pressBack();
         }},
    };
    for (const WayOut& way : WAYS_OUT) {
        for (const Refusal& refusal : refusals) {
            SCOPED_TRACE(std::string(way.name) + ", " + refusal.name);
            tapWayOut(way);
            ASSERT_NE(gate(), nullptr);
            refusal.act();
            bed.frame();
            EXPECT_EQ(gate(), nullptr);
            // Longer than a full hold, so that a call which was merely delayed would still be
            // caught.
            bed.advance(ParentalGate::HOLD_SECONDS + 1);
            EXPECT_EQ(outsideCalls(), 0u);
            // Refusing closes the gate alone. For the back key this also means that the press is
            // used up by the gate and does not reach the view below.
            EXPECT_TRUE(view->getParent()) << "the view that asked stays";
        }
    }
}

// The monkey's kind of play: taps and presses of up to a second and a half, now and then a drag,
// most of them on the middle of one of the gate's parts (a key, a word, the button, the close
// button, the panel), the others anywhere on the screen.
TEST_F(Gate, TapsByChanceNeverPassItAndAlwaysFindTheirWayBackToTheGame) {
    // A fixed seed, so a failing round can be played again with the same taps.
    std::mt19937 chance(2024);
    std::uniform_real_distribution<float> unit(0, 1);
    // No press lasts longer than a second and a half, half of the hold required. Chance may hit
    // the right digits, but no single press can then complete the hold, and holds do not add up.
    std::uniform_real_distribution<float> press(0, 1.5f);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    constexpr int GATES = 300;
    constexpr int MOST_TAPS = 500;
    int keysTapped = 0;
    for (int round = 0; round < GATES; ++round) {
        // Goes through the seven ways out in turn, so that 300 rounds give each of them at least
        // 42 gates.
        tapWayOut(WAYS_OUT[size_t(round) % std::size(WAYS_OUT)]);
        ASSERT_NE(gate(), nullptr);
        // The panel itself and its named parts, collected afresh for each gate, since the nodes
        // belong to that gate. The loop below picks from them only while it is still open.
        std::vector<Node*> parts{gate()->getUINode()};
        for (Node* part : gate()->getUINode()->getChildren())
            if (!part->getName().empty()) parts.push_back(part);
        int taps = 0;
        for (; gate() && taps < MOST_TAPS; ++taps) {
            Vec2 at(unit(chance) * win.width, unit(chance) * win.height);
            // Two taps out of three aim at a part and the rest keep the random point, so that the
            // space beside the panel is hit as well.
            if (chance() % 3 != 0) {
                Node* part = parts[chance() % parts.size()];
                at = centreOf(part);
                if (part->getName() == ParentalGate::KEY) ++keysTapped;
            }
            bed.touchDown(at);
            bed.advance(press(chance));
            // One press in four drags sideways by up to half the screen's width either way, and
            // the finger is then lifted back at its starting point.
            if (chance() % 4 == 0) bed.touchMove(at + Vec2((unit(chance) - 0.5f) * win.width, 0));
            bed.touchUp(at);
        }
        // The loop ends either because the gate closed or because the taps ran out. Only the first
        // is accepted, so a gate that traps a child fails here.
        ASSERT_EQ(gate(), nullptr) << "still open after " << MOST_TAPS << " taps, gate " << round;
        ASSERT_EQ(outsideCalls(), 0u) << "gate " << round;
    }
    // Guards the test itself: if the keys were hardly ever hit, the rounds above would say little
    // about the digits.
    EXPECT_GT(keysTapped, GATES / 2) << "the keys were tried";
}

TEST_F(Gate, GoesWithTheViewThatAskedAndThenNothingGoesOut) {
    // Pairs an index into WAYS_OUT with the way its view leaves: the exit popup and the full list
    // by their own exit(), the home corner by plain removal. The casts rely on those indexes.
    const std::pair<size_t, std::function<void(Node*)>> leaving[] = {
        {2, [](Node* popup) { static_cast<KQAppTuiChuView*>(popup)->exit(); }},
        {3, [](Node* list) { static_cast<KQAppView*>(list)->exit(); }},
        {0, [](Node* corner) { corner->removeFromParent(); }},
    };
    for (const auto& [way, leave] : leaving) {
        SCOPED_TRACE(WAYS_OUT[way].name);
        tapWayOut(WAYS_OUT[way]);
        ASSERT_NE(gate(), nullptr);
        tapTheAskedDigits();
        const Vec2 at = centreOf(gatePart(ParentalGate::HOLD));
        // The finger is already holding when the view leaves, the latest moment at which the gate
        // could still open. The time that follows is longer than a full hold.
        bed.touchDown(at);
        leave(view.get());
        bed.advance(ParentalGate::HOLD_SECONDS + 1);
        bed.touchUp(at);
        EXPECT_EQ(gate(), nullptr);
        // Checks the scene as well as current(), so that a gate which was only forgotten but still
        // stood on the screen would be found.
        EXPECT_FALSE(bed.scene()->getChildByName(ParentalGate::NAME));
        EXPECT_EQ(outsideCalls(), 0u);
    }
}

// While it is open, the screen under it takes no finger: the exit popup's close stays shut.
TEST_F(Gate, TakesEveryTouchAndASecondAskWhileItIsOpenIsRefused) {
    tapWayOut(WAYS_OUT[2]);
    ASSERT_NE(gate(), nullptr);
    ParentalGate* first = gate();
    Node* frame = static_cast<KQAppTuiChuView*>(view.get())->getUINode()->getChildByName(KQAppTuiChuView::FRAME);
    bool askedAgain = false;
    // A second request must neither replace the open gate nor run its own action. It is dropped,
    // so the asker cannot count on being called later.
    ParentalGate::ask(static_cast<BaseView*>(view.get()), [&] { askedAgain = true; });
    EXPECT_EQ(gate(), first);
    EXPECT_FALSE(askedAgain);
    // The popup's close button lies under the gate, and its position is taken from the popup, so
    // this touch would close it if the gate let the touch through.
    const Vec2 close = centreOf(frame->getChildByName(KQAppTuiChuView::CLOSE));
    bed.touchDown(close, 1);
    bed.touchUp(close, 1);
    bed.advance(1);
    EXPECT_TRUE(view->getParent()) << "the popup did not hear the tap";
}

TEST_F(Gate, DeclinedAtTheGateTheRatingOfferStaysAndPassedItIsConfirmedAndGoes) {
    const WayOut& rating = WAYS_OUT[4];
    tapWayOut(rating);
    bed.tap(centreOf(gatePart(ParentalGate::CLOSE)));
    bed.advance(1);
    EXPECT_TRUE(view->getParent());
    // Nothing is stored on refusal, so the offer is not taken as answered.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey(PingFenManager::HAS_PINGFEN_KEY, false));

    // Taps the same popup again instead of calling tapWayOut(), which would build a new one and so
    // not show that the refused popup still works.
    bed.tap(
        centreOf(static_cast<PingFenView*>(view.get())->getUINode()->getChildByName("bg")->getChildByName("queren")));
    bed.frame();
    tapTheAskedDigits();
    holdFor(ParentalGate::HOLD_SECONDS + 0.1f);
    EXPECT_EQ(bed.platform().callsTo("onCommon").size(), 1u);
    // The answer is stored as soon as the gate is passed, while the popup itself is given another
    // second to go.
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey(PingFenManager::HAS_PINGFEN_KEY, false));
    bed.advance(1);
    EXPECT_FALSE(view->getParent()) << "confirmed, the popup goes as it always did";
}

TEST_F(Gate, PassedTheRateUsButtonStillReportsItsTap) {
    tapWayOut(WAYS_OUT[5]);
    tapTheAskedDigits();
    holdFor(ParentalGate::HOLD_SECONDS + 0.1f);
    // The report is sent besides the platform call. It is awaited at the service first and then
    // counted, so that a second one would be noticed.
    ASSERT_TRUE(serverHeard(KQRateUsManager::PATH, 1));
    EXPECT_EQ(requestsTo(KQRateUsManager::PATH), 1u);
}

TEST_F(Gate, SwitchedOffEveryWayOutCallsOutAtOnce) {
    // Undoes what SetUp() switched on, and has to come before the first tap, as the gate would
    // otherwise open.
    ParentalGate::setEnabled(false);
    for (const WayOut& way : WAYS_OUT) {
        SCOPED_TRACE(way.name);
        tapWayOut(way);
        EXPECT_EQ(gate(), nullptr);
        EXPECT_EQ(bed.platform().callsTo(way.method).size(), 1u);
    }
}

// The words name the digits to tap, in the game's language, and fit their boxes uncut in each of
// the thirteen.
TEST_F(Gate, NamesTheDigitsInWordsOfTheGamesLanguageThatFitTheirBoxes) {
    for (int language = int(LanguageManager::FIRST_LANGUAGE); language <= int(LanguageManager::LAST_LANGUAGE);
         ++language) {
        SCOPED_TRACE(language);
        LanguageManager::getInstance()->setCurrentLanguage(LANGUAGE_TYPE(language));
        std::set<std::string> words;
        std::set<int> digitsShown;
        // A gate asks for only a few random digits, so new ones are opened until all nine have
        // been seen. The limit of fifty keeps a digit that never comes from turning this into an
        // endless loop; the count after it then fails.
        for (int round = 0; digitsShown.size() < 9 && round < 50; ++round) {
            tapWayOut(WAYS_OUT[6]);
            ASSERT_NE(gate(), nullptr);
            for (int i = 0; i < ParentalGate::ASKED_DIGITS; ++i) {
                const int digit = gate()->getAskedDigits()[size_t(i)];
                // A word's tag is its place in the row, starting at 0, and not the digit it names.
                // That ties the word at place i to the asked digit at place i.
                const auto* word = dynamic_cast<engine::Text*>(gatePart(ParentalGate::WORD, i));
                ASSERT_NE(word, nullptr);
                EXPECT_EQ(
                    word->getString(),
                    LanguageManager::getInstance()->getInfo(ParentalGate::DIGIT_TEXT_PREFIX + std::to_string(digit)));
                EXPECT_FALSE(word->isCut()) << word->getString();
                words.insert(word->getString());
                digitsShown.insert(digit);
            }
            // Goes over all the texts directly on the gate and not just the words, since the
            // others are translated or sized too.
            for (Node* child : gate()->getUINode()->getChildren())
                if (auto* text = dynamic_cast<engine::Text*>(child)) {
                    EXPECT_FALSE(text->isCut()) << text->getString();
                }
            // Closes the gate before the next round, because an open one would take the tap meant
            // for the button.
            gate()->cancel();
        }
        EXPECT_EQ(digitsShown.size(), 9u);
        // Nine words for nine digits: had a translation used the same word twice, the child could
        // not tell which key was meant.
        EXPECT_EQ(words.size(), 9u) << "nine different words";
    }
}

} // namespace
