/*
 * Builds small node trees under the test bed's scene and checks what the scene queries answer
 * about them: which node matches a name and tag, where it lies on the screen, how the tree reads
 * as JSON, and what fails to fit. A tree is put together first, through the fixture's `add` or a
 * local helper, and then queried; several tests change visibility or the banner values and query
 * again. Positions are relative to the parent, so the world rectangle of a nested node is the sum
 * of the offsets above it, and the expected results rest on that arithmetic.
 */
#include "desktop/SceneQuery.h"

#include "support/HeadlessFixture.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>
#include "engine/base/RapidJson.h"

#include <map>

using namespace desktop;
using engine::Node;

namespace {

// Stand-ins that `fit` knows by their class names, as it knows the game's.
class ButtonLayer : public Node {};
class TrophyView : public Node {};

class SceneQuery : public testsupport::HeadlessTest {
protected:
    // Attaches a plain node whose position is `area.origin` in the parent's space, not on the
    // screen. Siblings with the same `z` are drawn in the order they were added, so the order of
    // calls in a test matters wherever nodes overlap.
    Node* add(Node* parent, const std::string& name, int tag, engine::Rect area, int z = 0) {
        Node* node = Node::create();
        node->setName(name);
        node->setTag(tag);
        node->setPosition(area.origin);
        node->setContentSize(area.size);
        parent->addChild(node, z);
        return node;
    }
};

TEST_F(SceneQuery, FindsTheTopMostNodeThatIsVisibleWithAllItsAncestors) {
    Node* scene = bed.scene();
    Node* below = add(scene, "button", 1, {0, 0, 10, 10});
    // At z 5 this group is drawn above `below`, so its button would win the search if the hidden
    // parent were ignored.
    Node* hiddenGroup = add(scene, "group", -1, {0, 0, 100, 100}, 5);
    add(hiddenGroup, "button", 1, {0, 0, 10, 10});
    hiddenGroup->setVisible(false);
    Node* otherTag = add(scene, "button", 2, {0, 0, 10, 10}, 9);

    EXPECT_EQ(findTopMostVisible(scene, {"button", 1}), below) << "the one above is under a hidden parent";
    EXPECT_EQ(findTopMostVisible(scene, {"button", std::nullopt}), otherTag) << "any tag: the one drawn last";
    hiddenGroup->setVisible(true);
    // The same query now has a different answer: both buttons with tag 1 are visible, and the one
    // whose group stands at z 5 is drawn above the one at z 0.
    EXPECT_EQ(findTopMostVisible(scene, {"button", 1}), hiddenGroup->getChildren()[0]);
    EXPECT_EQ(findTopMostVisible(scene, {"button", 3}), nullptr);
    otherTag->setVisible(false);
    // With the z 9 button hidden, the search for any tag falls back to the next one down, at z 5.
    EXPECT_EQ(findTopMostVisible(scene, {"button", std::nullopt}), hiddenGroup->getChildren()[0]);
}

TEST_F(SceneQuery, ANodeIsVisibleHiddenOrAbsent) {
    Node* scene = bed.scene();
    Node* group = add(scene, "group", -1, {0, 0, 100, 100});
    add(group, "star", 1, {0, 0, 10, 10});
    Node* hiddenStar = add(scene, "star", 2, {0, 0, 10, 10});
    hiddenStar->setVisible(false);
    // A second node with the same name and tag, but hidden. `star:1` must still count as visible,
    // because one visible match is enough.
    add(scene, "star", 1, {0, 0, 10, 10})->setVisible(false);
    struct Case {
        NodeTarget target;
        NodePresence presence;
    };
    // An absent tag matches a star of either number, while -1 is compared like any other tag,
    // which is how `group` is found.
    const Case cases[] = {
        {{"star", 1}, NodePresence::VISIBLE},
        {{"star", std::nullopt}, NodePresence::VISIBLE},
        {{"star", 2}, NodePresence::HIDDEN},
        {{"star", 3}, NodePresence::ABSENT},
        {{"moon", std::nullopt}, NodePresence::ABSENT},
        {{"group", -1}, NodePresence::VISIBLE},
    };
    for (const Case& c : cases) EXPECT_EQ(presenceOf(scene, c.target), c.presence) << c.target.text();

    // Both nodes that match `star:1` are now out of sight, one by its own flag and one through its
    // parent, so the answer drops from VISIBLE to HIDDEN, not to ABSENT.
    group->setVisible(false);
    EXPECT_EQ(presenceOf(scene, {"star", 1}), NodePresence::HIDDEN) << "a visible node under a hidden parent";
    group->addChild(Node::create()); // unnamed nodes are no match for anything
    EXPECT_EQ(presenceOf(nullptr, {"star", 1}), NodePresence::ABSENT);
}

TEST_F(SceneQuery, TheBoxOfANodeIsWhereItLiesOnTheScreen) {
    // The parent has no size, so its own anchor shifts nothing; only its position and scale act on
    // the child.
    Node* parent = add(bed.scene(), "parent", 0, {100, 200, 0, 0});
    parent->setScale(2);
    Node* child = add(parent, "child", 0, {10, 20, 30, 40});
    child->setAnchorPoint({0.5f, 0.5f});
    const engine::Rect box = worldBoundingBox(child);
    // The anchor puts the child's lower left corner at (10 - 15, 20 - 20) = (-5, 0) in the parent.
    // Doubled and moved by (100, 200), that is (90, 200), with a size of 60 x 80.
    EXPECT_EQ(box, engine::Rect(100 + 2 * (10 - 15), 200 + 2 * (20 - 20), 60, 80));
    EXPECT_EQ(box.center(), engine::Vec2(120, 240));
}

TEST_F(SceneQuery, TheTreeNamesEachNodesClassAndState) {
    Node* scene = bed.scene();
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setName("logo");
    sprite->setTag(7);
    sprite->setOpacity(254);
    // A hidden node is still listed in the tree, with `visible` false, although
    // `findTopMostVisible` would pass it over.
    sprite->setVisible(false);
    scene->addChild(sprite);

    rapidjson::Document tree;
    tree.Parse(treeJson(scene).c_str());
    ASSERT_TRUE(tree.IsObject());
    EXPECT_STREQ(tree["type"].GetString(), "Scene");
    ASSERT_EQ(tree["children"].Size(), 1u);
    const rapidjson::Value& node = tree["children"][0];
    EXPECT_STREQ(node["type"].GetString(), "Sprite");
    EXPECT_STREQ(node["name"].GetString(), "logo");
    EXPECT_EQ(node["tag"].GetInt(), 7);
    EXPECT_FALSE(node["visible"].GetBool());
    EXPECT_EQ(node["opacity"].GetInt(), 254);
    for (const char* side : {"x", "y", "w", "h"}) EXPECT_TRUE(node["box"].HasMember(side)) << side;
    EXPECT_TRUE(node["children"].IsArray());
    // Without a scene the result is still valid JSON, the literal null.
    EXPECT_EQ(treeJson(nullptr), "null");
}

// What must be seen or reached and what keeps it from that, on a 1000-point window whose
// visible screen lies between a banner (100) and a notch (50), under an overlay's counter, a
// bar's button and a trophy popup the overlay shows.
TEST_F(SceneQuery, FitFindsWhatLeavesTheScreenOrLiesUnderTheOverlayOrTheBar) {
    Node* scene = bed.scene();
    Node* game = add(scene, "game", -1, {0, 0, 0, 0});
    // Sets the anchor to the lower left corner, so `area` is the node's exact rectangle in its
    // parent whatever the class's own default. `add` sets no anchor and serves for plain nodes.
    const auto place = [this](Node* parent, Node* node, const std::string& name, engine::Rect area) {
        node->setName(name);
        node->setAnchorPoint({0, 0});
        node->setPosition(area.origin);
        node->setContentSize(area.size);
        parent->addChild(node);
        return node;
    };
    // The screen spans y 100 to 950. This item lies well inside, the next one spans y 50 to 150
    // and so dips under the banner, and `empty_text` passes the upper edge but shows no letters,
    // so it is not reported.
    place(game, engine::MenuItem::create(), "inside", {400, 400, 100, 100});
    place(game, engine::MenuItem::create(), "over_banner", {400, 50, 100, 100});
    place(game, engine::Text::create("hi", "", 20), "under_counter", {120, 850, 100, 40});
    place(game, engine::Text::create(), "empty_text", {400, 980, 100, 40});
    Node* clock = add(game, "clock", -1, {500, 900, 0, 0});
    // The clock has no size; its face reaches from y 840 to 960, past the limit of 950, and the
    // offence is reported under the clock's name.
    add(clock, "face", -1, {-50, -60, 100, 120});
    // Spans x -30 to 30, so the left edge cuts it. `untapped` has the same rectangle but is not in
    // the list of tapped names passed to the query, so it is left out.
    add(game, "tapped", -1, {-30, 700, 60, 60});
    add(game, "tapped", 2, {400, 1200, 60, 60}); // parked above the window
    add(game, "untapped", -1, {-30, 700, 60, 60});
    add(game, "tapped", 3, {0, 0, 1000, 1002}); // the whole screen takes the tap
    add(add(game, "tapped", 5, {0, 0, 0, 0}), "backdrop", -1, {-500, -500, 2000, 2000}); // and so does a popup's
    // Fully transparent, so it is not reported even though it crosses the left edge.
    add(game, "tapped", 4, {-30, 500, 60, 60})->setOpacity(0);
    Node* bubbles = add(game, "dhk_root", -1, {0, 0, 0, 0});
    // Reaches y 980, above the limit of 950. The bubble is the one reported, not the root that
    // holds it.
    add(bubbles, "dhk", 1, {600, 880, 200, 100});
    Node* languages = add(game, "paopao", -1, {0, 0, 0, 0});
    add(languages, "bubble", 1, {320, 900, 160, 140})->setVisible(false); // another language's
    add(languages, "bubble", 2, {320, 900, 160, 140});
    // Lies wholly within the ribbon's rectangle (x 550 to 850, y 550 to 750), yet is not expected
    // among the offenders: a trophy popup does not count as a cover.
    place(game, engine::Text::create("trophy", "", 20), "under_popup", {600, 600, 100, 40});
    // Spans x 880 to 980 and y 300 to 340, so it meets the map button at x 900 to 980 and y 250 to
    // 330. The bar itself fills the window but is no cover; its button is.
    place(game, engine::Text::create("map", "", 20), "under_bar_button", {880, 300, 100, 40});
    // A list cut by the banner, whose item half scrolled out of it is the list's to show.
    auto* list = engine::Panel::create();
    // Clipping decides the two items below. `scrolled_item` lies at y 0 to 100, half outside the
    // list's y 50 to 350, and is not reported; `cut_item`, at y 70 to 170, is entirely within the
    // list, so the banner's edge at 100 is what cuts it.
    list->setClippingEnabled(true);
    place(game, list, "list", {700, 50, 100, 300});
    place(list, engine::MenuItem::create(), "scrolled_item", {0, -50, 100, 100});
    place(list, engine::MenuItem::create(), "cut_item", {0, 20, 100, 100});

    Node* overlay = add(scene, "ui_node", -1, {0, 0, 0, 0});
    add(overlay, "counter", -1, {100, 860, 200, 80});
    // A text inside the overlay lies over the counter of that same overlay and must not be
    // reported as covered by it.
    place(overlay, engine::Text::create("7", "", 20), "count", {150, 870, 50, 40});
    Node* popup = place(overlay, new TrophyView, "trophy", {0, 0, 0, 0});
    // The parent holds its own reference by now, so the one that came from `new` can be handed to
    // the pool.
    popup->autorelease();
    add(popup, "ribbon", -1, {550, 550, 300, 200});
    Node* bar = place(scene, new ButtonLayer, "", {0, 0, 1000, 1000});
    bar->autorelease();
    place(bar, engine::MenuItem::create(), "map_button", {900, 250, 80, 80});
    // Drawn over every layer, as the grown-ups' gate is, a text lies over the counter.
    Node* above = add(scene, "above_layers", -1, {0, 0, 0, 0});
    // Raises the group above the overlay, which stays at z 0. Its text has the same rectangle as
    // `under_counter`, so drawing order alone decides that one is covered and the other is not.
    above->setLocalZOrder(1);
    place(above, engine::Text::create("six", "", 20), "over_counter", {120, 850, 100, 40});

    std::map<std::string, std::string> found;
    // An empty `cover` means the node leaves the screen; otherwise it names what lies over the
    // node. The reasons are appended, so a node reported twice would show up as a joined string
    // and fail the comparison.
    for (const FitOffender& offender : fitOffenders(scene, {0, 100, 1000, 850}, {0, 0, 1000, 1000}, {"tapped"}))
        found[offender.node->getName() + ":" + std::to_string(offender.node->getTag())] +=
            offender.cover.empty() ? "screen" : offender.cover;
    const std::map<std::string, std::string> expected = {
        {"over_banner:-1", "screen"}, {"under_counter:-1", "counter"},
        {"clock:-1", "screen"},       {"tapped:-1", "screen"},
        {"dhk:1", "screen"},          {"under_bar_button:-1", "map_button"},
        {"cut_item:-1", "screen"},    {"bubble:2", "screen"},
    };
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(fitOffenders(nullptr, {0, 0, 10, 10}, {0, 0, 10, 10}, {}).empty());
}

// The phone rings turned on its corner: only what its turned picture reaches over lies under it,
// not what the corners of its upright box do.
TEST_F(SceneQuery, AButtonTurnedOnTheScreenCoversOnlyWhatItsTurnedRectangleReaches) {
    for (float degrees : {20.0f, -20.0f}) {
        // Drops the tree of the previous angle, so each direction of turning is checked against
        // one phone and two buttons.
        bed.scene()->removeAllChildren();
        Node* game = add(bed.scene(), "game", -1, {0, 0, 0, 0});
        // At 20 degrees the phone's upright box grows to about x 629 to 771 and y 417 to 583. The
        // first button overlaps a corner of that box but not the turned rectangle; the second
        // contains the phone's centre.
        for (const auto& [name, area] : {std::pair<const char*, engine::Rect>{"beside_its_corner", {610, 565, 30, 30}},
                                         {"under_it", {690, 480, 30, 30}}}) {
            Node* button = engine::MenuItem::create();
            button->setName(name);
            button->setAnchorPoint({0, 0});
            button->setPosition(area.origin);
            button->setContentSize(area.size);
            game->addChild(button);
        }
        Node* phone = add(add(bed.scene(), "ui_node", -1, {0, 0, 0, 0}), "phone", -1, {700, 500, 100, 140});
        // Makes the phone turn about its middle, which stays at (700, 500) for both angles.
        phone->setAnchorPoint({0.5f, 0.5f});
        phone->setRotation(degrees);
        std::map<std::string, std::string> found;
        // The screen is as large as the window and both buttons lie within it, so a cover is the
        // only possible reason for a report.
        for (const FitOffender& offender : fitOffenders(bed.scene(), {0, 0, 1000, 1000}, {0, 0, 1000, 1000}, {}))
            found[offender.node->getName()] = offender.cover;
        EXPECT_EQ(found, (std::map<std::string, std::string>{{"under_it", "phone"}})) << degrees << " degrees";
    }
}

// The platform's ad is 150 high; the game's black band under it, 165.
TEST_F(SceneQuery, TheScreenAChildSeesEndsAboveTheTallerOfTheAdAndTheGamesBannerBand) {
    const engine::Rect safe(0, 0, 1080, 1880);
    Node* band = add(bed.scene(), "banner_bg", -1, {0, 0, 1080, 165});
    // The band of 165 is taller than the ad of 150, so the bottom rises to 165 and 1880 - 165 =
    // 1715 remain. With an ad of 200 the ad decides, and 1680 remain.
    EXPECT_EQ(visibleScreen(bed.scene(), safe, true, 150), engine::Rect(0, 165, 1080, 1715));
    EXPECT_EQ(visibleScreen(bed.scene(), safe, true, 200), engine::Rect(0, 200, 1080, 1680)) << "a taller ad";
    // The band is still visible here, but without a banner neither height is taken off.
    EXPECT_EQ(visibleScreen(bed.scene(), safe, false, 150), safe) << "no banner";
    band->setVisible(false);
    // A hidden band does not count, nor does a missing scene in the next check; the ad's 150
    // remains and leaves 1730.
    EXPECT_EQ(visibleScreen(bed.scene(), safe, true, 150), engine::Rect(0, 150, 1080, 1730));
    EXPECT_EQ(visibleScreen(nullptr, safe, true, 150), engine::Rect(0, 150, 1080, 1730));
}

TEST_F(SceneQuery, FitMeasuresANodeWithoutASizeByWhatItHolds) {
    Node* clock = add(bed.scene(), "clock", -1, {500, 900, 0, 0});
    add(clock, "face", -1, {-50, -60, 100, 120});
    add(clock, "hand", -1, {-10, 0, 20, 80});
    // The screen ends at y 950 while the hand reaches 980. One entry for the clock is expected,
    // with none for its parts.
    const std::vector<FitOffender> offenders = fitOffenders(bed.scene(), {0, 0, 1000, 950}, {0, 0, 1000, 1000}, {});
    ASSERT_EQ(offenders.size(), 1u);
    // The union of the face (x 450 to 550, y 840 to 960) and the hand (x 490 to 510, y 900 to 980)
    // runs from y 840 to 980, hence the height of 140.
    EXPECT_EQ(offenders[0].box, engine::Rect(450, 840, 100, 140)) << "the face and the hand above it";
}

} // namespace
