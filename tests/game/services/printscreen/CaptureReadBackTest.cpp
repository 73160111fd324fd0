// The screenshot drawn for real and read back from the file the preview's gallery button wrote:
// it shows the screen and its overlay as the child sees them, without the button bar drawn over
// them, without the camera flash that whitens the screen at the tap, and with the girl's eyes
// open when the shutter falls in a blink.
#include "levels/party/PartyTestBed.h"

#include "support/TempDir.h"

#include "game/app/ButtonLayer.h"
#include "game/stage/UiLayer.h"
#include "game/levels/DuiHuaBubbles.h"
#include "game/levels/party/PartyPhotoStage.h"
#include "game/levels/party/QIRAGAMEButterFlyView.h"
#include "game/levels/party/QIRAGAMEChiView.h"
#include "game/levels/party/QIRAGAMEToolView.h"
#include "game/levels/party/ZhaoXiangView.h"
#include "game/services/PrintScreenView.h"

#include "engine/render/SdlRenderer.h"
#include "engine/resources/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cmath>
#include <cstdlib>
#include <string>

using namespace partysalon;

using engine::Color4;
using engine::Image;
using engine::Node;
using engine::Vec2;
using partytest::PartyTest;

namespace {

// One renderer for the process, never destroyed: what Mesa allocates stays reachable.
engine::SdlRenderer* renderer() {
    // Made on the first call and kept. If creation fails, the null is kept too, and each test of
    // the fixture is skipped.
    static engine::SdlRenderer* made =
        engine::SdlRenderer::create(engine::SdlRenderer::Mode::OFFSCREEN, {1080, 1920}).release();
    return made;
}

// World y grows upwards while picture rows run downwards, so the row is flipped: in a picture 1920
// high, y 0.4 reads row 1919 and y 1919.5 reads row 0. The point must lie inside the picture; y
// 1920 would ask for row -1.
Color4 pixelAt(const Image& picture, const Vec2& at) {
    return picture.getPixel(int(std::floor(at.x)), picture.getHeight() - 1 - int(std::floor(at.y)));
}

// Sum of the red, green and blue distances, with alpha left out: (10, 20, 30) against (14, 15, 30)
// gives 4 + 5 + 0 = 9. The tests take less than 12 as the same colour and more than 60 as a clear
// change.
int difference(const Color4& a, const Color4& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

int brightness(const Color4& c) { return c.r + c.g + c.b; }

class CaptureReadBack : public PartyTest {
protected:
    void SetUp() override {
        // Checked before the base SetUp, so nothing is launched when there is no renderer.
        // TearDown still runs after a skip.
        if (!renderer()) GTEST_SKIP() << "no OpenGL renderer: " << engine::SdlRenderer::lastError();
        PartyTest::SetUp();
        engine::Director::getInstance()->setRenderer(renderer());
        // The platform names this path as the place for pictures, so the gallery button writes
        // where the test reads.
        bed.platform().setResult("getSDPictures", {engine::CallStatus::Ok, file});
        ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_MAP, false);
        bed.advance(0.5f);
    }
    // The renderer outlives the test, so the director has to let go of it before another test
    // runs.
    void TearDown() override { engine::Director::getInstance()->setRenderer(nullptr); }

    // The frame as it stands, drawn without a step of time.
    engine::RefPtr<Image> draw() {
        // Drawn first, because the pixels read back are those of the last frame.
        engine::Director::getInstance()->drawScene();
        return engine::RefPtr<Image>(renderer()->readPixels());
    }
    static Node* scene() { return engine::Director::getInstance()->getRunningScene(); }
    PrintScreenView* preview() {
        for (Node* child : UiLayer::getInstance()->getChildren())
            if (auto* view = dynamic_cast<PrintScreenView*>(child)) return view;
        return nullptr;
    }

    // Waits for the girl's next blink, then presses `shutter`: the saved picture shows her eyes
    // open where the screen, drawn without `uncaptured`, shows the lids.
    void expectEyesOpenInSavedPictureOfABlink(Node* lids, Node* uncaptured, Node* shutter) {
        ASSERT_NE(lids, nullptr);
        ASSERT_NE(shutter, nullptr);
        // At most 240 steps of a sixtieth, four seconds. Single frames stop the wait at the start
        // of the blink and leave time to press the shutter before the lids open.
        for (int frame = 0; frame < 4 * 60 && !lids->isVisible(); ++frame) bed.advance(1.0f / 60);
        ASSERT_TRUE(lids->isVisible()) << "the girl blinks within four seconds";
        // The photo view or button bar is absent from the saved picture, so it is hidden in the
        // reference pictures too.
        uncaptured->setVisible(false);
        const engine::RefPtr<Image> closed = draw();
        // No time passes between the two draws, so the lids alone account for the difference
        // between them.
        lids->setVisible(false);
        const engine::RefPtr<Image> open = draw();
        lids->setVisible(true);
        // Both are shown again before the tap: the shutter belongs to the hidden node, and the
        // lids must be down when it is pressed.
        uncaptured->setVisible(true);
        // The point of the lids' box where the lids change the picture most.
        const Vec2 low = lids->convertToWorldSpace({0, 0});
        const Vec2 high = lids->convertToWorldSpace({lids->getContentSize().width, lids->getContentSize().height});
        const auto lidsChange = [&](const Vec2& at) { return difference(pixelAt(*closed, at), pixelAt(*open, at)); };
        // Looks through the lids' box one unit at a time and keeps the point of greatest change;
        // on a tie the first one found stays.
        Vec2 eyes = low;
        for (float x = low.x; x < high.x; x += 1)
            for (float y = low.y; y < high.y; y += 1)
                if (lidsChange({x, y}) > lidsChange(eyes)) eyes = {x, y};
        // Without a clear change here, the last check would pass even for a picture with closed
        // eyes.
        ASSERT_GT(lidsChange(eyes), 60) << "the lids are drawn over her eyes";

        tapOn(shutter);
        // Read straight after the tap, with no time stepped: opening her eyes for the picture must
        // not show on the screen.
        EXPECT_TRUE(lids->isVisible()) << "the girl on the screen goes on blinking";
        bed.advance(0.3f);
        ASSERT_NE(preview(), nullptr);
        tapOn(find(preview()->getUINode(), PrintScreenView::GALLERY));
        bed.frame();
        engine::RefPtr<Image> saved(Image::createWithImageFile(file));
        ASSERT_TRUE(saved) << file;
        // Closed lids would differ from the open eyes by more than 60 at this point, so a limit of
        // 12 leaves room for small drawing differences but not for a blink.
        EXPECT_LT(difference(pixelAt(*saved, eyes), pixelAt(*open, eyes)), 12);
    }

    // Declared before the path, since members are initialised in order and the path is built from
    // this folder.
    testsupport::TempDir pictures;
    const std::string file = pictures.path() + "picture-1.png";
};

} // namespace

TEST_F(CaptureReadBack, TheSavedPictureShowsTheSceneWhereTheBarsButtonIsDrawnAndIsNotWhitenedByTheFlash) {
    // The save button is reached by opening the bar first, and the wait lets the bar settle before
    // its centre is taken.
    tapOn(find(scene(), "mainbtn_set_on"));
    bed.advance(0.5f);
    Node* save = find(scene(), "mainbtn_save");
    ASSERT_NE(save, nullptr);
    const Vec2 button = centreOf(save);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const Vec2 middle(win.width / 2, win.height / 2);

    const engine::RefPtr<Image> onScreen = draw();
    ButtonLayer::getInstance()->setVisible(false);
    const engine::RefPtr<Image> withoutBar = draw();
    ButtonLayer::getInstance()->setVisible(true);
    // Proves that the bar changes this pixel; otherwise its absence from the saved picture would
    // show nothing.
    ASSERT_GT(difference(pixelAt(*onScreen, button), pixelAt(*withoutBar, button)), 60) << "the button is drawn there";

    tapOn(save);
    // Drawn before time moves on, while the flash is still at work.
    const engine::RefPtr<Image> flashed = draw();
    EXPECT_GT(brightness(pixelAt(*flashed, middle)), brightness(pixelAt(*withoutBar, middle)) + 60)
        << "the flash whitens the screen";
    bed.advance(0.3f);
    ASSERT_NE(preview(), nullptr);
    tapOn(find(preview()->getUINode(), PrintScreenView::GALLERY));
    bed.frame();

    engine::RefPtr<Image> saved(Image::createWithImageFile(file));
    ASSERT_TRUE(saved) << file;
    ASSERT_EQ(saved->getWidth(), int(win.width));
    ASSERT_EQ(saved->getHeight(), int(win.height));
    // One point for each thing to be kept out: the button's centre for the bar, the middle of the
    // screen for the flash.
    for (const Vec2& at : {button, middle}) {
        EXPECT_LT(difference(pixelAt(*saved, at), pixelAt(*withoutBar, at)), 12)
            << "at (" << at.x << ", " << at.y << ")";
    }
}

TEST_F(CaptureReadBack, ThePartyPhotoTakenMidBlinkShowsTheGirlWithHerEyesOpen) {
    DataManager::getInstance()->set_hudie_tishi(true);
    auto* game = open<QIRAGAMEButterFlyView>(CURRENTSCENE::SCENE_BUTTERFLY, 2);
    ASSERT_NE(game, nullptr);
    // Hands the game the stage's message directly, so the photo part is reached without playing
    // the game through.
    game->callback(std::string(PartyPhotoStage::RESULT_CLOSED_MESSAGE));
    bed.advance(3.0f + 4.0f);
    bed.tap({540, 100});
    // Adds up the two delays that pass before the tool buttons respond, with a tenth of a second
    // to spare.
    bed.advance(DuiHuaBubbles::LINE_CLOSED_DELAY + QIRAGAMEToolView::ENABLE_AFTER + 0.1f);
    tapOn(find(game->getUINode(), PartyPhotoStage::CAMERA_BUTTON));
    auto* photo = dynamic_cast<ZhaoXiangView*>(game->getChildByName(PartyPhotoStage::PHOTO_VIEW));
    ASSERT_NE(photo, nullptr);
    bed.advance(0.5f);
    // The photo view is the node left out of the picture, and it also holds the shutter.
    expectEyesOpenInSavedPictureOfABlink(find(game->getUINode(), "biyan"), photo,
                                         find(photo->getUINode(), ZhaoXiangView::SHUTTER));
}

TEST_F(CaptureReadBack, TheBarsSaveButtonMidBlinkInAPartyGameShowsTheGirlWithHerEyesOpen) {
    DataManager::getInstance()->set_tangguo_tishi(true);
    auto* game = open<QIRAGAMEChiView>(CURRENTSCENE::SCENE_CHI, 4);
    ASSERT_NE(game, nullptr);
    bed.advance(0.5f);
    tapOn(find(scene(), "mainbtn_set_on"));
    bed.advance(0.5f);
    // The same check by the other route: here the bar is the node left out, and its save button is
    // the shutter.
    expectEyesOpenInSavedPictureOfABlink(find(game->getUINode(), "biyan"), ButtonLayer::getInstance(),
                                         find(scene(), "mainbtn_save"));
}
