// A game with friends popping out from behind cover, opened on its party screen: the friends
// by tag, setting them out or all back behind cover, and the countdown and result it shows.
#pragma once

#include "party/PartyTestBed.h"

#include "game/levels/party/GameActionView.h"
#include "game/levels/party/PopOutGame.h"
#include "game/levels/party/QIRAGAMEButterFlyEndView.h"

#include <vector>

namespace popouttest {

// From the screen's build: the clock drops in at 1.2 s, the start follows 0.5 s later and the
// countdown takes 4 s.
constexpr float GUIDE_STARTS = 1.2f + 0.5f;
constexpr float PLAY_STARTS = GUIDE_STARTS + 4.0f;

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
    GameActionView* countdown() const { return childOfKind<GameActionView>(); }

    View* game = nullptr;
};

} // namespace popouttest
