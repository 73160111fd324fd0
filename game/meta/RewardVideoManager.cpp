#include "game/meta/RewardVideoManager.h"

#include "engine/base/SingletonLife.h"
#include "engine/actions/CallBack.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"
#include "game/stage/UiLayer.h"
#include "game/effects/ParManager.h"
#include "game/meta/RewardVideoFailView.h"
#include "game/meta/RewardVideoLoadingView.h"
#include "game/meta/RewardVideoLockView.h"
#include "game/services/SDKManager.h"
#include "game/toolkit/ListIconView.h"

#include <climits>
#include <initializer_list>
#include <utility>

namespace partysalon {

namespace {

constexpr float UNLOCK_DELAY = 0.2f;
// The badge lies above everything else in the item.
constexpr int BADGE_Z_ORDER = INT_MAX;
// Its place as shares of the item's size.
constexpr float BADGE_X = 0.5f;
constexpr float ICON_BADGE_Y = 0.4f;
constexpr float NODE_BADGE_Y = 0.2f;

void addBadge(engine::Node* item, float heightShare) {
    if (item->getChildByName(RewardVideoManager::BADGE_NAME)) return;
    RewardVideoLockView* badge = RewardVideoLockView::create();
    badge->addLockPng();
    const engine::Size& size = item->getContentSize();
    badge->setPosition(size.width * BADGE_X, size.height * heightShare);
    item->addChild(badge, BADGE_Z_ORDER);
}

std::vector<REWARDVIDEO_TYPE> builtInList() {
    const std::initializer_list<int> fourApart = {2, 6, 10, 14};
    // Even numbers up to 24 that are not multiples of 3, so none is also sold for stars.
    const std::initializer_list<int> evenNotThirds = {2, 4, 8, 10, 14, 16, 20, 22};
    const std::pair<const char*, std::initializer_list<int>> groups[] = {
        {"icon_QIRAGAMEHuaZhuang_tongkong", fourApart},   {"icon_QIRAGAMEHuaZhuang_yanying", fourApart},
        {"icon_QIRAGAMEHuaZhuang_meimao", fourApart},     {"icon_QIRAGAMEHuaZhuang_jiemao", fourApart},
        {"icon_QIRAGAMEHuaZhuang_saihong", fourApart},    {"icon_QIRAGAMEHuaZhuang_kouhong", fourApart},
        {"icon_QIRAGAMEHuaZhuang_toufa", fourApart},      {"icon_QIRAGAMEHuaZhuang_toushi", fourApart},
        {"icon_QIRAGAMEHuaZhuang_xianglian", fourApart},  {"icon_QIRAGAMEHuaZhuang_erhuan", fourApart},
        {"icon_QIRAGAMEHuaZhuang_lianyi", evenNotThirds}, {"icon_QIRAGAMEHuaZhuang_xiezi", evenNotThirds},
        {"icon_QIRAGAMEHuaZhuang_shouna", fourApart},
    };
    std::vector<REWARDVIDEO_TYPE> list;
    for (const auto& group : groups)
        for (int number : group.second) list.push_back(REWARDVIDEO_TYPE{group.first, number, false});
    return list;
}

} // namespace

namespace {
RewardVideoManager* instance = nullptr;
} // namespace

RewardVideoManager* RewardVideoManager::getInstance() {
    if (!instance) {
        engine::singletonMade("RewardVideoManager");
        instance = new RewardVideoManager();
    }
    return instance;
}

void RewardVideoManager::destroyInstance() {
    delete instance;
    instance = nullptr;
}

RewardVideoManager::RewardVideoManager() : _lockList(builtInList()) {}

bool RewardVideoManager::isLocked(const std::string& name, int number) const {
    for (const REWARDVIDEO_TYPE& entry : _lockList)
        if (entry.name == name && entry.number == number) return !entry.open;
    return false;
}

bool RewardVideoManager::getIconIsLock(ListIconView* icon) const {
    return icon && isLocked(icon->getIconName(), icon->getIconNum());
}

bool RewardVideoManager::getNodeIsLock(engine::Node* node) const {
    return node && isLocked(node->getName(), node->getTag());
}

void RewardVideoManager::addIconLock(ListIconView* icon) {
    if (getIconIsLock(icon)) addBadge(icon, ICON_BADGE_Y);
}

void RewardVideoManager::addNodeLock(engine::Node* node) {
    if (getNodeIsLock(node)) addBadge(node, NODE_BADGE_Y);
}

void RewardVideoManager::onClickIconLock(ListIconView* icon) {
    if (icon) playVideoFor(icon);
}

void RewardVideoManager::onClickNodeLock(engine::Node* node, bool) {
    if (node) playVideoFor(node);
}

void RewardVideoManager::playVideoFor(engine::Node* item) {
    UiLayer* overlay = UiLayer::getInstance();
    if (!getRewardVideoSuccess()) {
        SDKManager::getInstance()->addRewardVideo();
        overlay->addSUINode(RewardVideoFailView::create(), ADD_UI_TYPE::ADD_UI_POP);
        return;
    }
    RewardVideoLoadingView* waiting = RewardVideoLoadingView::create();
    waiting->setName(LOADING_POPUP_NAME);
    overlay->addChild(waiting);
    setOpenLock(item);
    SDKManager::getInstance()->showRewardVideo();
}

void RewardVideoManager::setCurrentOpen(const std::string& name, int number) {
    for (REWARDVIDEO_TYPE& entry : _lockList)
        if (entry.name == name && entry.number == number) entry.open = true;
}

// Only the video started for the held item can reward it: once that video has started, any
// other video (the play-again video of a result, or one started when the platform never told
// how the last one ended) lets the item go.
void RewardVideoManager::onRewardVideoShow() {
    setRewardVideoSuccess(false);
    if (_openLockPlaying) setOpenLock(nullptr);
    _openLockPlaying = getOpenLock() != nullptr;
}

// The item is let go whichever way its video ended: a video closed early unlocks nothing, and
// a later video must not unlock it either.
void RewardVideoManager::onRewardVideoClose(bool rewarded) {
    UiLayer::getInstance()->removeChildByName(LOADING_POPUP_NAME, true);
    engine::RefPtr<engine::Node> item(getOpenLock());
    setOpenLock(nullptr);
    if (!item || !rewarded) return;
    // An item that has left the screen cannot run the delayed step, but the child has watched
    // the video: the unlock is granted at once.
    if (!item->isRunning()) {
        unlock(item.get());
        return;
    }
    // The step names its item: a tap on another item within the delay must not be unlocked.
    engine::Node* target = item.get();
    target->runAction(engine::Sequence::create(
        {engine::Delay::create(UNLOCK_DELAY), engine::CallBack::create([this, target] { unlock(target); })}));
}

void RewardVideoManager::unlock(engine::Node* item) {
    engine::RefPtr<engine::Node> keep(item);
    item->removeChildByName(BADGE_NAME, true);
    if (auto* icon = dynamic_cast<ListIconView*>(item))
        setCurrentOpen(icon->getIconName(), icon->getIconNum());
    else
        setCurrentOpen(item->getName(), item->getTag());
    // An item that has left the screen has no place for the sparkle.
    if (item->isRunning()) ParManager::addChuXianParticle(item);
}

} // namespace partysalon
