// A game with friends popping out from behind cover, opened on its party screen: the friends
// by tag, setting them out or all back behind cover, the countdown and result it shows, and
// the way on from the result into the photo stage.
#pragma once

#include "levels/party/PartyTestBed.h"

#include "game/levels/DuiHuaBubbles.h"
#include "game/levels/party/GameActionView.h"
#include "game/levels/party/PartyPhotoStage.h"
#include "game/levels/party/PopOutGame.h"
#include "game/levels/party/QIRAGAMEButterFlyEndView.h"
#include "game/levels/party/QIRAGAMEToolView.h"

#include <string>
#include <vector>

using namespace partysalon;

namespace popouttest {

// From the screen's build: the clock drops in at 1.2 s, the start follows 0.5 s later and the
// countdown takes 4 s.
constexpr float GUIDE_STARTS = 1.2f + 0.5f;
constexpr float PLAY_STARTS = GUIDE_STARTS + 4.0f;
// The result's buttons are out a little over two seconds after the thirty of play.
constexpr float RESULT_READY = PLAY_STARTS + PopOutGame::PLAY_SECONDS + 3.0f;
// Back waits, the result pops out in half a second, and the party scene is built half a second
// after it has gone.
constexpr float PARTY_SCENE_AFTER_BACK =
    QIRAGAMEButterFlyEndView::CLOSE_AFTER + 0.5f + PartyPhotoStage::SCENE_AFTER + 0.1f;
// The girl, the friend and the closing line come in turn; the line is typed well within this.
constexpr float LINE_TYPED = 6.5f;

template <typename View>
class PopOutTest : public partytest::PartyTest {
protected:
    View* openGame(CURRENTSCENE scene, int room) {
        game = open<View>(scene, room);
        return game;
    }
    engine::Node* friendAt(int tag) { return game->friendAt(tag); }
    // Every friend behind cover and still, as if none had been called.
    void clearAll() {
        for (int tag = 1; tag <= PopOutGame::FRIENDS; ++tag) {
            friendAt(tag)->stopAllActions();
            friendAt(tag)->setVisible(false);
            friendAt(tag)->setOpacity(PopOutGame::OUT);
        }
    }
    // Out and ready to be hit, as a friend stands once she has slid home.
    void standOut(int tag) {
        friendAt(tag)->setVisible(true);
        friendAt(tag)->setOpacity(PopOutGame::OUT);
    }
    std::vector<int> friendsOut() {
        std::vector<int> out;
        for (int tag = 1; tag <= PopOutGame::FRIENDS; ++tag)
            if (friendAt(tag)->isVisible()) out.push_back(tag);
        return out;
    }
    template <typename Child>
    Child* childOfKind() const {
        for (engine::Node* child : game->getChildren())
            if (auto* view = dynamic_cast<Child*>(child)) return view;
        return nullptr;
    }
    QIRAGAMEButterFlyEndView* result() const { return childOfKind<QIRAGAMEButterFlyEndView>(); }
    // Thirty seconds played out, and the result left by its back button for the party scene.
    void playIntoPartyScene() {
        bed.advance(RESULT_READY);
        ASSERT_NE(result(), nullptr);
        tapOn(find(result(), QIRAGAMEButterFlyEndView::BACK_BUTTON));
        bed.advance(PARTY_SCENE_AFTER_BACK);
    }
    // The closing line tapped away: the camera button and the friend picker are out.
    void closeTheClosingLine() {
        bed.advance(LINE_TYPED);
        bed.tap({540, 100});
        bed.advance(DuiHuaBubbles::LINE_CLOSED_DELAY + QIRAGAMEToolView::ENABLE_AFTER + 0.1f);
    }
    // The closing line tapped away, then the camera button: the photo view it opens, or null.
    engine::Node* openThePhotoView() {
        closeTheClosingLine();
        engine::Node* camera = find(game->getUINode(), PartyPhotoStage::CAMERA_BUTTON);
        if (!camera || !camera->isVisible()) return nullptr;
        tapOn(camera);
        return game->getChildByName(PartyPhotoStage::PHOTO_VIEW);
    }
    // What is left of play once the party scene stands: friends, their cover, the clock.
    std::vector<std::string> playFieldLeft() {
        std::vector<std::string> left;
        for (int tag = 1; tag <= PopOutGame::FRIENDS; ++tag)
            for (const char* name : {"friend", "cover"})
                if (findTagged(game->getUIBgNode(), name, tag)) left.push_back(name + std::to_string(tag));
        if (find(game, "clock")) left.push_back("clock");
        return left;
    }
    GameActionView* countdown() const { return childOfKind<GameActionView>(); }

    View* game = nullptr;
};

} // namespace popouttest
