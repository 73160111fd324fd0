// The speech bubbles' typewriter on a bubble of the pack: one character every 1/15 s, never
// half a UTF-8 character, the line done two ticks after its last character; the skip button
// closes a line while it is typed, any tap closes it once typed, and the caller hears of each
// closed line once.
#include "levels/party/PartyTestBed.h"

#include "game/stage/MainLayer.h"
#include "game/framework/BaseView.h"
#include "game/levels/DuiHuaBubbles.h"
#include "game/levels/DuiHuaHelp.h"
#include "game/services/LanguageManager.h"

#include "engine/layout/LayoutReader.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

using namespace partysalon;

using engine::Node;
using partytest::PartyTest;

namespace {

// Four frames of 1/60 s, which lets a test stop one frame short of a tick.
constexpr float TICK = 1.0f / 15;

// A screen holding the check's bubbles, which closes lines on touch-down and notes what it
// hears.
class BubbleScreen : public BaseView {
public:
    static BubbleScreen* create() { return engine::createAutoreleased<BubbleScreen>(); }
    // The layout is registered as the UI node as well as added, because both the touch handler and
    // the fixture look up the bubbles through getUINode().
    void onRun() override {
        Node* layout = engine::LayoutReader::createNode("w_csb/w_check_dressup.csb");
        setUINode(layout);
        addChild(layout);
    }
    // Claims the touch just when closeOnTouch reports true. The function passed in runs later,
    // when the line's closing step comes, and records the tag of the closed text.
    bool onTouchBegan(engine::Touch* touch, engine::Event*) override {
        return DuiHuaBubbles::closeOnTouch(getUINode(), touch->getLocation(), this,
                                           [this](Node* text) { closedLines.push_back(text->getTag()); });
    }
    using BaseView::callback;
    // Overriding one overload would hide the base's others, hence the using-declaration above.
    void callback(const std::string& message) override { messages.push_back(message); }

    std::vector<int> closedLines;
    std::vector<std::string> messages;
};

class Typewriter : public PartyTest {
protected:
    // The main layer is emptied first so that this screen is its one child. A failed assertion
    // here is fatal, so the test body does not run with a null text.
    void SetUp() override {
        PartyTest::SetUp();
        screen = BubbleScreen::create();
        MainLayer::getInstance()->removeAllChildren();
        MainLayer::getInstance()->addUINode(screen);
        text = dynamic_cast<engine::Text*>(findTagged(find(screen->getUINode(), "dhk_root"), "text", 1));
        ASSERT_NE(text, nullptr);
    }
    // Starts the typewriter directly, without opening a bubble. It takes the line from the text
    // node and blanks it, so the string must be set before onRun.
    void type(const std::string& line) {
        text->setString(line);
        DuiHuaHelp::getInstance()->onRun(text, true);
    }
    Node* skip() { return find(screen->getUINode(), DuiHuaHelp::SKIP_NAME); }

    // Opens a line by way of the bubbles, as the closing tests need. The 1 is the tag of the text
    // the fixture holds, and the number expected in closedLines.
    void openLine() {
        DuiHuaBubbles::showDialog(screen->getUINode(), 1, [](int, int) { return std::string("0_6_4"); });
    }

    BubbleScreen* screen = nullptr;
    engine::Text* text = nullptr;
};

} // namespace

TEST_F(Typewriter, ThreeCharactersShowOneATickAndTheLineIsDoneAtTheFifthTick) {
    type("abc");
    EXPECT_EQ(text->getString(), "");
    EXPECT_EQ(text->getOpacity(), DuiHuaHelp::BUSY_OPACITY);
    // Entry n is what shows after tick n, entry 0 being the blank before the first. Tick 4 adds
    // nothing, and tick 5 ends the line.
    const std::vector<std::string> shown = {"", "a", "ab", "abc", "abc"};
    for (int tick = 1; tick <= 4; ++tick) {
        // Three of the tick's four frames: the text must still be the previous entry, and the
        // single frame after it brings the change.
        bed.advance(TICK - 1.0f / 60);
        EXPECT_EQ(text->getString(), shown[size_t(tick - 1)]) << "just before tick " << tick;
        bed.frame();
        EXPECT_EQ(text->getString(), shown[size_t(tick)]) << "at tick " << tick;
        EXPECT_EQ(text->getOpacity(), DuiHuaHelp::BUSY_OPACITY);
    }
    EXPECT_TRUE(screen->messages.empty());
    bed.advance(TICK);
    EXPECT_EQ(text->getOpacity(), DuiHuaHelp::READY_OPACITY);
    EXPECT_EQ(screen->messages, std::vector<std::string>{DuiHuaHelp::LINE_TYPED_MESSAGE});
    bed.advance(1.0f);
    EXPECT_EQ(screen->messages.size(), 1u) << "the typing stops";
}

TEST_F(Typewriter, EveryCharacterShowsWholeAndAStrayByteIsOneCharacterOfItsOwn) {
    struct Line {
        const char* what;
        std::vector<std::string> characters;
    };
    // A lead byte that lacks its continuation bytes counts as one character together with those it
    // did get: E4 B8 before "b" is one, and F0 straight before "é" is one by itself. The byte that
    // breaks the sequence starts the next character.
    const Line lines[] = {
        {"one of each length", {"é", "中", "😀", "!", "ß"}},
        {"stray continuation byte before a three-byte character", {"a", "\x80", "中", "b"}},
        {"invalid lead byte", {"\xFF", "é", "中"}},
        {"three-byte character cut short", {"\xE4\xB8", "b", "中"}},
        {"four-byte lead before a two-byte character", {"\xF0", "é", "x"}},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.what);
        std::string whole;
        for (const std::string& character : line.characters) whole += character;
        type(whole);
        // Counts characters, not bytes: the first line has 5 characters in 12 bytes.
        EXPECT_EQ(DuiHuaHelp::getInstance()->getCharCount(), int(line.characters.size()));
        std::string shown;
        for (const std::string& character : line.characters) {
            shown += character;
            bed.advance(TICK);
            EXPECT_EQ(text->getString(), shown);
        }
        // The line is done two ticks after its last character; the third is slack. The next line
        // reuses the same text node.
        bed.advance(3 * TICK);
        EXPECT_EQ(text->getOpacity(), DuiHuaHelp::READY_OPACITY);
    }
}

TEST_F(Typewriter, ATapAwayFromTheSkipButtonWhileTypingDoesNothing) {
    openLine();
    bed.advance(1.2f);
    ASSERT_EQ(text->getOpacity(), DuiHuaHelp::BUSY_OPACITY) << "still typing";
    bed.touchDown({540, 200});
    bed.touchUp({540, 200});
    // Longer than the half second a closing step takes, so a close begun by the tap would have
    // shown up by now.
    bed.advance(0.6f);
    EXPECT_TRUE(screen->closedLines.empty());
    EXPECT_EQ(played("dhk_guan.mp3"), 0u);
}

TEST_F(Typewriter, TheSkipButtonClosesTheLineAtOnceAndLeavesItHalfTyped) {
    openLine();
    bed.advance(1.2f);
    const std::string halfTyped = text->getString();
    ASSERT_FALSE(halfTyped.empty());
    tapOn(skip());
    // Time for 15 more ticks, enough for a typewriter still running to change the text, and for
    // the closing step to arrive.
    bed.advance(1.0f);
    EXPECT_EQ(text->getString(), halfTyped) << "no more typing after the tap";
    EXPECT_EQ(skip()->getOpacity(), DuiHuaHelp::BUSY_OPACITY);
    EXPECT_FLOAT_EQ(skip()->getScaleX(), 0);
    EXPECT_EQ(screen->closedLines, std::vector<int>{1});
}

TEST_F(Typewriter, OnceTypedAnyTapClosesTheLineAndItsStepComesOnceHalfASecondLater) {
    openLine();
    // Time for 90 ticks; the assertion below confirms that the line has finished, since before
    // that a tap here would do nothing.
    bed.advance(6.0f);
    ASSERT_EQ(text->getOpacity(), DuiHuaHelp::READY_OPACITY);
    bed.tap({100, 1800});
    EXPECT_EQ(played("dhk_guan.mp3"), 1u);
    // Together with the 0.1 s below this brackets the half second: nothing at 0.45 s, the step by
    // 0.55 s.
    bed.advance(0.45f);
    EXPECT_TRUE(screen->closedLines.empty());
    bed.advance(0.1f);
    EXPECT_EQ(screen->closedLines, std::vector<int>{1});
    // Neither a tap elsewhere nor one on the skip button may close the line again, so the sound
    // and the step both stay at one.
    bed.tap({100, 1800});
    bed.tap(centreOf(skip()));
    bed.advance(1.0f);
    EXPECT_EQ(screen->closedLines, std::vector<int>{1});
    EXPECT_EQ(played("dhk_guan.mp3"), 1u);
}
