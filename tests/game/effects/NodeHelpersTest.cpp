/*
 * Checks helpers that find nodes by name, shuffle vectors and show a short floating text. The
 * searches run on a small hand-built tree and the shuffle on seeded draws, so both have exact
 * expected results. The tip tests write their own layout and word list first, then let GameHelper
 * build the tip on the layer and follow it through simulated time. They reuse the name search to
 * reach the label inside the tip.
 */
#include "EffectsTestBed.h"

#include "game/effects/GameHelper.h"
#include "game/services/LanguageManager.h"

#include "engine/ui/Text.h"
#include "game/state/GameRandom.h"

#include <cstdlib>

using namespace partysalon;

using effectstest::EffectsTest;
using engine::Node;

namespace {

// Returns the new child so that calls can be nested to build a branch: named(named(x, "b"),
// "target") hangs target below b. Without a tag argument the node carries INVALID_TAG.
Node* named(Node* parent, const std::string& name, int tag = Node::INVALID_TAG) {
    Node* node = Node::create();
    node->setName(name);
    node->setTag(tag);
    parent->addChild(node);
    return node;
}

} // namespace

TEST(NodeSearch, DirectChildrenFirstThenEachSubtreeInChildOrder) {
    // root ─┬─ x ─┬─ a#1
    //       │     └─ b ── target      (first child's subtree)
    //       ├─ a#2                     (direct child)
    //       └─ y ── target             (later subtree)
    engine::RefPtr<Node> root(Node::create());
    root->setName("root");
    Node* x = named(root.get(), "x");
    Node* deepA = named(x, "a", 1);
    Node* deepTarget = named(named(x, "b"), "target");
    Node* directA = named(root.get(), "a", 2);
    named(named(root.get(), "y"), "target");

    // A plain depth-first walk would meet a#1 below x first. The direct child wins because one
    // level is compared completely before the search goes down.
    EXPECT_EQ(GameHelper::getChildFromNodeByName(root.get(), "a"), directA);
    // No direct child matches, so the subtrees are tried in child order: x yields its target
    // through b, and the one below y is not reached.
    EXPECT_EQ(GameHelper::getChildFromNodeByName(root.get(), "target"), deepTarget);
    EXPECT_EQ(GameHelper::getChildFromNodeByName(root.get(), "root"), nullptr) << "the node itself is never compared";
    EXPECT_EQ(GameHelper::getChildFromNodeByName(root.get(), "missing"), nullptr);
    EXPECT_EQ(GameHelper::getChildFromNodeByName(nullptr, "a"), nullptr);

    EXPECT_EQ(GameHelper::getChildFromNodeByNameAndTag(root.get(), "a", 1), deepA) << "a#2 matches the name only";
    EXPECT_EQ(GameHelper::getChildFromNodeByNameAndTag(root.get(), "a", 2), directA);
    // Both targets were built without a tag, so INVALID_TAG matches them and the order of the
    // search decides again.
    EXPECT_EQ(GameHelper::getChildFromNodeByNameAndTag(root.get(), "target", Node::INVALID_TAG), deepTarget);
    EXPECT_EQ(GameHelper::getChildFromNodeByNameAndTag(root.get(), "a", 3), nullptr);
}

TEST(Shuffle, SwapsEachIndexWithADrawOverTheWholeVectorAndDrawsOncePerElement) {
    struct Case {
        long seed;
        std::vector<int> in, out;
        long nextDraw; // what lrand48 answers after the shuffle
    };
    // The first draws after GameRandom::seed(7): 572184555, 1464659504, …; the sixth is 639032794.
    const Case cases[] = {
        {7, {}, {}, 572184555},
        {7, {9}, {9}, 1464659504},
        {7, {0, 1, 2, 3, 4}, {0, 1, 3, 4, 2}, 639032794},
        {42, {10, 20, 30, 40, 50, 60, 70, 80}, {80, 50, 30, 20, 60, 10, 40, 70}, 1483508427},
    };
    for (const Case& c : cases) {
        GameRandom::seed(c.seed);
        EXPECT_EQ(GameHelper::chaos_vector<int>(c.in), c.out) << c.in.size() << " elements";
        // Pins the number of draws: one more or fewer would shift everything that later reads the
        // same random sequence.
        EXPECT_EQ(GameRandom::next(), c.nextDraw) << c.in.size() << " elements";
    }
}

// Supplies the two files a tip needs, a layout with its animation and a word list with the entry
// 0_6_4, and then selects the language that uses the list. The label starts as "?", so reading the
// translated text proves it was replaced.
class TipTextTest : public EffectsTest {
protected:
    TipTextTest() {
        // The label sits below the root, and the animation fades it in over 60 frames.
        content.text("game_ui/csb/tishi_text_anim.csb", R"({"format": 1,
            "root": {"name": "tishi_text_anim", "children": [{"name": "box", "children": [
                {"kind": "text", "name": "tishi", "text": "?"}]}]},
            "timeline": {"animations": [{"name": "anim", "start": 0, "end": 60}],
                "tracks": [{"node": "box/tishi", "property": "opacity",
                            "keyframes": [{"frame": 0, "value": 0}, {"frame": 60, "value": 255}]}]}})");
        content.text("language/language_yingyu.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><dict>"
                     "<key>id</key><string>0_6_4</string><key>info</key><string>Try again!</string>"
                     "</dict></array></plist>\n");
        LanguageManager::getInstance()->setCurrentLanguage(LANGUAGE_TYPE::LANGUAGE_ENGLISH);
    }
    // Finds tips by the name of the layout's root node, so the name in the JSON above and this one
    // must stay equal.
    static std::vector<Node*> tips() { return layerChildrenNamed("tishi_text_anim"); }
    // Gives null when the label is missing or is not a text, which is why the test asserts on it
    // before reading the string.
    static engine::Text* label(Node* tip) {
        return dynamic_cast<engine::Text*>(GameHelper::getChildFromNodeByName(tip, "tishi"));
    }
};

TEST_F(TipTextTest, EachTipFloatsAtTheCentreAtHalfSpeedAndLeavesOneAndAHalfSecondsAfterItsStart) {
    GameHelper::add_tishi_text("0_6_4");
    bed.advance(0.5f);
    GameHelper::add_tishi_text("0_6_4");
    ASSERT_EQ(tips().size(), 2u);
    // Holds a reference of its own, because the parent is still read after the tip has been
    // removed from the layer.
    engine::RefPtr<Node> first(tips()[0]);
    EXPECT_FLOAT_EQ(first->getPositionX(), 540);
    EXPECT_FLOAT_EQ(first->getPositionY(), 960);
    EXPECT_FLOAT_EQ(first->getScale(), smallScale());
    ASSERT_NE(label(first.get()), nullptr);
    EXPECT_EQ(label(first.get())->getString(), "Try again!");

    bed.advance(0.5f); // 1.0 s: half the 60 frames at half speed
    // One second at half speed reaches frame 30 of 60, so the opacity is about 255 / 2. The
    // tolerance of 10 allows for a frame or two.
    EXPECT_NEAR(label(first.get())->getOpacity(), 127, 10);

    bed.advance(0.55f); // 1.55 s
    EXPECT_EQ(first->getParent(), nullptr);
    // The second tip started at 0.5 s and is due to leave at 2.0 s, so at 1.55 s it must outlive
    // the first: each tip keeps its own time.
    EXPECT_EQ(tips().size(), 1u);
    bed.advance(0.5f); // 2.05 s
    EXPECT_TRUE(tips().empty());
}
