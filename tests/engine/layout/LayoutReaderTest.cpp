/*
 * Exercises LayoutReader with small JSON layouts written as raw strings, which load() hands over
 * from memory or the fixture writes to files that are then read by name. The tests walk the
 * resulting node tree and compare types, fields and order with the JSON. Nested layouts must be
 * written before the layout that names them is loaded, because the load follows the reference, and
 * a file once read is kept until the Director purges its cached data. Bad input runs through a
 * table and a parameterised suite, which expects an empty node and an empty timeline instead of a
 * null or a partial tree.
 */
#include "LayoutTestSupport.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <typeinfo>

namespace {

using engine::LayoutReader;
using engine::Node;
using engine::Sprite;
using layouttest::bytes;
using layouttest::LayoutFilesTest;
using layouttest::layoutWithRoot;

// Parses the text itself as a layout. The form of createNode that takes a string reads it as a
// file name, so the JSON has to go through bytes() first. Layouts named inside the text are still
// looked up as files.
Node* load(const std::string& text) { return LayoutReader::createNode(bytes(text)); }

// Visits a node before its children, depth first, starting with the node passed in. The visitor
// must not add or remove siblings of the node it is given, since the loop one level up is still
// iterating over that child list.
void forEachNode(Node* node, const std::function<void(Node*)>& visit) {
    visit(node);
    for (Node* child : node->getChildren()) forEachNode(child, visit);
}

// The node passed in counts too, so a lone node gives 1 and a chain of 64 nodes gives 64.
size_t countNodes(Node* node) {
    size_t count = 0;
    forEachNode(node, [&](Node*) { ++count; });
    return count;
}

// Describes what the reader returns when it has nothing to show. typeid compares the exact class,
// so a Sprite fails here although it is a Node. The null test comes first because typeid on a
// dereferenced null pointer throws; a null result is thus reported as a plain false.
bool isEmptyNode(Node* node) {
    return node && typeid(*node) == typeid(Node) && node->getChildrenCount() == 0 && node->getName().empty() &&
        node->getTag() == Node::INVALID_TAG;
}

// Adds nothing to the shared fixture, but gives these tests a suite name separate from the
// parameterised suite further down.
class LayoutReaderTest : public LayoutFilesTest {};

// The anchor and scale values, 0.5 and 2, are exact in binary floating point, so comparing them
// involves no rounding.
TEST_F(LayoutReaderTest, LoadsTheCommonFieldsOfEveryNode) {
    Node* root = load(layoutWithRoot(R"({
        "kind": "node", "name": "root", "tag": 7, "size": [680, 1210], "anchor": [0.5, 0.5],
        "position": [340, 605], "scale": [2, 0.5], "rotation": 30, "visible": false,
        "opacity": 128, "color": [255, 0, 10], "zOrder": 3,
        "children": [
            {"name": "skewed", "rotation": 10, "rotationSkew": [15, -20]},
            {"name": "front", "zOrder": 5},
            {"name": "back", "zOrder": -1}
        ]})"));
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getTag(), 7);
    EXPECT_EQ(root->getContentSize(), engine::Size(680, 1210));
    EXPECT_EQ(root->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(root->getPosition(), engine::Vec2(340, 605));
    EXPECT_FLOAT_EQ(root->getScaleX(), 2);
    EXPECT_FLOAT_EQ(root->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(root->getRotation(), 30);
    EXPECT_FALSE(root->isVisible());
    EXPECT_EQ(root->getOpacity(), 128);
    EXPECT_EQ(root->getColor(), engine::Color3(255, 0, 10));
    EXPECT_EQ(root->getLocalZOrder(), 3);

    // Asserted, not just expected, because the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(root->getChildrenCount(), 3u);
    // Drawing order follows the z-order, then the order in the file.
    EXPECT_EQ(root->getChildren()[0]->getName(), "back");
    // Without a zOrder the child sits at 0, so it lands between -1 and 5 even though the file
    // lists it first.
    EXPECT_EQ(root->getChildren()[1]->getName(), "skewed");
    EXPECT_EQ(root->getChildren()[2]->getName(), "front");
    Node* skewed = root->getChildByName("skewed");
    // The child gives both "rotation": 10 and "rotationSkew": [15, -20]. The skew pair wins, on
    // both axes.
    EXPECT_FLOAT_EQ(skewed->getRotationSkewX(), 15);
    EXPECT_FLOAT_EQ(skewed->getRotationSkewY(), -20);
}

TEST_F(LayoutReaderTest, FieldsLeftOutKeepTheNodesDefaults) {
    Node* root = load(layoutWithRoot(R"({"children": [{"kind": "sprite"}]})"));
    // An entry without a "kind" becomes a plain Node and not some subclass of it.
    EXPECT_EQ(typeid(*root), typeid(Node));
    EXPECT_EQ(root->getTag(), Node::INVALID_TAG);
    EXPECT_EQ(root->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(root->getPosition(), engine::Vec2(0, 0));
    EXPECT_FLOAT_EQ(root->getScaleX(), 1);
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(root->getOpacity(), 255);
    EXPECT_EQ(root->getColor(), engine::Color3::WHITE);
    // A sprite starts with its anchor in the middle, unlike the (0, 0) of a plain node. The reader
    // must leave a field alone when the JSON omits it; writing one common default to every kind
    // would shift sprites by half their size.
    EXPECT_EQ(root->getChildren()[0]->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
}

TEST_F(LayoutReaderTest, EveryLoadedNodeCascadesOpacityAndColourSoALayoutFadesAsAWhole) {
    // The nested file checks that the cascade flags are also set on nodes that come from another
    // layout, including its root.
    write("inner.csb", layoutWithRoot(R"({"name": "inner", "children": [{"name": "leaf"}]})"));
    Node* root = load(layoutWithRoot(R"({"children": [
        {"kind": "sprite", "name": "a", "children": [{"name": "b"}]},
        {"kind": "layout", "file": "inner.csb"}]})"));
    // Covers all five nodes: the root, a, b, inner and leaf. The node's name is added to the
    // message so that a failure shows which one lacks the flag.
    forEachNode(root, [](Node* node) {
        EXPECT_TRUE(node->isCascadeOpacityEnabled()) << node->getName();
        EXPECT_TRUE(node->isCascadeColorEnabled()) << node->getName();
    });
    root->setOpacity(102);
    root->setColor(engine::Color3(128, 255, 0));
    Node* leaf = root->getChildByName("inner")->getChildByName("leaf");
    // The nodes between the root and the leaf are fully opaque and white, so the root's values
    // arrive unchanged: 102 * 255 / 255 is still 102. A node on the way that did not cascade would
    // leave the leaf at 255.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 102);
    EXPECT_EQ(leaf->getDisplayedColor(), engine::Color3(128, 255, 0));
}

TEST_F(LayoutReaderTest, ASpriteShowsItsPictureAtThePicturesSize) {
    writePicture("star.png");
    Node* root = load(layoutWithRoot(R"({"children": [
        {"kind": "sprite", "name": "star", "file": "star.png", "size": [50, 50]},
        {"kind": "sprite", "name": "gone", "file": "missing.png"}]})"));
    auto* star = dynamic_cast<Sprite*>(root->getChildByName("star"));
    ASSERT_NE(star, nullptr);
    ASSERT_NE(star->getTexture(), nullptr);
    EXPECT_EQ(star->getFileName(), "star.png");
    // The picture written by the fixture is 3 by 2, and that beats the "size": [50, 50] in the
    // entry. The entry's size counts for a sprite only when there is no picture, as the tap test
    // below shows.
    EXPECT_EQ(star->getContentSize(), engine::Size(3, 2));

    auto* gone = dynamic_cast<Sprite*>(root->getChildByName("gone"));
    ASSERT_NE(gone, nullptr) << "a missing picture still gives a sprite, an empty one";
    EXPECT_EQ(gone->getTexture(), nullptr);
    EXPECT_EQ(gone->getContentSize(), engine::Size(0, 0));
}

// With no picture to measure, the sprite takes the size given in the layout, so a button whose
// image is absent can still be hit. Without that its bounding box would be empty and no tap could
// land.
TEST_F(LayoutReaderTest, ASpriteWhosePictureIsMissingIsTappedWithinItsLayoutBox) {
    Node* root = load(layoutWithRoot(R"({"children": [
        {"kind": "sprite", "name": "mainbtn_map", "file": "common/mainbtn_map.png", "size": [120, 80],
         "position": [300, 400]}]})"));
    // The listener below is registered with the button's scene graph priority, so the button has
    // to be part of the running scene for touches to reach it.
    bed.scene()->addChild(root);
    Node* button = root->getChildByName("mainbtn_map");
    int taps = 0;
    auto* listener = engine::TouchListener::create();
    listener->onTouchBegan = [&](engine::Touch* touch, engine::Event*) {
        // getBoundingBox() is expressed in the parent's coordinates, so the touch is converted to
        // the space of root, not of the button.
        const bool hit = button->getBoundingBox().containsPoint(root->convertToNodeSpace(touch->getLocation()));
        // Adding the bool counts 1 for a hit and 0 for a miss. The same value is returned, so the
        // listener claims only touches that fall inside the box.
        taps += hit;
        return hit;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);

    // The sprite is 120 by 80 around its centre at (300, 400), so its box runs from 240 to 360
    // across and from 360 to 440 up. (355, 435) is 5 inside the top right corner, (365, 400) is 5
    // past the right edge and (300, 445) is 5 past the top.
    const struct {
        engine::Vec2 at;
        int taps;
    } fingers[] = {{{300, 400}, 1}, {{355, 435}, 1}, {{365, 400}, 0}, {{300, 445}, 0}};
    for (const auto& finger : fingers) {
        SCOPED_TRACE(testing::Message() << finger.at.x << ", " << finger.at.y);
        taps = 0;
        bed.tap(finger.at);
        bed.frame();
        EXPECT_EQ(taps, finger.taps);
    }
}

TEST_F(LayoutReaderTest, ATextNodeIsATextWidgetWithItsFontColourOutlineAndSizing) {
    Node* root = load(layoutWithRoot(R"({"children": [
        {"kind": "text", "name": "count", "text": "12", "fontSize": 32, "textColor": [255, 200, 0],
         "outlineColor": [0, 0, 0, 128], "outlineSize": 2, "ignoreSize": false, "size": [200, 40],
         "align": "center"},
        {"kind": "text", "name": "plain", "text": "hello", "size": [500, 500]}]})"));
    auto* count = dynamic_cast<engine::Text*>(root->getChildByName("count"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "12");
    EXPECT_EQ(count->getFontSize(), 32);
    // Three channels in the file mean an opaque colour, so alpha becomes 255. The outline colour
    // gives a fourth channel, and its 128 is kept.
    EXPECT_EQ(count->getTextColor(), engine::Color4(255, 200, 0, 255));
    EXPECT_TRUE(count->isOutlineEnabled());
    EXPECT_EQ(count->getOutlineWidth(), 2);
    EXPECT_EQ(count->getOutlineColor(), engine::Color4(0, 0, 0, 128));
    EXPECT_FALSE(count->isIgnoreContentAdaptWithSize());
    // The size from the file holds because "ignoreSize" is false. The second entry leaves that
    // field out, and there the size is ignored.
    EXPECT_EQ(count->getContentSize(), engine::Size(200, 40));
    EXPECT_EQ(count->getAlignment(), engine::TextAlignment::CENTER);

    auto* plain = dynamic_cast<engine::Text*>(root->getChildByName("plain"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getFontSize(), engine::Text::DEFAULT_FONT_SIZE);
    EXPECT_FALSE(plain->isOutlineEnabled());
    EXPECT_TRUE(plain->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(plain->getAlignment(), engine::TextAlignment::START);
    // The entry asks for 500 by 500, but ignoring the size is the default for text, so the widget
    // measures its string instead.
    EXPECT_EQ(plain->getContentSize(), plain->getTextSize()) << "the size follows the text";
}

TEST_F(LayoutReaderTest, AFittedTextTakesItsSizeAsTheBoxItFitsInto) {
    // Spliced into the JSON below unescaped, so it must not contain a double quote or a backslash.
    const std::string tip = "Tap a group of three or more butterflies of the same colour!";
    Node* root = load(layoutWithRoot(R"({"children": [
        {"kind": "text", "name": "tip", "text": ")" +
                                     tip + R"(", "fontSize": 38, "size": [340, 72],
         "fit": "box", "align": "center"},
        {"kind": "text", "name": "app", "text": "Tiny Train Town", "fontSize": 19, "size": [100, 26], "fit": "line"},
        {"kind": "text", "name": "loose", "text": "hello", "fit": "none"}]})"));
    auto* box = dynamic_cast<engine::Text*>(root->getChildByName("tip"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getFit(), engine::TextFit::BOX);
    // A fit of "box" or "line" makes the size a limit that the text is fitted into, with no need
    // for "ignoreSize": false as in the test above.
    EXPECT_EQ(box->getContentSize(), engine::Size(340, 72));
    EXPECT_LT(box->getFitScale(), 1.0f) << "too long for the box at its size";
    // Shrinking stops at a smallest scale, so the text chosen here has to fit 340 by 72 without
    // going below it.
    EXPECT_GE(box->getFitScale(), engine::Text::MIN_FIT_SCALE);
    EXPECT_LE(box->getTextSize().height, 72);

    auto* line = dynamic_cast<engine::Text*>(root->getChildByName("app"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getFit(), engine::TextFit::LINE);
    // A line fit never wraps: the text stays on one line and is held to the box's width of 100.
    EXPECT_EQ(line->getLines().size(), 1u);
    EXPECT_LE(line->getTextSize().width, 100);

    auto* loose = dynamic_cast<engine::Text*>(root->getChildByName("loose"));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->getFit(), engine::TextFit::NONE);
    // "none" behaves like leaving the field out: the widget follows its text and, unlike the other
    // two fits, needs no size.
    EXPECT_EQ(loose->getContentSize(), loose->getTextSize());
}

TEST_F(LayoutReaderTest, ALoadingBarShowsItsPictureAtItsPercentFromItsEdge) {
    writePicture("jdt.png");
    Node* root = load(layoutWithRoot(R"({"children": [
        {"kind": "loadingBar", "name": "jdt", "file": "jdt.png", "percent": 40, "direction": "rightToLeft"},
        {"kind": "loadingBar", "name": "wide", "file": "jdt.png", "size": [30, 4]}]})"));
    auto* jdt = dynamic_cast<engine::LoadingBar*>(root->getChildByName("jdt"));
    ASSERT_NE(jdt, nullptr);
    EXPECT_NE(jdt->getTexture(), nullptr);
    EXPECT_EQ(jdt->getPercent(), 40);
    // The enum names the edge the bar grows from, while the file names the way it runs, so
    // "rightToLeft" becomes RIGHT.
    EXPECT_EQ(jdt->getDirection(), engine::LoadingBar::Direction::RIGHT);
    // With no size in the entry the bar takes the picture's 3 by 2. The second bar gives a size
    // and keeps it, the opposite of a sprite with a picture.
    EXPECT_EQ(jdt->getContentSize(), engine::Size(3, 2));

    auto* wide = dynamic_cast<engine::LoadingBar*>(root->getChildByName("wide"));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->getPercent(), 100);
    EXPECT_EQ(wide->getDirection(), engine::LoadingBar::Direction::LEFT);
    EXPECT_EQ(wide->getContentSize(), engine::Size(30, 4)) << "a size given stretches the picture";
}

TEST_F(LayoutReaderTest, APanelLinesUpItsChildrenByItsLayoutType) {
    Node* root = load(layoutWithRoot(R"({"children": [
        {"kind": "panel", "name": "row", "layoutType": "horizontal", "size": [100, 50], "clipping": true,
         "backgroundColor": [10, 20, 30], "backgroundOpacity": 100,
         "children": [{"name": "a", "size": [20, 10]}, {"name": "b", "size": [30, 10]}]},
        {"kind": "panel", "name": "free", "children": [{"name": "c", "position": [7, 8]}]}]})"));
    auto* row = dynamic_cast<engine::Panel*>(root->getChildByName("row"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getLayoutType(), engine::Panel::LayoutType::HORIZONTAL);
    EXPECT_TRUE(row->isClippingEnabled());
    ASSERT_TRUE(row->hasBackgroundColor());
    EXPECT_EQ(row->getBackgroundColor(), engine::Color3(10, 20, 30));
    EXPECT_EQ(row->getBackgroundOpacity(), 100);
    // A horizontal panel places children from its left edge and against its top: y is the panel's
    // 50 minus the child's 10, so 40. The second child starts at x = 20, where the first one's
    // width ends.
    EXPECT_EQ(row->getChildByName("a")->getPosition(), engine::Vec2(0, 40));
    EXPECT_EQ(row->getChildByName("b")->getPosition(), engine::Vec2(20, 40));

    auto* free = dynamic_cast<engine::Panel*>(root->getChildByName("free"));
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->getLayoutType(), engine::Panel::LayoutType::ABSOLUTE);
    EXPECT_FALSE(free->isClippingEnabled());
    EXPECT_FALSE(free->hasBackgroundColor());
    // Without a layout type the panel leaves children where the file puts them.
    EXPECT_EQ(free->getChildByName("c")->getPosition(), engine::Vec2(7, 8));
}

TEST_F(LayoutReaderTest, AScrollViewHoldsItsChildrenInItsInnerContainer) {
    Node* root = load(layoutWithRoot(R"({"children": [
        {"kind": "scrollView", "name": "list", "size": [100, 100], "innerSize": [100, 400],
         "direction": "vertical", "children": [{"name": "item", "position": [0, 350]}]},
        {"kind": "scrollView", "name": "strip", "direction": "horizontal", "clipping": false}]})"));
    auto* list = dynamic_cast<engine::ScrollView*>(root->getChildByName("list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getContentSize(), engine::Size(100, 100));
    EXPECT_EQ(list->getInnerContainerSize(), engine::Size(100, 400));
    // The container hangs below the view so that the tops meet: 100 - 400 = -300.
    EXPECT_EQ(list->getInnerContainerPosition(), engine::Vec2(0, -300)) << "it opens at the top of its content";
    EXPECT_EQ(list->getDirection(), engine::ScrollView::Direction::VERTICAL);
    EXPECT_TRUE(list->isClippingEnabled());
    Node* item = list->getInnerContainer()->getChildByName("item");
    ASSERT_NE(item, nullptr);
    // Positions are relative to the inner container, so the item keeps its 350 although the view
    // is only 100 high.
    EXPECT_EQ(item->getPosition(), engine::Vec2(0, 350));

    auto* strip = dynamic_cast<engine::ScrollView*>(root->getChildByName("strip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getDirection(), engine::ScrollView::Direction::HORIZONTAL);
    EXPECT_FALSE(strip->isClippingEnabled());
}

TEST_F(LayoutReaderTest, AParticleNodeIsAParticleSystemOfItsFile) {
    Node* root = load(layoutWithRoot(R"({"children": [
        {"kind": "particle", "name": "sparks", "file": "missing.plist", "position": [10, 20]}]})"));
    auto* sparks = dynamic_cast<engine::ParticleSystem*>(root->getChildByName("sparks"));
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->getPosition(), engine::Vec2(10, 20));
    // The file does not exist, yet the node has the right class and its position; it just does not
    // emit.
    EXPECT_FALSE(sparks->isActive());
}

// The nested file's root takes the entry's place directly, with no wrapper node between. Fields
// present in the entry overwrite those of that root, here the name and the position, and the
// entry's children are added to the ones the file already has.
TEST_F(LayoutReaderTest, ANestedLayoutStandsInPlaceWithTheEntrysFieldsOverItsRoot) {
    writePicture("wing.png");
    write("hudie.csb", layoutWithRoot(R"({"name": "Node", "tag": 3, "opacity": 200, "scale": [2, 2],
        "children": [{"kind": "sprite", "name": "hudie_left", "file": "wing.png"}]})"));
    Node* root = load(layoutWithRoot(R"({"children": [
        {"kind": "layout", "file": "hudie.csb", "name": "butterfly", "position": [100, 50],
         "children": [{"name": "extra"}]}]})"));
    Node* butterfly = root->getChildByName("butterfly");
    ASSERT_NE(butterfly, nullptr);
    EXPECT_EQ(butterfly->getPosition(), engine::Vec2(100, 50));
    EXPECT_EQ(butterfly->getTag(), 3) << "fields the entry leaves out stay as the nested file has them";
    EXPECT_EQ(butterfly->getOpacity(), 200);
    EXPECT_FLOAT_EQ(butterfly->getScaleX(), 2);
    // One child comes from the nested file and one from the entry.
    ASSERT_EQ(butterfly->getChildrenCount(), 2u);
    EXPECT_NE(dynamic_cast<Sprite*>(butterfly->getChildByName("hudie_left")), nullptr);
    EXPECT_NE(butterfly->getChildByName("extra"), nullptr);
}

// What a screen built from the layouts will ask the texture cache for, to be decoded ahead.
TEST_F(LayoutReaderTest, ThePicturesOfLayoutsAreListedOnceEachNestedLayoutsAndTimelinesIncluded) {
    // The two files name each other, so gathering the pictures has to stop when a layout comes
    // round again.
    write("wing.csb", layoutWithRoot(R"({"children": [{"kind": "sprite", "file": "wing.png"},
        {"kind": "layout", "file": "screen.csb"}]})"));
    // Holds bg.png three times, twice as a sprite and once in a texture keyframe. The font file
    // must not turn up in the list, since only pictures are wanted.
    write("screen.csb",
          layoutWithRoot(R"({"children": [{"kind": "sprite", "name": "bg", "file": "bg.png"},
        {"kind": "loadingBar", "file": "bar.png", "percent": 50}, {"kind": "text", "text": "hi", "font": "f.ttf"},
        {"kind": "layout", "file": "wing.csb"}, {"kind": "sprite", "file": "bg.png"}]})",
                         R"({"duration": 10, "tracks": [{"path": [{"name": "bg"}], "property": "texture",
            "keyframes": [{"frame": 0, "value": "bg.png"}, {"frame": 10, "value": "bg2.png"}]}]})"));
    write("other.csb", layoutWithRoot(R"({"kind": "sprite", "file": "wing.png"})"));
    // The order is that of first appearance: bg.png and bar.png, then wing.png from the nested
    // layout, and bg2.png last because a layout's timeline is read after its nodes. other.csb adds
    // only a repeat, and the missing file adds nothing and does not spoil the rest.
    EXPECT_EQ(LayoutReader::picturesOf({"screen.csb", "other.csb", "missing.csb"}),
              (std::vector<std::string>{"bg.png", "bar.png", "wing.png", "bg2.png"}));
}

// The chain is a, then b, then a again. The second a is cut off as an empty node that still
// carries the name from its entry, "again", so code looking it up finds a node.
TEST_F(LayoutReaderTest, ALayoutThatContainsItselfLoadsOnceWithAnEmptyNodeWhereItRecurs) {
    write("a.csb", layoutWithRoot(R"({"name": "a", "children": [{"kind": "layout", "file": "b.csb"}]})"));
    write("b.csb",
          layoutWithRoot(R"({"name": "b", "children": [{"kind": "layout", "file": "a.csb", "name": "again"}]})"));
    Node* root = LayoutReader::createNode("a.csb");
    EXPECT_EQ(root->getName(), "a");
    Node* b = root->getChildByName("b");
    ASSERT_NE(b, nullptr);
    Node* again = b->getChildByName("again");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getChildrenCount(), 0u);
    EXPECT_EQ(countNodes(root), 3u);
}

// A failure stays within its own entry: the entry's fields, such as tag 4, are still applied, and
// siblings such as "after" load as usual. A malformed node in the layout itself, by contrast,
// empties the whole result.
TEST_F(LayoutReaderTest, ANestedLayoutThatCannotBeLoadedIsAnEmptyNodeInItsPlace) {
    write("broken.csb", "{not json");
    Node* root = load(layoutWithRoot(R"({"children": [
        {"kind": "layout", "file": "missing.csb", "name": "missing", "tag": 4},
        {"kind": "layout", "file": "broken.csb", "name": "broken"},
        {"name": "after"}]})"));
    ASSERT_EQ(root->getChildrenCount(), 3u);
    EXPECT_EQ(root->getChildByName("missing")->getTag(), 4);
    EXPECT_EQ(root->getChildByName("missing")->getChildrenCount(), 0u);
    EXPECT_EQ(root->getChildByName("broken")->getChildrenCount(), 0u);
}

TEST_F(LayoutReaderTest, NestingFansOutOnlyUpToTheNodeLimit) {
    // Each level holds the next one ten times: fully expanded it would be 10^9 nodes.
    for (int level = 0; level < 9; ++level) {
        // Builds ten identical entries for the next level, with a comma before each but the first,
        // since JSON allows no trailing comma.
        std::string children;
        for (int i = 0; i < 10; ++i)
            children += std::string(i ? "," : "") + R"({"kind": "layout", "file": "l)" + std::to_string(level + 1) +
                R"(.csb"})";
        write("l" + std::to_string(level) + ".csb", layoutWithRoot(R"({"children": [)" + children + "]}"));
    }
    // The last level holds no children, which ends the chain.
    write("l9.csb", layoutWithRoot("{}"));
    Node* root = LayoutReader::createNode("l0.csb");
    // Past the limit each remaining entry still stands as one empty node.
    const size_t count = countNodes(root);
    EXPECT_GT(count, 10000u);
    EXPECT_LE(count, 20000u + 100u);
}

TEST_F(LayoutReaderTest, FilesAreFoundByNameThroughTheSearchPaths) {
    write("w_csb/w_kaichang.csb", layoutWithRoot(R"({"name": "home"})"));
    EXPECT_EQ(LayoutReader::createNode("w_csb/w_kaichang.csb")->getName(), "home");
    // A full path works as well as a name relative to the search paths.
    EXPECT_EQ(LayoutReader::createNode(resources.file("w_csb/w_kaichang.csb"))->getName(), "home");
}

TEST_F(LayoutReaderTest, AFileIsReadOnceUntilTheDirectorPurgesCachedData) {
    write("screen.csb", layoutWithRoot(R"({"name": "first"})"));
    EXPECT_EQ(LayoutReader::createNode("screen.csb")->getName(), "first");
    // Overwrites the file on disk after its first load. The next load must still show the old
    // content, and only the purge makes the reader go back to the file.
    write("screen.csb", layoutWithRoot(R"({"name": "second"})"));
    EXPECT_EQ(LayoutReader::createNode("screen.csb")->getName(), "first");
    engine::Director::getInstance()->purgeCachedData();
    EXPECT_EQ(LayoutReader::createNode("screen.csb")->getName(), "second");
}

// Extra fields are skipped at the top level, in the root and in a child alike. This covers field
// names only; an unknown value for a known field, such as "kind", rejects the layout, as the table
// below lists.
TEST_F(LayoutReaderTest, UnknownFieldsAreIgnored) {
    Node* root = load(R"({"format": 1, "editor": {"version": "9"}, "root": {"name": "r", "comment": [1, 2],
        "children": [{"kind": "sprite", "name": "s", "blend": "add"}]}})");
    EXPECT_EQ(root->getName(), "r");
    EXPECT_NE(root->getChildByName("s"), nullptr);
}

TEST_F(LayoutReaderTest, AMissingFileGivesAnEmptyNodeAndAnEmptyTimeline) {
    EXPECT_TRUE(isEmptyNode(LayoutReader::createNode("nowhere.csb")));
    EXPECT_TRUE(isEmptyNode(LayoutReader::createNode("")));
    engine::Timeline* timeline = LayoutReader::createTimeline("nowhere.csb");
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getDuration(), 0);
    // The empty timeline is a real object, so callers can use it without a null check; asking for
    // an animation it lacks just returns false.
    EXPECT_FALSE(timeline->play("action", false));
}

// Ties the format document to the reader: changing the example's children, animation names or
// length means changing the numbers here too.
TEST_F(LayoutReaderTest, TheExampleOfTheFormatDocumentLoads) {
    std::ifstream doc(testsupport::testDataDir() + "../../docs/layout-format.md");
    const std::string text((std::istreambuf_iterator<char>(doc)), std::istreambuf_iterator<char>());
    const size_t example = text.find("## Example");
    // Also stops the test when the document could not be opened, since the text is then empty.
    ASSERT_NE(example, std::string::npos);
    // The search starts at the heading so that earlier code blocks are passed over. 8 is the
    // length of the opening fence with its newline, which puts begin on the first character of the
    // JSON.
    const size_t begin = text.find("```json\n", example) + 8;
    const size_t end = text.find("```", begin);
    ASSERT_LT(begin, end);
    const std::string json = text.substr(begin, end - begin);

    Node* root = load(json);
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getChildrenCount(), 6u);
    engine::Timeline* timeline = LayoutReader::createTimeline(bytes(json));
    EXPECT_TRUE(timeline->hasAnimation("action"));
    EXPECT_TRUE(timeline->hasAnimation("anim"));
    EXPECT_EQ(timeline->getDuration(), 90);
}

// One bad input. The description also becomes the test's name once everything but letters and
// digits is dropped, so two entries must still differ after that.
struct Malformed {
    const char* what;
    std::string text;
};

// Wraps an empty node in the given number of parents, so the tree has depth + 1 levels: a depth of
// 2 gives three nodes, one inside the other.
std::string deeplyNested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"children": [)";
    text += "{}";
    for (int i = 0; i < depth; ++i) text += "]}";
    return layoutWithRoot(text);
}

// Each entry should break one rule and be valid otherwise, so that a failure points at that rule.
// Some are well-formed JSON with values out of range: 1e300 is too large for a float and
// 99999999999 for a 32-bit integer. The nesting entry has 65 levels, one more than the deepest
// tree accepted. The 100000 brackets test the JSON parser itself, which must refuse them without
// exhausting the stack.
const Malformed malformedInputs[] = {
    {"empty", ""},
    {"not json", "<csb>binary</csb>"},
    {"truncated", R"({"format": 1, "root": {"name": "a")"},
    {"trailing garbage", layoutWithRoot("{}") + "}"},
    {"an array", "[1, 2]"},
    {"no format", R"({"root": {}})"},
    {"a later format", R"({"format": 2, "root": {}})"},
    {"format as text", R"({"format": "1", "root": {}})"},
    {"no root", R"({"format": 1})"},
    {"root not an object", R"({"format": 1, "root": []})"},
    {"unknown kind", layoutWithRoot(R"({"children": [{"kind": "button"}]})")},
    {"name not a string", layoutWithRoot(R"({"name": 5})")},
    {"tag not an integer", layoutWithRoot(R"({"tag": 1.5})")},
    {"tag too large", layoutWithRoot(R"({"tag": 99999999999})")},
    {"position of one number", layoutWithRoot(R"({"position": [1]})")},
    {"position of text", layoutWithRoot(R"({"position": ["1", "2"]})")},
    {"huge position", layoutWithRoot(R"({"position": [1e300, 0]})")},
    {"negative size", layoutWithRoot(R"({"size": [-1, 10]})")},
    {"opacity above 255", layoutWithRoot(R"({"opacity": 300})")},
    {"colour of two channels", layoutWithRoot(R"({"color": [1, 2]})")},
    {"visible as a number", layoutWithRoot(R"({"visible": 1})")},
    {"children not an array", layoutWithRoot(R"({"children": {}})")},
    {"a child not an object", layoutWithRoot(R"({"children": [3]})")},
    {"nested layout without a file", layoutWithRoot(R"({"children": [{"kind": "layout"}]})")},
    {"sprite file not a string", layoutWithRoot(R"({"kind": "sprite", "file": 1})")},
    {"font size of zero", layoutWithRoot(R"({"kind": "text", "fontSize": 0})")},
    {"negative outline", layoutWithRoot(R"({"kind": "text", "outlineSize": -2})")},
    {"unknown text alignment", layoutWithRoot(R"({"kind": "text", "align": "justify"})")},
    {"unknown text fit", layoutWithRoot(R"({"kind": "text", "fit": "shrink", "size": [100, 20]})")},
    {"fitted text without a size", layoutWithRoot(R"({"kind": "text", "fit": "box"})")},
    {"fitted text without a height", layoutWithRoot(R"({"kind": "text", "fit": "line", "size": [100, 0]})")},
    {"text colour of five channels", layoutWithRoot(R"({"kind": "text", "textColor": [1, 2, 3, 4, 5]})")},
    {"percent above 100", layoutWithRoot(R"({"kind": "loadingBar", "percent": 150})")},
    {"unknown bar direction", layoutWithRoot(R"({"kind": "loadingBar", "direction": "up"})")},
    {"unknown layout type", layoutWithRoot(R"({"kind": "panel", "layoutType": "grid"})")},
    {"clipping as text", layoutWithRoot(R"({"kind": "panel", "clipping": "yes"})")},
    {"negative inner size", layoutWithRoot(R"({"kind": "scrollView", "innerSize": [10, -10]})")},
    {"unknown scroll direction", layoutWithRoot(R"({"kind": "scrollView", "direction": "diagonal"})")},
    {"nodes nested too deeply", deeplyNested(64)},
    {"JSON nested 100000 deep", std::string(100000, '[') + std::string(100000, ']')},
    {"timeline not an object", layoutWithRoot("{}", "[]")},
    {"animation ending before its start",
     layoutWithRoot("{}", R"({"animations": [{"name": "a", "start": 10, "end": 5}]})")},
    {"animation without a name", layoutWithRoot("{}", R"({"animations": [{"start": 0, "end": 5}]})")},
    {"two animations of one name",
     layoutWithRoot("{}",
                    R"({"animations": [{"name": "a", "start": 0, "end": 5}, {"name": "a", "start": 0, "end": 9}]})")},
    {"negative frame",
     layoutWithRoot("{}",
                    R"({"tracks": [{"node": "", "property": "opacity", "keyframes": [{"frame": -1, "value": 0}]}]})")},
    {"unknown property",
     layoutWithRoot("{}",
                    R"({"tracks": [{"node": "", "property": "skew", "keyframes": [{"frame": 0, "value": 0}]}]})")},
    {"no keyframes", layoutWithRoot("{}", R"({"tracks": [{"node": "", "property": "opacity", "keyframes": []}]})")},
    {"frames out of order", layoutWithRoot("{}", R"({"tracks": [{"node": "", "property": "opacity", "keyframes": [
        {"frame": 10, "value": 0}, {"frame": 5, "value": 255}]}]})")},
    {"value of the wrong type",
     layoutWithRoot("{}",
                    R"({"tracks": [{"node": "", "property": "position", "keyframes": [{"frame": 0, "value": 3}]}]})")},
    {"empty step in a node path",
     layoutWithRoot(
         "{}", R"({"tracks": [{"node": "a//b", "property": "opacity", "keyframes": [{"frame": 0, "value": 1}]}]})")},
    {"unknown ease", layoutWithRoot("{}", R"({"tracks": [{"node": "", "property": "opacity", "keyframes": [
        {"frame": 0, "value": 1, "ease": "bounce"}]}]})")},
};

class MalformedLayoutTest : public LayoutFilesTest, public ::testing::WithParamInterface<Malformed> {};

// Sends the same text through both entrances, from memory and from a file, and then asks for the
// timeline as well. Nodes and timeline stand or fall together: an error in the root also leaves
// the timeline empty.
TEST_P(MalformedLayoutTest, GivesAnEmptyNodeAndAnEmptyTimeline) {
    const Malformed& input = GetParam();
    EXPECT_TRUE(isEmptyNode(load(input.text)));
    write("bad.csb", input.text);
    EXPECT_TRUE(isEmptyNode(LayoutReader::createNode("bad.csb")));
    engine::Timeline* timeline = LayoutReader::createTimeline("bad.csb");
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getDuration(), 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, MalformedLayoutTest, ::testing::ValuesIn(malformedInputs),
                         [](const ::testing::TestParamInfo<Malformed>& test) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "not json" becomes "notjson". The cast matters because
                             // std::isalnum is undefined for negative values, which a plain char
                             // can hold.
                             for (const char* c = test.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// The accepting side of the depth limit: 63 parents and the innermost node make 64 levels, while
// the table's entry with 64 parents is refused.
TEST_F(LayoutReaderTest, TheDeepestAllowedTreeStillLoads) { EXPECT_EQ(countNodes(load(deeplyNested(63))), 64u); }

} // namespace
