// The map on the content pack's own layout and pictures, on a phone, a tall phone and a tablet:
// every room and signpost lies on the screen and answers a finger on it.
#include "MapTestBed.h"

#include <ostream>

#include <cmath>

using engine::Node;
using engine::Vec2;

namespace {

// The name goes into both the test names and the failure messages.
struct Screen {
    const char* name;
    engine::Size size;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Screen;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

class PackMap : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        bed.platform().setResult("getLanguage", {engine::CallStatus::Ok, "en-US"});
        bed.launchToHome();
        ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_MAP, false);
        map = dynamic_cast<MapView*>(MainLayer::getInstance()->getUINode());
        ASSERT_NE(map, nullptr);
    }

    // Rooms ("gk") and signposts ("shu") all carry the name "step", so the group is found first
    // and the tag then picks one inside it. Returns null if the group is absent.
    Node* step(const char* group, int tag) const {
        Node* parent = GameHelper::getChildFromNodeByName(map->getUINode(), group);
        return parent ? GameHelper::getChildFromNodeByNameAndTag(parent, "step", tag) : nullptr;
    }
    // Whether the world point lies on the screen, `margin` points inside its edges.
    bool onScreen(const Vec2& p, float margin = 0) const {
        return p.x >= margin && p.y >= margin && p.x <= GetParam().size.width - margin &&
            p.y <= GetParam().size.height - margin;
    }
    // Reads the touched node between press and release, then lifts the finger off the screen so
    // that nothing is chosen and the same map can serve the next check.
    Node* picked(const Vec2& at) {
        bed.touchDown(at);
        bed.frame();
        Node* node = map->getClickNode();
        bed.touchUp(Vec2(-100, -100));
        bed.frame();
        return node;
    }

    // GetParam() may be used in a member initialiser because GoogleTest sets the parameter before
    // it constructs the fixture.
    testsupport::GameTestBed bed{GetParam().size, PS_CONTENT_DIR};
    MapView* map = nullptr;
};

} // namespace

TEST_P(PackMap, EveryRoomAndSignpostIsOnTheScreenAndAnswersAFingerOnIt) {
    for (int tag = 1; tag <= 5; ++tag) {
        Node* room = step("gk", tag);
        ASSERT_NE(room, nullptr) << tag;
        const engine::Size size = room->getContentSize();
        // A width above 100 shows that the picture was loaded; an empty node would otherwise
        // collapse both corner points below into one.
        ASSERT_GT(size.width, 100) << "room " << tag << " has its picture";
        // Most of the room shows, and its middle takes the tap.
        for (Vec2 share : {Vec2(0.2f, 0.2f), Vec2(0.8f, 0.8f)})
            EXPECT_TRUE(onScreen(room->convertToWorldSpace({size.width * share.x, size.height * share.y})))
                << "room " << tag;
        const Vec2 middle = room->convertToWorldSpace({size.width / 2, size.height / 2});
        EXPECT_EQ(picked(middle), room) << "room " << tag;

        Node* signpost = step("shu", tag);
        ASSERT_NE(signpost, nullptr) << tag;
        // A bounding box is in the parent's coordinates, so its corners are converted through the
        // parent. The room's points above are local and go through the room itself.
        const engine::Rect box = signpost->getBoundingBox();
        EXPECT_TRUE(onScreen(signpost->getParent()->convertToWorldSpace({box.getMinX(), box.getMinY()})))
            << "signpost " << tag;
        EXPECT_TRUE(onScreen(signpost->getParent()->convertToWorldSpace({box.getMaxX(), box.getMaxY()})))
            << "signpost " << tag;
        EXPECT_EQ(picked(signpost->getParent()->convertToWorldSpace(signpost->getPosition())), signpost)
            << "signpost " << tag;
    }
}

// Runs the whole check once for each screen shape, as the layout is fitted to the screen size when
// the bed is built.
INSTANTIATE_TEST_SUITE_P(Screens, PackMap,
                         ::testing::Values(Screen{"Phone", {1080, 1920}}, Screen{"TallPhone", {1080, 2340}},
                                           Screen{"Tablet", {1536, 2048}}),
                         [](const ::testing::TestParamInfo<Screen>& test) { return std::string(test.param.name); });
