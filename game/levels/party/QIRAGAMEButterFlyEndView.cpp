/*
 * Runs the result screen from its entrance to its close. onRun builds the layout with touches
 * ignored and brings the two buttons in one after the other; setCount writes the number and picks
 * the sound and the fireworks; a tap then leads to playAgain or goBack. Both of these shut touches
 * off again and leave the scene change or the closing to delayed steps. count links the two
 * halves: what setCount stored is what goBack later adds as stars, so setCount has to come after
 * onRun, which supplies the text node, and before a tap on the back button.
 */
#include "game/levels/party/QIRAGAMEButterFlyEndView.h"

#include "game/stage/ButtonBar.h"
#include "game/stage/EffectLayer.h"
#include "game/stage/SceneFlow.h"
#include "game/stage/SoundManager.h"
#include "game/stage/UiLayer.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GameHelper.h"
#include "game/effects/HeadManager.h"
#include "game/effects/NodeSteps.h"
#include "game/effects/ParManager.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/meta/RewardVideoLoadingView.h"
#include "game/services/SDKManager.h"
#include "game/state/DataManager.h"
#include "game/state/LocalManager.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/store/UserDefault.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <string>

namespace partysalon {

using engine::Node;

namespace {

// The room in which setCount takes its argument for a raw score. It has to match the butterfly row
// of the table in recordWin.
constexpr int BUTTERFLY_ROOM = 2;
constexpr float BUTTON_POP_SCALE = 0.75f;

using nodesteps::after;
using nodesteps::find;

} // namespace

QIRAGAMEButterFlyEndView* QIRAGAMEButterFlyEndView::create() {
    return engine::createAutoreleased<QIRAGAMEButterFlyEndView>();
}

// The cast drops the fraction: 47 gives 4, 9 gives 0 and so the consolation sound, and 150 or more
// gives 15. There is no lower bound.
int QIRAGAMEButterFlyEndView::butterflyStars(int score) {
    return std::min(int(float(score) * 0.1f), MOST_BUTTERFLY_STARS);
}

void QIRAGAMEButterFlyEndView::onRun() {
    HeadManager::removeMoveHead();
    HeadManager::removeClickHead();
    addGrayLayer();
    ButtonBar::get()->setNextGrey();
    Node* layout = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_SMALL);
    setUINode(layout);
    addChild(layout);
    Node* again = find(layout, AGAIN_BUTTON);
    Node* back = find(layout, BACK_BUTTON);
    if (again) again->setVisible(false);
    if (back) back->setVisible(false);
    if (Node* light = find(layout, LIGHT))
        light->runAction(engine::RepeatForever::create(engine::RotateBy::create(LIGHT_TURN_SECONDS, 360)));

    // The second delay starts inside the first, so the back button appears 0.7 seconds after the
    // start, not 0.2.
    after(this, BUTTONS_AFTER, [this, again, back] {
        touchEnabled = true;
        showButton(again);
        after(this, BACK_BUTTON_AFTER, [this, back] { showButton(back); });
    });
}

void QIRAGAMEButterFlyEndView::showButton(Node* button) {
    if (!button) return;
    button->setVisible(true);
    SoundManager::getInstance()->playClickToolDouDou();
    EffectManager::playBySmallToBig(button, BUTTON_POP_SCALE, BUTTON_POP_SCALE);
}

// n is converted before it is shown and stored, so in the butterfly room count holds stars and not
// the score.
void QIRAGAMEButterFlyEndView::setCount(int n) {
    if (DataManager::getInstance()->getLastRoomQIRAGAME() == BUTTERFLY_ROOM) n = butterflyStars(n);
    if (auto* text = dynamic_cast<engine::Text*>(find(this, COUNT_TEXT))) text->setString(std::to_string(n));
    count = n;

    SoundManager* sound = SoundManager::getInstance();
    // A 3 counts as consolation in the cake scene alone. A butterfly score of 35 also becomes 3,
    // yet it gets the fireworks.
    const bool cakeConsolation = n == CAKE_CONSOLATION && SceneFlow::curScene() == CURRENTSCENE::SCENE_CHI;
    if (n == 0 || cakeConsolation) {
        sound->playTanChuEffect();
        sound->playEffect(CONSOLATION_SOUND);
        return;
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (engine::ParticleSystem* fireworks =
            ParManager::addParticle(FIREWORKS, engine::Vec2(win.width / 2, win.height / 2))) {
        // goBack finds the fireworks on the effect layer by this name and winds them down.
        fireworks->setName(FIREWORKS_NAME);
        keepWithView(fireworks);
    }
    sound->playEffect(FIREWORKS_SOUND);
}

// Returns true on every path, even while the buttons are still locked. The replay button is tested
// first, so it wins if a touch hits both.
bool QIRAGAMEButterFlyEndView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!touchEnabled) return true;
    const engine::Vec2 p = touch->getLocation();
    Node* again = find(getUINode(), AGAIN_BUTTON);
    Node* back = find(getUINode(), BACK_BUTTON);
    if (again && getIsClickNode(again, p))
        playAgain(again);
    else if (back && getIsClickNode(back, p))
        goBack(back);
    return true;
}

// The video is offered only if one is loaded, and the replay is scheduled either way without
// waiting for its outcome. No stars are added and no win is counted on this path.
void QIRAGAMEButterFlyEndView::playAgain(Node* button) {
    SDKManager* sdk = SDKManager::getInstance();
    if (sdk->isRewardVideoLoader()) {
        RewardVideoLoadingView* loading = RewardVideoLoadingView::create();
        loading->setName(VIDEO_LOADING_NAME);
        UiLayer::getInstance()->addChild(loading);
        sdk->showRewardVideo();
    }
    EffectManager::playToFlatToInit(button, 1, 1);
    ParManager::addWanChengXiaoParticle(button, true);
    // Without this a second tap within the half second would schedule another scene change.
    touchEnabled = false;
    after(this, REPLAY_AFTER, [] { SceneFlow::changeScene(SceneFlow::curScene(), true); });
}

// Counted from the tap: stars and win after 0.3 seconds, closing after 1.5. The overlay is made
// visible first, ahead of the stars that go to it.
void QIRAGAMEButterFlyEndView::goBack(Node* button) {
    EffectManager::playToFlatToInit(button, 1, 1);
    ParManager::addWanChengXiaoParticle(button, true);
    touchEnabled = false;
    QIRAGAMEUIView* overlay = QIRAGAMEUIView::getUIView();
    if (overlay) overlay->setUIVisible(true);
    // The delayed step takes a copy of the number, and recordWin is static, so that step uses no
    // member of this view.
    const int stars = count;
    after(this, RECORD_AFTER, [stars] {
        // The stars and the finished game are one commit: never a win without its stars.
        const engine::UserDefault::Batch result;
        // Without an overlay no stars are added, but the win is still counted.
        if (QIRAGAMEUIView* ui = QIRAGAMEUIView::getUIView()) ui->add_star(stars);
        recordWin();
    });
    if (auto* fireworks =
            dynamic_cast<engine::ParticleSystem*>(EffectLayer::getInstance()->getChildByName(FIREWORKS_NAME))) {
        // The fireworks are not cut off: they stop emitting and remove themselves once finished.
        fireworks->setDuration(0);
        fireworks->setAutoRemoveOnFinish(true);
    }
    ButtonBar::get()->setNextWhite();
    after(this, CLOSE_AFTER, [this] {
        // The parent is looked up when the delay ends and captured for the callback, which
        // therefore does not need this view after its removal.
        auto* parent = dynamic_cast<BaseView*>(getParent());
        if (!parent) return;
        parent->removeSUINode(this, ADD_UI_TYPE::ADD_UI_POP, [parent] { parent->callback(CLOSED_MESSAGE); });
    });
}

void QIRAGAMEButterFlyEndView::recordWin() {
    struct WinCounter {
        CURRENTSCENE scene;
        int room;
        int (DataManager::*get)() const;
        void (DataManager::*set)(int);
    };
    // One row for each scene whose wins are counted; a scene without a row records nothing. A new
    // game needs its own row with its room number and accessor pair.
    static const WinCounter counters[] = {
        {CURRENTSCENE::SCENE_BUTTERFLY, 2, &DataManager::get_gk2_win_count, &DataManager::set_gk2_win_count},
        {CURRENTSCENE::SCENE_SHUIQIANG, 3, &DataManager::get_gk3_win_count, &DataManager::set_gk3_win_count},
        {CURRENTSCENE::SCENE_CHI, 4, &DataManager::get_gk4_win_count, &DataManager::set_gk4_win_count},
        {CURRENTSCENE::SCENE_ZHENTOU, 5, &DataManager::get_gk5_win_count, &DataManager::set_gk5_win_count},
    };
    DataManager* data = DataManager::getInstance();
    for (const WinCounter& counter : counters) {
        if (counter.scene != SceneFlow::curScene()) continue;
        const int wins = (data->*counter.get)() + 1;
        (data->*counter.set)(wins);
        // The same total goes to DataManager and to the stored key, so the running game and the
        // saved value agree.
        engine::UserDefault::getInstance()->setIntegerForKey(LocalManager::winCountKey(counter.room), wins);
    }
}

} // namespace partysalon
