// The pictures a party shows late (its result, the photo scene, the camera and the screenshot's
// preview) are decoded on the workers ahead of the frame that shows them, so that frame decodes
// nothing on the main thread.
#include "levels/party/PartyTestBed.h"

#include "game/levels/DuiHuaBubbles.h"
#include "game/levels/party/PartyPhotoStage.h"
#include "game/levels/party/QIRAGAMEButterFlyEndView.h"
#include "game/levels/party/QIRAGAMEButterFlyView.h"
#include "game/levels/party/QIRAGAMEToolView.h"
#include "game/levels/party/ZhaoXiangView.h"
#include "game/services/PrintScreenView.h"

#include "engine/layout/LayoutReader.h"
#include "engine/resources/TextureCache.h"

#include <string>
#include <vector>

using namespace partysalon;

using partytest::PartyTest;

namespace {

// The number ends up in picture names: with 2 the room's picture is "w_party/room_2.png", and the
// friends' pictures are asked for with the same number.
constexpr int BUTTERFLY_ROOM = 2;

class PicturesAhead : public PartyTest {
protected:
    // The pictures of `names` not decoded yet.
    static std::vector<std::string> missing(const std::vector<std::string>& names) {
        // The cache is only asked by key, so a name it lacks is reported. Order is kept, and
        // comparing the result with an empty list makes a failure print exactly the names that are
        // absent.
        std::vector<std::string> out;
        for (const std::string& name : names)
            if (!engine::TextureCache::getInstance()->getTextureForKey(name)) out.push_back(name);
        return out;
    }
    static std::vector<std::string> picturesOf(const std::vector<std::string>& layouts) {
        return engine::LayoutReader::picturesOf(layouts);
    }
};

} // namespace

TEST_F(PicturesAhead, APartyBuiltBehindTheCurtainHasItsResultsPicturesDecoded) {
    DataManager::getInstance()->setLastRoomQIRAGAME(BUTTERFLY_ROOM);
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_BUTTERFLY, true);
    bed.advance(1.5f);
    ASSERT_NE(dynamic_cast<QIRAGAMEButterFlyView*>(MainLayer::getInstance()->getUINode()), nullptr);
    const std::vector<std::string> result = picturesOf({QIRAGAMEButterFlyEndView::LAYOUT});
    // An empty list would let the next check pass without looking at a single picture.
    ASSERT_FALSE(result.empty());
    EXPECT_EQ(missing(result), std::vector<std::string>());
}

TEST_F(PicturesAhead, ThePhotoSceneAndTheCameraAreDecodedWhileTheGameFadesToBlack) {
    auto* game = open<QIRAGAMEButterFlyView>(CURRENTSCENE::SCENE_BUTTERFLY, BUTTERFLY_ROOM);
    ASSERT_NE(game, nullptr);
    game->callback(std::string(PartyPhotoStage::RESULT_CLOSED_MESSAGE));
    // Half of the delay keeps the clock short of the photo scene, so whatever is in the cache now
    // was decoded before that scene needed it.
    bed.advance(PartyPhotoStage::SCENE_AFTER / 2);
    std::vector<std::string> ahead = picturesOf({ZhaoXiangView::BACKGROUND_LAYOUT, ZhaoXiangView::LAYOUT});
    ahead.push_back("w_party/room_" + std::to_string(BUTTERFLY_ROOM) + ".png");
    // The friends' pictures are added by hand, one for each tag from 1 to 4, as is the room's
    // picture above, next to those read from the two layouts.
    for (int tag = 1; tag <= 4; ++tag) ahead.push_back(PartyPhotoStage::friendPicture(BUTTERFLY_ROOM, tag));
    EXPECT_EQ(missing(ahead), std::vector<std::string>());
}

TEST_F(PicturesAhead, TheOpenCameraHasTheScreenshotPreviewsPicturesDecodedBeforeTheShutter) {
    auto* game = open<QIRAGAMEButterFlyView>(CURRENTSCENE::SCENE_BUTTERFLY, BUTTERFLY_ROOM);
    ASSERT_NE(game, nullptr);
    game->callback(std::string(PartyPhotoStage::RESULT_CLOSED_MESSAGE));
    bed.advance(3.0f + 4.0f);
    bed.tap({540, 100});
    bed.advance(DuiHuaBubbles::LINE_CLOSED_DELAY + QIRAGAMEToolView::ENABLE_AFTER + 0.1f);
    std::vector<std::string> preview = picturesOf({PrintScreenView::LAYOUT});
    preview.emplace_back(PrintScreenView::BACKDROP_PICTURE);
    // Pictures nobody holds are dropped here, before the camera opens. Otherwise a copy left from
    // earlier could satisfy the last check, and the next line makes sure that at least one is
    // really gone.
    engine::TextureCache::getInstance()->removeUnusedTextures();
    ASSERT_FALSE(missing(preview).empty()) << "the preview's pictures are not kept from an earlier use";

    tapOn(find(game->getUINode(), PartyPhotoStage::CAMERA_BUTTON));
    ASSERT_NE(game->getChildByName(PartyPhotoStage::PHOTO_VIEW), nullptr);
    // The shutter is not tapped in this time, so opening the camera alone has to bring the
    // preview's pictures in.
    bed.advance(0.2f);
    EXPECT_EQ(missing(preview), std::vector<std::string>());
}
