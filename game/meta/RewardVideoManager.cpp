#include "game/meta/RewardVideoManager.h"

#include "engine/actions/CallBack.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"
#include "game/app/UiLayer.h"
#include "game/effects/ParManager.h"

#include <initializer_list>
#include <utility>

namespace {

constexpr float UNLOCK_DELAY = 0.2f;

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
    if (!instance) instance = new RewardVideoManager();
    return instance;
}

void RewardVideoManager::destroyInstance() {
    delete instance;
    instance = nullptr;
}

RewardVideoManager::RewardVideoManager() : _lockList(builtInList()) {}

bool RewardVideoManager::getNodeIsLock(engine::Node* node) const {
    if (!node) return false;
    for (const REWARDVIDEO_TYPE& entry : _lockList)
        if (entry.name == node->getName() && entry.number == node->getTag()) return !entry.open;
    return false;
}

void RewardVideoManager::setCurrentOpen(const std::string& name, int number) {
    for (REWARDVIDEO_TYPE& entry : _lockList)
        if (entry.name == name && entry.number == number) entry.open = true;
}

// A video closed early unlocks nothing; the item stays chosen until another video tap.
void RewardVideoManager::onRewardVideoClose(bool rewarded) {
    UiLayer::getInstance()->removeChildByName(LOADING_POPUP_NAME, true);
    if (!getOpenLock() || !rewarded) return;
    engine::Node* item = getOpenLock();
    // An item that has left the screen cannot run the delayed step, but the child has watched
    // the video: the unlock is granted at once.
    if (!item->isRunning()) {
        unlock(item);
        return;
    }
    // The step names its item: a tap on another item within the delay must not be unlocked.
    item->runAction(engine::Sequence::create(
        {engine::Delay::create(UNLOCK_DELAY), engine::CallBack::create([this, item] { unlock(item); })}));
}

void RewardVideoManager::unlock(engine::Node* item) {
    engine::RefPtr<engine::Node> keep(item);
    item->removeChildByName(BADGE_NAME, true);
    setCurrentOpen(item->getName(), item->getTag());
    // An item that has left the screen has no place for the sparkle.
    if (item->isRunning()) ParManager::getInstance()->addChuXianParticle(item);
    if (getOpenLock() == item) setOpenLock(nullptr);
}
