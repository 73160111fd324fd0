/*
 * Carries a party visit from its first screen through countdown, play and result to the photo
 * stage, leaving the play itself to the derived game. Control moves by messages: callback starts
 * play when the countdown reports its end, and hands over to PartyPhotoStage when the result
 * closes. Touches go to the speech bubbles first and to the camera button second. The hint timer
 * is shared with the derived game, which advances it, while hintDue tests and resets it.
 */
#include "game/levels/party/PartyGame.h"

#include "game/effects/NodeSteps.h"
#include "game/levels/DuiHuaBubbles.h"
#include "game/levels/party/GameActionView.h"
#include "game/levels/party/QIRAGAMEButterFlyEndView.h"
#include "game/meta/QIRAGAMEUIView.h"

namespace partysalon {

using engine::Node;
using nodesteps::after;

Node* PartyGame::buildScreen(const char* room, ALIGNTYPE roomAlignment, SCALETYPE roomScale, const char* layout) {
    Node* front = PartyPhotoStage::buildGameScreen(this, room, roomAlignment, roomScale, layout);
    if (QIRAGAMEUIView* overlay = QIRAGAMEUIView::getUIView()) overlay->setUIVisible(false);
    return front;
}

void PartyGame::guideOrCountDown() {
    if (isHintSeen())
        showCountdown();
    else
        guidedStart();
}

void PartyGame::showCountdown() { addCountdown(); }

GameActionView* PartyGame::addCountdown() {
    GameActionView* countdown = GameActionView::create();
    addChild(countdown);
    countdown->action_play();
    return countdown;
}

bool PartyGame::hintDue() {
    // At exactly HINT_AFTER the hint is due. The reset drops any excess, so a timer at 4.02 starts
    // again from 0.
    if (hintTimer < HINT_AFTER) return false;
    hintTimer = 0;
    return true;
}

Node* PartyGame::clock() { return nodesteps::find(this, CLOCK); }

void PartyGame::showResult(int count) {
    after(this, RESULT_AFTER, [this, count] {
        QIRAGAMEButterFlyEndView* result = QIRAGAMEButterFlyEndView::create();
        result->setCount(count);
        addSUINode(result, ADD_UI_TYPE::ADD_UI_POP);
    });
}

void PartyGame::showDialog(int line) { DuiHuaBubbles::showDialog(getUINode(), line, &DuiHuaBubbles::gameTextId); }

bool PartyGame::stageTakesTouch(const engine::Vec2& touch) {
    // Closing goes through the virtual lineClosed, so a game can react to its own lines; a missing
    // text node counts as tag 0.
    if (DuiHuaBubbles::closeOnTouch(getUINode(), touch, this,
                                    [this](Node* text) { lineClosed(text ? text->getTag() : 0); }))
        return true;
    // No bubble is left for the stage to close: what it may still take is the camera button.
    return PartyPhotoStage::onTouchBegan(this, touch);
}

void PartyGame::lineClosed(int lineTag) { PartyPhotoStage::lineClosed(this, lineTag); }

void PartyGame::callback(const std::string& message) {
    if (message == GameActionView::OVER_MESSAGE) {
        startPlay();
    } else if (message == PartyPhotoStage::RESULT_CLOSED_MESSAGE) {
        leavePlay();
        PartyPhotoStage::begin(this, photoStage());
    } else if (message == PartyPhotoStage::PHOTO_CLOSED_MESSAGE) {
        PartyPhotoStage::photoClosed(this);
    }
}

} // namespace partysalon
