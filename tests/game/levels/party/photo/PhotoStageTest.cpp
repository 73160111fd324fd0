// The photo stage at the end of a party game, on the pack's layouts: the party scene walking
// in, the closing line leading to the camera and the friend picker, friends called in and out,
// dragged and turned, and the photo view's focus zoom and its close.
#include "levels/party/PartyTestBed.h"

#include "game/app/ButtonLayer.h"
#include "game/stage/UiLayer.h"
#include "game/levels/DuiHuaBubbles.h"
#include "game/levels/party/PartyPhotoStage.h"
#include "game/levels/party/QIRAGAMEButterFlyView.h"
#include "game/levels/party/QIRAGAMEChiView.h"
#include "game/levels/party/QIRAGAMEToolView.h"
#include "game/levels/party/ZhaoXiangView.h"
#include "game/services/PrintScreenView.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItemImage.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace partysalon;

using engine::Node;
using engine::Vec2;
using partytest::PartyTest;

namespace {

// The helpers build on each other: openStage starts the party scene, reachPicker calls it and goes
// on to the camera and picker, and openPhoto needs the camera that reachPicker brought out.
class PhotoStage : public PartyTest {
protected:
    // The butterfly game's result has just closed.
    void openStage() {
        DataManager::getInstance()->set_hudie_tishi(true);
        game = open<QIRAGAMEButterFlyView>(CURRENTSCENE::SCENE_BUTTERFLY, 2);
        ASSERT_NE(game, nullptr);
        // The message is handed straight to the game, so neither play nor a result view is needed
        // to reach the stage.
        game->callback(std::string(PartyPhotoStage::RESULT_CLOSED_MESSAGE));
    }
    // The closing line has been typed and tapped away: the camera and the picker are there.
    void reachPicker() {
        openStage();
        // The line is on screen by about 3.15 s, as the first test below shows, so seven seconds
        // leave nearly four for its typing.
        bed.advance(3.0f + 4.0f);
        bed.tap({540, 100});
        bed.advance(DuiHuaBubbles::LINE_CLOSED_DELAY + QIRAGAMEToolView::ENABLE_AFTER + 0.1f);
        // ASSERT macros work only in functions that return void, so the picker is passed on
        // through the member. It takes touches only some time after it appears, which is why both
        // are checked.
        picker = dynamic_cast<QIRAGAMEToolView*>(game->getChildByName(PartyPhotoStage::FRIEND_PICKER));
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(picker->getTouchEnabled());
    }
    Node* scene() const { return game->getUINode(); }
    // The friends share one name and differ only by tag, 1 to 4; the picker's icons are told apart
    // in the same way.
    Node* friendTagged(int tag) const { return findTagged(scene(), PartyPhotoStage::FRIEND, tag); }
    Node* icon(int tag) const { return findTagged(picker->getUINode(), "icon", tag); }
    // A point on the friend's dress, well inside her picture.
    static Vec2 onDress(const Node* friendNode) { return friendNode->convertToWorldSpace({120, 150}); }
    // Gives null when the tap on the camera opened no photo view.
    ZhaoXiangView* openPhoto() {
        tapOn(find(scene(), PartyPhotoStage::CAMERA_BUTTON));
        return dynamic_cast<ZhaoXiangView*>(game->getChildByName(PartyPhotoStage::PHOTO_VIEW));
    }

    // The nodes under `root` in the order they are drawn: by z-order, then by arrival.
    static std::vector<Node*> drawingOrder(Node* root) {
        std::vector<Node*> order;
        // A copy is sorted, so the node's own list of children is left as it was.
        std::vector<Node*> children(root->getChildren().begin(), root->getChildren().end());
        // The sort has to be stable: children of equal z-order must stay in the order they
        // arrived.
        std::stable_sort(children.begin(), children.end(),
                         [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
        // Each child is followed at once by everything below it. With A at z 1, and B at z 0
        // holding C, the list is B, C, A; `root` itself is not in it.
        for (Node* child : children) {
            order.push_back(child);
            const std::vector<Node*> below = drawingOrder(child);
            order.insert(order.end(), below.begin(), below.end());
        }
        return order;
    }

    // Set by openStage. The cake test keeps a pointer of its own, so scene() and friendTagged()
    // cannot be used there.
    QIRAGAMEButterFlyView* game = nullptr;
    // Null until reachPicker has run, and icon() reads through it.
    QIRAGAMEToolView* picker = nullptr;
};

} // namespace

TEST_F(PhotoStage, TheGirlTheFirstFriendAndTheClosingLineComeInTurn) {
    openStage();
    bed.advance(0.55f);
    ASSERT_NE(find(scene(), PartyPhotoStage::FRIENDS), nullptr) << "the party scene replaced the game";
    // All four friends are in the scene from the start, only hidden, so finding one does not mean
    // that she has come in.
    for (int tag = 1; tag <= 4; ++tag) EXPECT_FALSE(friendTagged(tag)->isVisible()) << tag;
    Node* girl = find(scene(), PartyPhotoStage::GIRL);
    EXPECT_FALSE(girl->isVisible());
    EXPECT_FALSE(find(game->getUIBgNode(), "bg")->isVisible());
    // Now 2.05 s in: the girl has arrived and the first friend has not. The next half second
    // brings the friend, and 0.6 s more the line.
    bed.advance(1.5f);
    EXPECT_TRUE(girl->isVisible());
    EXPECT_FALSE(friendTagged(1)->isVisible());
    bed.advance(0.5f);
    EXPECT_TRUE(friendTagged(1)->isVisible());
    EXPECT_FALSE(friendTagged(2)->isVisible());
    bed.advance(0.5f + 0.1f);
    Node* line = findTagged(find(scene(), DuiHuaBubbles::ROOT_NAME), DuiHuaBubbles::TEXT_NAME, 5);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->getParent()->isVisible());
    EXPECT_EQ(game->getChildByName(PartyPhotoStage::FRIEND_PICKER), nullptr) << "not before the line is closed";
}

TEST_F(PhotoStage, ClosingTheLineShowsTheCameraAtTheBottomAndTheFriendPicker) {
    reachPicker();
    Node* camera = find(scene(), PartyPhotoStage::CAMERA_BUTTON);
    EXPECT_TRUE(camera->isVisible());
    const Vec2 centre = centreOf(camera);
    // 540 is half of the 1080 wide screen. Heights count from the bottom, so a centre between 0
    // and 400 lies in the lowest part of the 1920.
    EXPECT_NEAR(centre.x, 540, 1);
    EXPECT_GT(centre.y, 0);
    EXPECT_LT(centre.y, 400);
    // A white icon stands for a friend who is in the scene, a gray one for a friend who is away.
    // Only the first has walked in by herself.
    EXPECT_EQ(icon(1)->getColor(), engine::Color3::WHITE);
    EXPECT_EQ(icon(2)->getColor(), engine::Color3::GRAY);
    EXPECT_GT(icon(1)->getPositionX(), 0) << "the icons slid in";
}

TEST_F(PhotoStage, AFriendsIconSendsHerOutAndAfterItsRestBringsHerBack) {
    reachPicker();
    Node* first = friendTagged(1);
    tapOn(icon(1));
    bed.advance(0.55f);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(icon(1)->getColor(), engine::Color3::GRAY);
    tapOn(icon(2));
    // The icon changes colour at the tap itself, while the friend is looked for only after the
    // 0.55 s that follow.
    EXPECT_EQ(icon(2)->getColor(), engine::Color3::WHITE);
    // Were this tap accepted, it would send the friend away again and turn the icon gray.
    tapOn(icon(2));
    EXPECT_EQ(icon(2)->getColor(), engine::Color3::WHITE) << "a second tap within the rest is ignored";
    bed.advance(0.55f);
    EXPECT_TRUE(friendTagged(2)->isVisible());
    tapOn(icon(1));
    bed.advance(0.55f);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(icon(1)->getColor(), engine::Color3::WHITE);
}

// Ten points of wander is still a tap; eleven is a drag.
TEST_F(PhotoStage, ATapTurnsAFriendRoundAndADragOfElevenPointsMovesHerInstead) {
    reachPicker();
    Node* first = friendTagged(1);
    // The sign of the x scale tells which way she faces. Comparing with its exact negative also
    // shows that her size did not change.
    const float facing = first->getScaleX();
    const Vec2 start = onDress(first);
    bed.touchDown(start);
    bed.touchMove(start + Vec2(10, 0));
    bed.touchUp(start + Vec2(10, 0));
    EXPECT_FLOAT_EQ(first->getScaleX(), -facing);
    const Vec2 before = first->getPosition();
    // Taken afresh, because mirroring her has moved the same point of her picture to another place
    // on the screen.
    const Vec2 from = onDress(first);
    bed.touchDown(from);
    bed.touchMove(from + Vec2(0, 11));
    bed.touchUp(from + Vec2(0, 11));
    // A second turn would have brought the scale back to `facing`, so this tells a drag from a
    // tap.
    EXPECT_FLOAT_EQ(first->getScaleX(), -facing) << "not turned back";
    EXPECT_GT(first->getPositionY(), before.y);
}

TEST_F(PhotoStage, TheGirlIsDraggedWholeAndNoOneIsPushedOffTheScreen) {
    reachPicker();
    Node* girl = find(scene(), PartyPhotoStage::GIRL);
    Node* body = find(girl, PartyPhotoStage::BODY);
    const Vec2 girlBefore = girl->getPosition();
    const Vec2 from = centreOf(body);
    bed.touchDown(from);
    bed.touchMove(from + Vec2(60, 0));
    bed.touchUp(from + Vec2(60, 0));
    // The finger is on the body, but the girl's root node has to move. The body's own x staying at
    // 0 shows that it was not pulled out from under the rest.
    EXPECT_GT(girl->getPositionX(), girlBefore.x) << "her dress and hair go with her";
    EXPECT_FLOAT_EQ(body->getPositionX(), 0);

    Node* first = friendTagged(1);
    const Vec2 start = onDress(first);
    bed.touchDown(start);
    bed.touchMove(start + Vec2(40, 0));
    // Read after a move that is allowed. The next one must leave her exactly here, so a move too
    // far is dropped whole and not cut short at the edge.
    const Vec2 kept = first->getPosition();
    bed.touchMove(start + Vec2(1000, 0));
    EXPECT_EQ(first->getPosition(), kept) << "a move that leaves the screen is not made";
    bed.touchUp(start + Vec2(1000, 0));
}

// Picked, the girl comes to the front of the friends; her own pictures keep their order, so her
// dress still covers her body.
TEST_F(PhotoStage, ATapTurnsTheGirlRoundWholeWithEveryPieceInItsPlace) {
    reachPicker();
    Node* girl = find(scene(), PartyPhotoStage::GIRL);
    const std::vector<Node*> before = drawingOrder(girl);
    const float facing = girl->getScaleX();
    tapOn(find(girl, PartyPhotoStage::BODY));
    EXPECT_FLOAT_EQ(girl->getScaleX(), -facing);
    // The lists hold node pointers, so they are equal only if the same pieces come in the same
    // order. Raising the touched body among its siblings would change that.
    EXPECT_EQ(drawingOrder(girl), before);
}

TEST_F(PhotoStage, TheFocusKnobAtItsLowestZoomsByHalfPastAFifthAndCloseGivesTheSceneBack) {
    reachPicker();
    // Place and size before the photo view opens, to be compared once it has closed.
    const Vec2 home = scene()->getPosition();
    const float small = scene()->getScaleX();
    ZhaoXiangView* photo = openPhoto();
    ASSERT_NE(photo, nullptr);
    bed.advance(0.5f);
    EXPECT_FALSE(ButtonLayer::getInstance()->getNextButton()->isVisible());
    EXPECT_FALSE(picker->isVisible());
    Node* slider = find(photo->getUINode(), ZhaoXiangView::SLIDER);
    const Vec2 from = centreOf(slider);
    bed.touchDown(from);
    // 400 points are more than the knob can travel, so it stops at -110. There zoomFor gives 0.55,
    // which is added to the scene's scale and does not multiply it.
    bed.touchMove(from - Vec2(0, 400));
    Node* knob = find(photo->getUINode(), ZhaoXiangView::KNOB);
    EXPECT_FLOAT_EQ(knob->getPositionY(), -110);
    EXPECT_FLOAT_EQ(ZhaoXiangView::zoomFor(-110), 0.55f);
    EXPECT_NEAR(scene()->getScaleX(), small + 0.55f, 1e-4);
    const float height = engine::Director::getInstance()->getWinSize().height;
    // The scene also sinks as it grows, here by 0.1925 of the window's height; at a height of 1920
    // that would be 369.6.
    EXPECT_NEAR(scene()->getPositionY(), home.y - 0.1925f * height, 0.01f);
    bed.touchUp(from - Vec2(0, 400));

    Node* close = find(photo->getUINode(), ZhaoXiangView::CLOSE);
    tapOn(close);
    // The view is still there during its short close, so a second tap can reach the button and
    // must do no harm. Both taps come before the advance, after which the view and `close` are
    // gone.
    tapOn(close);
    bed.advance(0.15f);
    EXPECT_EQ(game->getChildByName(PartyPhotoStage::PHOTO_VIEW), nullptr);
    EXPECT_NEAR(scene()->getScaleX(), small, 1e-4);
    EXPECT_EQ(scene()->getPosition(), home);
    EXPECT_TRUE(find(scene(), PartyPhotoStage::CAMERA_BUTTON)->isVisible());
    EXPECT_TRUE(picker->isVisible());
    EXPECT_TRUE(ButtonLayer::getInstance()->getNextButton()->isVisible());
}

TEST_F(PhotoStage, EveryRoomDressesTheFriendsInItsOwnPictures) {
    // The room chooses the middle of the file name and the friend's tag the number: room 4 with
    // friend 3 gives w_tg_3. No stage has to be open for this.
    EXPECT_EQ(PartyPhotoStage::friendPicture(2, 1), "w_ui/w_hy_1.png");
    EXPECT_EQ(PartyPhotoStage::friendPicture(3, 2), "w_ui/w_hai_2.png");
    EXPECT_EQ(PartyPhotoStage::friendPicture(4, 3), "w_ui/w_tg_3.png");
    EXPECT_EQ(PartyPhotoStage::friendPicture(5, 4), "w_ui/w_sy_4.png");
}

TEST_F(PhotoStage, TheShutterTakesAScreenshotWithoutThePhotoViewAndGivesTheSceneItsSizeBack) {
    reachPicker();
    const float small = scene()->getScaleX();
    ZhaoXiangView* photo = openPhoto();
    ASSERT_NE(photo, nullptr);
    bed.advance(0.5f);
    Node* slider = find(photo->getUINode(), ZhaoXiangView::SLIDER);
    // Zooms in first; without it the scale would still be `small`, and the last check would pass
    // even if nothing were given back.
    bed.drag(centreOf(slider), centreOf(slider) - Vec2(0, 60), 0.2f);
    ASSERT_GT(scene()->getScaleX(), small);
    tapOn(find(photo->getUINode(), ZhaoXiangView::SHUTTER));
    // Checked right after the tap, with no frame in between: the view must be showing again by the
    // time the tap is over.
    EXPECT_TRUE(photo->isVisible());
    bool previewOpen = false;
    // The preview opens on the UI layer, not among the game's children.
    for (Node* child : UiLayer::getInstance()->getChildren())
        previewOpen = previewOpen || dynamic_cast<PrintScreenView*>(child) != nullptr;
    EXPECT_TRUE(previewOpen);
    bed.advance(0.15f);
    EXPECT_NEAR(scene()->getScaleX(), small, 1e-4);
}

TEST_F(PhotoStage, TheCakePartyHangsALanternGarlandBehindTheSceneAndDressesItsFriendsInCakeRoomClothes) {
    // Marks the instructions as seen; on a first visit the cake game would open with them.
    DataManager::getInstance()->set_tangguo_tishi(true);
    auto* cake = open<QIRAGAMEChiView>(CURRENTSCENE::SCENE_CHI, 4);
    ASSERT_NE(cake, nullptr);
    cake->callback(std::string(PartyPhotoStage::RESULT_CLOSED_MESSAGE));
    bed.advance(0.55f);
    Node* garland = nullptr;
    // rfind from position 0 is a test for the beginning of the name, so whatever follows
    // "caideng_anim" does not matter.
    for (Node* child : cake->getChildren())
        if (child->getName().rfind("caideng_anim", 0) == 0) garland = child;
    ASSERT_NE(garland, nullptr);
    // At -1 it is drawn before its siblings at zero or above, and so behind them.
    EXPECT_EQ(garland->getLocalZOrder(), -1);
    EXPECT_FALSE(find(cake->getUIBgNode(), "bg")->isVisible());
    auto* first = dynamic_cast<engine::Sprite*>(findTagged(cake->getUINode(), PartyPhotoStage::FRIEND, 1));
    ASSERT_NE(first, nullptr);
    // Sprites made from the same file share one texture, so comparing textures tells which picture
    // she wears.
    EXPECT_EQ(first->getTexture(), engine::Sprite::create("w_ui/w_tg_1.png")->getTexture());
}
