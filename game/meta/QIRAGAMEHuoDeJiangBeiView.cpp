/*
 * Plays the celebration of one achievement from a timed sequence and ends it on a touch. onRun
 * loads the layout with its root at zero scale and its pictures hidden, setIndex then reveals one
 * picture, and celebrate brings in the root, backdrop, sounds and particles. Once _touchAccepted
 * is set, the first touch starts flyAway, which shrinks the root towards the overlay's trophy,
 * reports the end to the parent and removes the popup.
 */
#include "game/meta/QIRAGAMEHuoDeJiangBeiView.h"

#include "game/stage/SoundManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GameHelper.h"
#include "game/effects/ParManager.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

const char* const LAYOUT = "w_csb/huode_chengjiu.csb";
const char* const GRAY_LAYER = "grayLayer";
const char* const ROOT = "root";
const char* const BADGES = "huizhang_root";
const char* const TROPHIES = "jiangbei_root";
const char* const LIGHT = "guang";
const char* const OVERLAY_TROPHY = "jiangbei";
const char* const JIANGBEI_END = "jiangbei_end";

constexpr float LIGHT_TURN_SECONDS = 12;
// The popup waits a moment before it celebrates, and a moment more before a touch can end it.
constexpr float CELEBRATE_DELAY_SECONDS = 0.5f;
constexpr float ACCEPT_DELAY_SECONDS = 0.5f;
constexpr float BACKDROP_FADE_SECONDS = 0.5f;
constexpr float FLY_AWAY_SECONDS = 1.0f;

const char* const HAPPY_SOUND = "renrenhappy.mp3";
const char* const FIREWORK_SOUND = "Lumavale/yanhua.mp3";
const char* const LEAVE_SOUND = "lingling.mp3";
const char* const RIBBONS = "Lumavale/caidai.plist";
const char* const FIREWORK = "Lumavale/1.plist";
// Shares of the window width along the bottom edge where the ribbons burst out.
const float RIBBON_SPOTS[] = {0.5f, 0.25f, 0.75f};
constexpr float FIREWORK_SPOT = 0.5f;

Node* findIn(Node* root, const char* name) { return root ? GameHelper::getChildFromNodeByName(root, name) : nullptr; }

} // namespace

QIRAGAMEHuoDeJiangBeiView* QIRAGAMEHuoDeJiangBeiView::create() {
    return engine::createAutoreleased<QIRAGAMEHuoDeJiangBeiView>();
}

void QIRAGAMEHuoDeJiangBeiView::onRun() {
    addGrayLayer();
    // The backdrop comes up with the celebration, not before.
    if (Node* gray = getChildByName(GRAY_LAYER)) {
        // Any action still running on the layer is stopped first, since a fade would overwrite the
        // zero opacity.
        gray->stopAllActions();
        gray->setOpacity(0);
    }
    Node* layout = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_SMALL);
    setUINode(layout);
    addChild(layout);
    if (Node* root = findIn(layout, ROOT)) root->setScale(0);
    for (const char* group : {BADGES, TROPHIES})
        if (Node* pictures = findIn(layout, group))
            for (Node* picture : pictures->getChildren()) picture->setVisible(false);
    if (Node* light = findIn(layout, LIGHT))
        light->runAction(engine::RepeatForever::create(engine::RotateBy::create(LIGHT_TURN_SECONDS, 360)));

    // Celebrates at 0.5 s and accepts touches from 0.5 + 0.5 = 1 s, as the delays run one after
    // the other.
    runAction(engine::Sequence::create({
        engine::Delay::create(CELEBRATE_DELAY_SECONDS),
        engine::CallBack::create([this] { celebrate(); }),
        engine::Delay::create(ACCEPT_DELAY_SECONDS),
        engine::CallBack::create([this] { _touchAccepted = true; }),
    }));
}

// Finds the picture by tag, first the group tagged `kind` under the root, then the child tagged
// `rank`: kind 2, rank 3 shows the third tier's trophy. It needs the layout in UINode and must
// follow the hiding in onRun, which would hide the choice again. An unknown tag shows nothing.
void QIRAGAMEHuoDeJiangBeiView::setIndex(int kind, int rank) {
    Node* root = findIn(UINode, ROOT);
    Node* group = root ? root->getChildByTag(kind) : nullptr;
    if (Node* picture = group ? group->getChildByTag(rank) : nullptr) picture->setVisible(true);
}

void QIRAGAMEHuoDeJiangBeiView::celebrate() {
    if (Node* gray = getChildByName(GRAY_LAYER)) gray->runAction(engine::FadeTo::create(BACKDROP_FADE_SECONDS, 255));
    if (Node* root = findIn(UINode, ROOT)) EffectManager::playBySmallToBig(root, 1, 1);
    SoundManager* sound = SoundManager::getInstance();
    sound->playEffect(HAPPY_SOUND);
    sound->playEffect(FIREWORK_SOUND);
    const float width = engine::Director::getInstance()->getWinSize().width;
    // In a window 800 wide the ribbons start at x = 400, 200 and 600.
    for (float spot : RIBBON_SPOTS) ParManager::addParticle(RIBBONS, Vec2(width * spot, 0));
    ParManager::addParticle(FIREWORK, Vec2(width * FIREWORK_SPOT, 0));
}

bool QIRAGAMEHuoDeJiangBeiView::onTouchBegan(engine::Touch*, engine::Event*) {
    // _leaving keeps a second touch from starting another flight and reporting the end twice,
    // which would drop an uncelebrated achievement from the overlay's queue.
    if (_touchAccepted && !_leaving) flyAway();
    return true;
}

void QIRAGAMEHuoDeJiangBeiView::flyAway() {
    _leaving = true;
    if (Node* gray = getChildByName(GRAY_LAYER)) gray->runAction(engine::FadeTo::create(BACKDROP_FADE_SECONDS, 0));
    SoundManager::getInstance()->playEffect(LEAVE_SOUND);
    auto* overlay = dynamic_cast<BaseView*>(getParent());
    if (Node* root = findIn(UINode, ROOT)) {
        Node* trophy = overlay ? findIn(overlay->getUINode(), OVERLAY_TROPHY) : nullptr;
        // Falls back to the root's own place, so without an overlay or trophy icon it shrinks
        // where it stands.
        Vec2 target = root->getPosition();
        // The trophy's position is in its own parent's coordinates, so it goes through world space
        // into those of the root's parent, which MoveTo works in.
        if (trophy && trophy->getParent() && root->getParent())
            target =
                root->getParent()->convertToNodeSpace(trophy->getParent()->convertToWorldSpace(trophy->getPosition()));
        root->runAction(engine::Spawn::create(
            {engine::MoveTo::create(FLY_AWAY_SECONDS, target), engine::ScaleTo::create(FLY_AWAY_SECONDS, 0)}));
    }
    // Timed on the popup itself, which removes itself last.
    runAction(engine::Sequence::create({
        engine::Delay::create(FLY_AWAY_SECONDS),
        engine::CallBack::create([overlay] {
            // Reported before RemoveSelf, so the overlay may add the next popup while this one is
            // still its child.
            if (overlay) overlay->callback(JIANGBEI_END);
        }),
        engine::RemoveSelf::create(),
    }));
}

} // namespace partysalon
