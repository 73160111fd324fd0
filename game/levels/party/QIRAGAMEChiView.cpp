/*
 * Runs an eating race between the player, who drags pastries from one plate to the girl's mouth,
 * and a friend who empties the other plate at a fixed pace. A touch hands a pastry to drag, moving
 * it to the mouth turns the drag into a bite, and eating counts it; friend_eating does the same
 * from a repeating action. The first count to reach PIECES calls finishRace, which stops both
 * sides and leads to game_end after a pause. Eaten pastries stay in the layout with their opacity
 * lowered, and that opacity is what tells them from the ones left.
 */
#include "game/levels/party/QIRAGAMEChiView.h"

#include "game/stage/ButtonBar.h"
#include "game/stage/SoundManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GameHelper.h"
#include "game/effects/HeadManager.h"
#include "game/effects/NodeSteps.h"
#include "game/effects/ParManager.h"
#include "game/levels/DuiHuaBubbles.h"
#include "game/state/DataManager.h"
#include "game/toolkit/DropView.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "game/state/GameRandom.h"

#include <climits>
#include <cstdlib>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

const char* const BITE_PARTICLE = "Lumavale/chidongxi.plist";
const char* const BITE_SOUND = "Lumavale/chidongxi.mp3";
const char* const PICK_SOUND = "dianji.mp3";
const char* const WIN_PARTICLE = "Lumavale/chiwanshiwu.plist";
const char* const CHEER_PARTICLE = "Lumavale/particle_shengli.plist";
const char* const GIRL_WINS_SOUND = "renrenhappy.mp3";
const char* const FRIEND_WINS_SOUND = "default.mp3";
const char* const BALLOONS = "qiqiu_root";
const char* const BLINK = "biyan";
const char* const GIRL = "nv";
const char* const GIRL_SIDE_PARTICLES = "left_par";
const char* const FRIEND_SIDE_PARTICLES = "right_par";
constexpr int PLAYER_PLATE = 1;
constexpr int FRIEND_PLATE = 2;
constexpr float SPOTLIGHT_SECONDS = 0.5f;
constexpr float GIRL_SPOT_X = 187;
constexpr float FRIEND_SPOT_X = 460;
constexpr float BITE_SHRINK_SECONDS = 0.5f;
constexpr float MOUTH_FLASH_SECONDS = 0.1f;
constexpr float FRIEND_MOUTH_SECONDS = 0.25f;
constexpr float PIECE_FADE_SECONDS = 0.5f;
constexpr float DRAG_SIZE = 1.2f;
constexpr int OPAQUE = 255;

using nodesteps::after;
using nodesteps::find;

// Multiplied as a float before the division, so part counts are not rounded away; a count equal to
// PIECES gives 100.
void setBar(Node* holder, int count) {
    if (auto* bar = dynamic_cast<engine::LoadingBar*>(find(holder, QIRAGAMEChiView::BAR)))
        bar->setPercent(float(count) * 100 / float(QIRAGAMEChiView::PIECES));
}

// Only full opacity counts, so an eaten pastry can neither be picked up again nor be pointed at by
// the hint.
bool isOnPlate(Node* piece) { return piece && piece->isVisible() && piece->getOpacity() == OPAQUE; }

} // namespace

QIRAGAMEChiView* QIRAGAMEChiView::create() { return engine::createAutoreleased<QIRAGAMEChiView>(); }

// The picture a touch is tested against. Tag 3 gives "w_3/w_2gd_3.png", while tags from 5 up
// restart at 1, so tag 6 gives "w_3/w_1gd_2.png".
std::string QIRAGAMEChiView::maskOf(int tag) {
    if (tag == 0) return "w_3/w_gd.png";
    if (tag >= 1 && tag <= 4) return "w_3/w_2gd_" + std::to_string(tag) + ".png";
    return "w_3/w_1gd_" + std::to_string(tag - 4) + ".png";
}

// Splits the tags as maskOf does, but with one picture for each group. It serves both the dragged
// copy and the bite shrinking in the mouth.
std::string QIRAGAMEChiView::bittenOf(int tag) {
    if (tag == 0) return "w_3/w_gd.png";
    if (tag >= 1 && tag <= 4) return "w_3/SY2.png";
    return "w_3/SY1.png";
}

Node* QIRAGAMEChiView::plate(int tag) {
    Node* layout = getUINode();
    return layout ? GameHelper::getChildFromNodeByNameAndTag(layout, PLATE, tag) : nullptr;
}

// Tags on a plate are counted from 0, as friend_eating relies on.
Node* QIRAGAMEChiView::piece(int plateTag, int tag) {
    Node* pieces = find(plate(plateTag), PIECES_ROOT);
    return pieces ? GameHelper::getChildFromNodeByNameAndTag(pieces, PIECE, tag) : nullptr;
}

void QIRAGAMEChiView::onRun() {
    Node* layout = buildScreen(BACKGROUND_LAYOUT, ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_BIG, LAYOUT);
    // Has to exist before the first touch, because the touch methods and cancelDrag use it without
    // a test.
    drag = engine::createAutoreleased<DropView>();
    addChild(drag);
    decorateRoom(layout);
    dressFromSavedLook();
    // The highest order there is, so the speech bubbles are not covered by their siblings.
    if (Node* bubbles = layout->getChildByName(DuiHuaBubbles::ROOT_NAME)) bubbles->setLocalZOrder(INT_MAX);
    seatTheFriend(layout);
    setTheTable(layout);
    after(this, START_AFTER, [this] { guideOrCountDown(); });
}

// The blinking girl, the bobbing balloons and the spotlight, dark, up under the ceiling.
void QIRAGAMEChiView::decorateRoom(Node* layout) {
    if (Node* blink = find(layout, BLINK)) EffectManager::addZhaYan(blink);
    if (Node* balloons = find(layout, BALLOONS)) EffectManager::bobBalloons(balloons);
    Node* spot = find(layout, SPOTLIGHT);
    if (!spot) return;
    // Dark by opacity, not hidden, so that finishRace can simply fade it in.
    spot->setOpacity(0);
    if (spot->getParent()) {
        const float top = engine::Director::getInstance()->getWinSize().height;
        // The top of the screen is converted into the parent's space and only the height is used;
        // finishRace sets the sideways place.
        spot->setPositionY(spot->getParent()->convertToNodeSpace(Vec2(0, top)).y);
    }
}

// One of the four friends, drawn at random, takes the seat across the table.
void QIRAGAMEChiView::seatTheFriend(Node* layout) {
    // Gives 1 to FRIENDS. The tag is kept because friend_eating needs it to find the seated friend
    // again.
    friendTag = 1 + int(GameRandom::next() % FRIENDS);
    Node* friends = find(layout, PartyPhotoStage::FRIENDS);
    if (!friends) return;
    for (Node* friendNode : friends->getChildren()) {
        friendNode->setVisible(friendNode->getTag() == friendTag);
        // Closed on every friend by opacity, since the bites later fade the mouth in and out.
        if (Node* mouth = find(friendNode, MOUTH)) mouth->setOpacity(0);
    }
}

// Mouths closed and both bars empty and away until the race begins.
void QIRAGAMEChiView::setTheTable(Node* layout) {
    if (Node* mouth = find(find(layout, GIRL), MOUTH)) mouth->setOpacity(0);
    for (const char* name : {GIRL_BAR, FRIEND_BAR}) {
        Node* holder = find(layout, name);
        if (!holder) continue;
        holder->setVisible(false);
        setBar(holder, 0);
    }
}

bool QIRAGAMEChiView::isHintSeen() const { return DataManager::getInstance()->get_tangguo_tishi(); }

void QIRAGAMEChiView::setHintSeen() { DataManager::getInstance()->set_tangguo_tishi(true); }

// Only the instruction line is handled here: its guide goes away and the countdown begins. Other
// lines are left to PartyGame.
void QIRAGAMEChiView::lineClosed(int lineTag) {
    if (lineTag != INSTRUCTION_LINE) {
        PartyGame::lineClosed(lineTag);
        return;
    }
    ParManager::removeGuideTiShi(getUINode());
    showCountdown();
}

// The hint is marked as seen when the race starts, whether or not the player ever manages a bite.
void QIRAGAMEChiView::startPlay() {
    setHintSeen();
    active = true;
    scheduleUpdate();
    Node* layout = getUINode();
    if (Node* bar = find(layout, GIRL_BAR)) EffectManager::EnterRole(bar, ENTER_DIRECTOR::ENTER_LEFT, 0.5f);
    if (Node* bar = find(layout, FRIEND_BAR)) EffectManager::EnterRole(bar, ENTER_DIRECTOR::ENTER_RIGHT, 0.5f);
    // Drawn once per race. The draw is the friend's time for the whole plate, PACE_BASE up to
    // PACE_BASE + PACE_SPREAD - 1, shared out evenly over the pieces.
    friendInterval = float(PACE_BASE + int(GameRandom::next() % PACE_SPREAD)) / float(PIECES);
    if (Node* friendsPlate = plate(FRIEND_PLATE)) {
        // Runs on the friend's plate so that finishRace can end it by stopping that plate's
        // actions. The delay comes first, so the friend's first bite falls one interval after the
        // start.
        friendsPlate->runAction(engine::RepeatForever::create(engine::Sequence::create({
            engine::Delay::create(friendInterval),
            engine::CallBack::create([this] { friend_eating(); }),
        })));
    }
}

bool QIRAGAMEChiView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const Vec2 location = touch->getLocation();
    if (stageTakesTouch(location)) return true;
    if (!active || eaten >= PIECES || friendEaten >= PIECES) return false;
    Node* pieces = find(plate(PLAYER_PLATE), PIECES_ROOT);
    if (!pieces) return false;
    const auto& children = pieces->getChildren();
    // From the last child to the first, so where pastries overlap the one drawn on top is taken.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Node* pastry = *it;
        if (!isOnPlate(pastry) || !getIsClickColor(pastry, maskOf(pastry->getTag()), location)) continue;
        // From here on a drop node that is not null means a drag is under way; onTouchMoved,
        // onTouchEnded and cancelDrag depend on it.
        drag->setDropNode(pastry);
        drag->onDropBegin(touch, bittenOf(pastry->getTag()), false, 0, DRAG_SIZE, false);
        return true;
    }
    return false;
}

// Ends a drag without a drop, and may be called when there is none. finishRace needs it when the
// friend wins while the player still holds a pastry.
void QIRAGAMEChiView::cancelDrag() {
    if (engine::Sprite* copy = drag->getDropingView()) {
        copy->setVisible(false);
        copy->removeFromParent();
    }
    // Read before the node is cleared below; otherwise the button bar would not be told that the
    // drag ended.
    const bool dragging = drag->getDropNode() != nullptr;
    drag->setDropingView(nullptr);
    drag->setDropNode(nullptr);
    if (dragging) ButtonBar::get()->onDropEndAction();
}

void QIRAGAMEChiView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    Node* pastry = drag->getDropNode();
    engine::Sprite* copy = drag->getDropingView();
    if (!pastry || !copy || !copy->isVisible()) return;
    const engine::Size size = copy->getContentSize();
    // The point that bites lies up and to the left of the finger, by BITE_SHIFT of the copy's size
    // on screen. A copy 100 wide at scale 1.2 shifts it left by 120 times BITE_SHIFT.
    const Vec2 bite = touch->getLocation() +
        Vec2(-BITE_SHIFT * size.width * copy->getScaleX(), BITE_SHIFT * size.height * copy->getScaleY());
    Node* mouth = find(getUINode(), MOUTH_TARGET);
    // Away from the mouth this is an ordinary drag. The bite happens as soon as the point comes
    // within reach, without waiting for the finger to lift.
    if (pastry->getName() != PIECE || !mouth || !getIsClickNodeCircle(mouth, bite, MOUTH_REACH)) {
        drag->onDropMove(touch);
        return;
    }
    // Marks the pastry as eaten for isOnPlate; the node itself stays on the plate.
    pastry->setOpacity(0);
    copy->setVisible(false);
    keepWithView(ParManager::addParticle(BITE_PARTICLE, mouth));
    engine::Sprite* bitten = engine::Sprite::create(bittenOf(pastry->getTag()));
    bitten->setPosition(0, 0);
    mouth->addChild(bitten);
    // Removes itself at the end, so bites do not pile up under the mouth.
    bitten->runAction(
        engine::Sequence::create({engine::ScaleTo::create(BITE_SHRINK_SECONDS, 0), engine::RemoveSelf::create()}));
    HeadManager::removeMoveHead();
    hintTimer = 0;
    SoundManager::getInstance()->playEffect(PICK_SOUND);
    // Settled before the bite is counted. If this was the last one, finishRace calls cancelDrag
    // again and finds nothing left to cancel.
    cancelDrag();
    eating();
}

void QIRAGAMEChiView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    // After a bite the drop node is already null, so lifting the finger does not set off a drop.
    if (drag->getDropNode()) drag->onDropEnd(touch);
}

void QIRAGAMEChiView::eating() {
    eaten += 1;
    SoundManager::getInstance()->playEffect(BITE_SOUND);
    Node* layout = getUINode();
    setBar(find(layout, GIRL_BAR), eaten);
    if (Node* mouth = find(find(layout, GIRL), MOUTH)) {
        // Two flashes in 0.4 seconds, ending with the mouth closed again.
        mouth->runAction(engine::Sequence::create({
            engine::FadeTo::create(MOUTH_FLASH_SECONDS, OPAQUE),
            engine::FadeTo::create(MOUTH_FLASH_SECONDS, 0),
            engine::FadeTo::create(MOUTH_FLASH_SECONDS, OPAQUE),
            engine::FadeTo::create(MOUTH_FLASH_SECONDS, 0),
        }));
    }
    // Tested for equality, so the girl's side ends the race once, on the bite that fills the
    // count.
    if (eaten == PIECES) finishRace(true);
}

void QIRAGAMEChiView::friend_eating() {
    // Keeps the count from passing PIECES, which would ask for a tag that is not there and
    // overfill the bar.
    if (friendEaten >= PIECES) return;
    SoundManager::getInstance()->playEffect(BITE_SOUND);
    friendEaten += 1;
    Node* layout = getUINode();
    setBar(find(layout, FRIEND_BAR), friendEaten);
    // The count has already gone up, so the first bite takes tag 0, the second tag 1. The pastry
    // fades out instead of vanishing.
    if (Node* pastry = piece(FRIEND_PLATE, friendEaten - 1))
        pastry->runAction(engine::FadeTo::create(PIECE_FADE_SECONDS, 0));
    Node* friendNode = GameHelper::getChildFromNodeByNameAndTag(find(layout, PartyPhotoStage::FRIENDS),
                                                                PartyPhotoStage::FRIEND, friendTag);
    if (friendNode) {
        keepWithView(ParManager::addParticle(BITE_PARTICLE, friendNode));
        if (Node* mouth = find(friendNode, MOUTH))
            mouth->runAction(engine::Sequence::create({engine::FadeTo::create(FRIEND_MOUTH_SECONDS, OPAQUE),
                                                       engine::FadeTo::create(FRIEND_MOUTH_SECONDS, 0)}));
    }
    if (friendEaten == PIECES) finishRace(false);
}

// Reached from eating with true or from friend_eating with false, whichever side fills its count
// first.
void QIRAGAMEChiView::finishRace(bool won) {
    cancelDrag();
    Node* layout = getUINode();
    if (Node* spot = find(layout, SPOTLIGHT)) {
        spot->runAction(engine::FadeTo::create(SPOTLIGHT_SECONDS, OPAQUE));
        // Runs beside the fade for the same half second; the height is kept, so the light only
        // slides sideways to the winner.
        spot->runAction(
            engine::MoveTo::create(SPOTLIGHT_SECONDS, Vec2(won ? GIRL_SPOT_X : FRIEND_SPOT_X, spot->getPositionY())));
    }
    if (Node* side = find(layout, won ? GIRL_SIDE_PARTICLES : FRIEND_SIDE_PARTICLES)) {
        keepWithView(ParManager::addParticle(WIN_PARTICLE, side));
        keepWithView(ParManager::addParticle(CHEER_PARTICLE, side));
    }
    SoundManager::getInstance()->playEffect(won ? GIRL_WINS_SOUND : FRIEND_WINS_SOUND);
    HeadManager::removeClickHead();
    // Without this the friend would go on eating during the pause after a win by the girl and
    // could finish the race a second time.
    if (Node* friendsPlate = plate(FRIEND_PLATE)) friendsPlate->stopAllActions();
    unscheduleUpdate();
    // Closes the plate to touches at once, while the result waits for END_AFTER.
    active = false;
    after(this, END_AFTER, [this, won] { game_end(won); });
}

// Serves the hint alone. The race has no time limit here; it is decided by the bites.
void QIRAGAMEChiView::update(float dt) {
    hintTimer += dt;
    if (!hintDue()) return;
    Node* pieces = find(plate(PLAYER_PLATE), PIECES_ROOT);
    Node* mouth = find(getUINode(), MOUTH_TARGET);
    if (!pieces || !mouth) return;
    for (Node* pastry : pieces->getChildren())
        if (isOnPlate(pastry)) HeadManager::addMoveHead(pastry, mouth);
}

void QIRAGAMEChiView::game_end(bool won) {
    HeadManager::removeMoveHead();
    // A lost race still earns CONSOLATION_STARS if at least one pastry was eaten, and 0 if none
    // was.
    result = won ? WIN_STARS : (eaten > 0 ? CONSOLATION_STARS : 0);
    active = false;
    showResult(result);
}

} // namespace partysalon
