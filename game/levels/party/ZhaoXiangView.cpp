/*
 * Lays the camera's two layouts over the parent game view and works that parent's scene from
 * outside, reaching it through getParent(). A touch is sorted by the node it begins on: the slider
 * zooms while the finger moves, the shutter and the close button act when it lifts. The first
 * touch also records the scene's position and scales, which zoomScene adds to and resetZoom
 * restores, so neither does anything before that touch. The parent hears of a save's start, its
 * end and the closing through message strings.
 */
#include "game/levels/party/ZhaoXiangView.h"

#include "game/stage/ButtonBar.h"
#include "game/stage/SoundManager.h"
#include "game/effects/GameHelper.h"
#include "game/effects/NodeSteps.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/services/PrintScreenManager.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

const char* const SLIDER_SOUND = "jiaoju.mp3";
constexpr float SLIDER_SOUND_GAP = 0.3f;
const char* const CLOSE_SOUND = "click_btn.mp3";
constexpr float PREPARE_CAPTURE_AFTER = 0.1f;

using nodesteps::find;

} // namespace

ZhaoXiangView* ZhaoXiangView::create() { return engine::createAutoreleased<ZhaoXiangView>(); }

// Knob heights run downward from 0, so the negative factor turns them into a positive zoom: a knob
// at -40 gives 0.2.
float ZhaoXiangView::zoomFor(float knobY) { return knobY * ZOOM_PER_KNOB; }

// Read from the knob and not from the scene; a layout without a knob counts as no zoom.
float ZhaoXiangView::getZoom() {
    Node* knob = find(find(getUINode(), SLIDER_PANEL), KNOB);
    return knob ? zoomFor(knob->getPositionY()) : 0;
}

void ZhaoXiangView::onRun() {
    Node* background =
        ReaderManager::getNodeFromStudio(BACKGROUND_LAYOUT, ALIGNTYPE::ALIGN_BOTTOM_CENTER, SCALETYPE::SCALE_FULL);
    setUIBgNode(background);
    addChild(background);
    Node* layout = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_BOTTOM_CENTER, SCALETYPE::SCALE_FULL_X);
    setUINode(layout);
    addChild(layout);
    // The stretched background would stretch the frame's corners with it.
    if (Node* frame = find(background, FRAME)) {
        // The axis with the smaller scale is made up on the frame, so both axes come out at the
        // larger one: with a background at 1.2 by 1.5 the frame gets an x scale of 1.25, and 1.2 *
        // 1.25 = 1.5.
        const float sx = background->getScaleX();
        const float sy = background->getScaleY();
        if (sx <= sy)
            frame->setScaleX(sy / sx);
        else
            frame->setScaleY(sx / sy);
    }
    // Not in the frame that opens the camera, which has its layouts to build.
    nodesteps::after(this, PREPARE_CAPTURE_AFTER, [] { PrintScreenManager::getInstance()->prepareCapture(); });
}

// However the camera goes, closed or torn down with its screen.
void ZhaoXiangView::onExit() {
    PrintScreenManager::dropPreparedCapture();
    BaseView::onExit();
}

bool ZhaoXiangView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    auto* game = dynamic_cast<BaseView*>(getParent());
    // Recorded once and before any button is tested. Taking it again on a later touch would store
    // a zoomed scene as the home state, and resetZoom would then restore the zoom.
    if (homePos.x == NOT_TAKEN && game && game->getUINode()) {
        Node* scene = game->getUINode();
        homePos = scene->getPosition();
        homeSceneScale = Vec2(scene->getScaleX(), scene->getScaleY());
        if (Node* background = game->getUIBgNode())
            homeBackgroundScale = Vec2(background->getScaleX(), background->getScaleY());
    }
    setClickNode(nullptr);
    const Vec2 location = touch->getLocation();
    Node* layout = getUINode();
    if (Node* shutter = find(layout, SHUTTER); getIsClickNode(shutter, location)) {
        setClickNode(shutter);
        return true;
    }
    if (Node* slider = find(layout, SLIDER); getIsClickNode(slider, location)) {
        // Kept in the space of the slider's parent, the same space onTouchMoved converts to, so
        // the two points can be subtracted.
        lastTouch = slider->getParent()->convertToNodeSpace(location);
        setClickNode(slider);
        return true;
    }
    if (Node* close = find(layout, CLOSE); getIsClickNode(close, location)) {
        setClickNode(close);
        return true;
    }
    return false;
}

void ZhaoXiangView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    Node* slider = getClickNode();
    if (!slider || slider->getName() != SLIDER || !slider->getParent()) return;
    const Vec2 now = slider->getParent()->convertToNodeSpace(touch->getLocation());
    Node* knob = find(find(getUINode(), SLIDER_PANEL), KNOB);
    if (!knob) return;
    // The knob follows the finger's movement, not its position, and stops at both ends: from -100,
    // a drag of 30 down asks for -130 and gets -110. lastTouch still moves on, so dragging back
    // lifts the knob at once.
    knob->setPositionY(std::clamp(knob->getPositionY() + now.y - lastTouch.y, KNOB_LOWEST, 0.0f));
    SoundManager::getInstance()->playTimeEffect(SLIDER_SOUND, SLIDER_SOUND_GAP);
    lastTouch = now;
    zoomScene(zoomFor(knob->getPositionY()));
}

// Adds the zoom to the recorded scales and not to the current ones, so repeated moves do not pile
// up. With a window 1000 high, a zoom of 0.4 turns a scale of 1.2 into 1.6 and lowers the scene by
// 140.
void ZhaoXiangView::zoomScene(float zoom) {
    auto* game = dynamic_cast<BaseView*>(getParent());
    if (!game) return;
    const float height = engine::Director::getInstance()->getWinSize().height;
    if (homePos.x == NOT_TAKEN) return;
    if (Node* background = game->getUIBgNode())
        background->setScale(homeBackgroundScale.x + zoom, homeBackgroundScale.y + zoom);
    if (Node* scene = game->getUINode()) {
        scene->setScale(homeSceneScale.x + zoom, homeSceneScale.y + zoom);
        scene->setPositionY(homePos.y - zoom * height * ZOOM_SINK);
    }
}

void ZhaoXiangView::resetZoom() {
    auto* game = dynamic_cast<BaseView*>(getParent());
    if (!game) return;
    // A view closed before its first touch never took the scene's place, nor zoomed it.
    if (homePos.x == NOT_TAKEN) return;
    if (Node* background = game->getUIBgNode()) background->setScale(homeBackgroundScale.x, homeBackgroundScale.y);
    if (Node* scene = game->getUINode()) {
        scene->setScale(homeSceneScale.x, homeSceneScale.y);
        scene->setPosition(homePos);
    }
}

void ZhaoXiangView::onTouchEnded(engine::Touch*, engine::Event*) {
    Node* clicked = getClickNode();
    // Cleared before anything acts, so no press outlives its touch. What counts is where the touch
    // began; a slider release matches neither branch below.
    setClickNode(nullptr);
    if (!clicked) return;
    auto* game = dynamic_cast<BaseView*>(getParent());
    if (clicked->getName() == SHUTTER) {
        // The view is hidden while onSave runs, which keeps its own frame and buttons out of the
        // picture, and the two messages enclose the whole save for the parent.
        if (game) game->callback(std::string(SAVE_START_MESSAGE));
        setVisible(false);
        ButtonBar::get()->onSave(nullptr);
        setVisible(true);
        if (game) game->callback(std::string(SAVE_END_MESSAGE));
        runAction(engine::Sequence::create(
            {engine::Delay::create(RESET_AFTER), engine::CallBack::create([this] { resetZoom(); })}));
    } else if (clicked->getName() == CLOSE) {
        SoundManager::getInstance()->playEffect(CLOSE_SOUND);
        // One close: a second tap within the delay would close a view already gone.
        clearEvent(true);
        // The order matters: resetZoom and the message both need getParent(), which is gone after
        // removeFromParent(). The reference in self keeps the view alive until the last call has
        // returned.
        runAction(engine::Sequence::create({engine::Delay::create(RESET_AFTER), engine::CallBack::create([this] {
                                                resetZoom();
                                                engine::RefPtr<Node> self(this);
                                                if (auto* owner = dynamic_cast<BaseView*>(getParent()))
                                                    owner->callback(std::string(CLOSED_MESSAGE));
                                                removeFromParent();
                                            })}));
    }
}

} // namespace partysalon
