// The home screen on the content pack's own layout and pictures, on a phone, a tall phone and a
// tablet: once the opening is over, the title, the girls and the start button are on the screen,
// and the button starts the game.
#include "HomeTestBed.h"

#include <ostream>

using engine::Node;
using engine::Vec2;

namespace {

struct Screen {
    const char* name;
    engine::Size size;
};

void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

class PackHome : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        bed.platform().setResult("getLanguage", {engine::CallStatus::Ok, "en-US"});
        bed.launchToHome();
        home = dynamic_cast<HomeView*>(MainLayer::getInstance()->getUINode());
        ASSERT_NE(home, nullptr);
    }

    void expectOnScreen(const char* name) {
        Node* node = GameHelper::getChildFromNodeByName(home->getUINode(), name);
        ASSERT_NE(node, nullptr) << name;
        const engine::Rect box = node->getBoundingBox();
        ASSERT_GT(box.size.width, 50) << name << " has its picture";
        for (Vec2 corner : {Vec2(box.getMinX(), box.getMinY()), Vec2(box.getMaxX(), box.getMaxY())}) {
            const Vec2 p = node->getParent()->convertToWorldSpace(corner);
            EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= GetParam().size.width && p.y <= GetParam().size.height) << name;
        }
    }

    testsupport::GameTestBed bed{GetParam().size, PS_CONTENT_DIR};
    HomeView* home = nullptr;
};

} // namespace

TEST_P(PackHome, AfterTheOpeningTitleGirlsAndStartButtonAreOnTheScreenAndTheButtonStarts) {
    bed.advance(8.0f);
    for (const char* name : {"biaoti", "ren1", "ren2", "ren3", "kaishi"}) expectOnScreen(name);
    Node* button = GameHelper::getChildFromNodeByName(home->getUINode(), "kaishi");
    const engine::Size size = button->getContentSize();
    bed.tap(button->convertToWorldSpace({size.width / 2, size.height / 2}));
    bed.advance(1.6f);
    EXPECT_EQ(ScreenManager::getInstance()->curScene(), CURRENTSCENE::SCENE_MAP);
}

INSTANTIATE_TEST_SUITE_P(Screens, PackHome,
                         ::testing::Values(Screen{"Phone", {1080, 1920}}, Screen{"TallPhone", {1080, 2340}},
                                           Screen{"Tablet", {1536, 2048}}),
                         [](const ::testing::TestParamInfo<Screen>& test) { return std::string(test.param.name); });
