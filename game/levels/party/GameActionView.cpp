/*
 * Plays a countdown over a party game and reports back to the parent view when it is over. onRun
 * builds the grey layer and the layout and schedules the sound; action_play then finds that layout
 * by name, so it has to come second. A fixed delay, not the animation's own end, leads to finish,
 * which fades the grey layer, notifies the parent and removes the view.
 */
#include "game/levels/party/GameActionView.h"

#include "game/stage/SoundManager.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"

#include "engine/actions/Actions.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Director.h"

namespace partysalon {

using engine::Node;

GameActionView* GameActionView::create() { return engine::createAutoreleased<GameActionView>(); }

void GameActionView::onRun() {
    addGrayLayer();
    runAction(engine::Sequence::create({engine::Delay::create(SOUND_AFTER), engine::CallBack::create([] {
                                            SoundManager::getInstance()->playEffect(SOUND);
                                        })}));
    setScale(ScreenScale::smallScale());
    setPosition(0, 0);
    Node* layout = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_NONE, SCALETYPE::SCALE_NONE);
    layout->setName(NODE_NAME);
    addChild(layout);
}

void GameActionView::action_play() {
    Node* layout = getChildByName(NODE_NAME);
    if (layout) {
        engine::Timeline* timeline = ReaderManager::getActionFromStudio(LAYOUT, false);
        layout->runAction(timeline);
        timeline->play(ANIMATION, false);
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        // The view itself is scaled, so the window's centre is converted into its own coordinates.
        layout->setPosition(convertToNodeSpace(engine::Vec2(win.width / 2, win.height / 2)));
    }
    // Runs even without a layout, so the game still hears that the countdown is over.
    runAction(engine::Sequence::create(
        {engine::Delay::create(ANIMATION_SECONDS), engine::CallBack::create([this] { finish(); })}));
}

void GameActionView::finish() {
    // The parent is told before the removal, since getParent() would no longer find it afterwards.
    auto tellGame = [this] {
        if (auto* game = dynamic_cast<BaseView*>(getParent())) game->callback(OVER_MESSAGE);
        removeFromParent();
    };
    Node* gray = getChildByName(GRAY_LAYER_NAME);
    if (!gray) {
        tellGame();
        return;
    }
    gray->runAction(engine::Sequence::create(
        {engine::FadeTo::create(GRAY_FADE_SECONDS, 0), engine::CallBack::create([tellGame] { tellGame(); })}));
}

} // namespace partysalon
