#include "game/meta/GameJieSuoManager.h"

#include "engine/scene/Node.h"
#include "engine/store/UserDefault.h"
#include "game/state/LocalManager.h"

#include <initializer_list>

namespace {

struct LockGroup {
    const char* name;
    std::initializer_list<int> numbers;
    int cost;
};

constexpr std::initializer_list<int> EVERY_FOURTH = {4, 8, 12, 16};
constexpr std::initializer_list<int> EVERY_THIRD = {3, 6, 9, 12, 15, 18, 21, 24};

std::vector<GAMEJIESUO_TYPE> builtInList() {
    const LockGroup groups[] = {
        {"icon_QIRAGAMEHuaZhuang_tongkong", EVERY_FOURTH, 5},  {"icon_QIRAGAMEHuaZhuang_yanying", EVERY_FOURTH, 5},
        {"icon_QIRAGAMEHuaZhuang_meimao", EVERY_FOURTH, 5},    {"icon_QIRAGAMEHuaZhuang_jiemao", EVERY_FOURTH, 5},
        {"icon_QIRAGAMEHuaZhuang_saihong", EVERY_FOURTH, 5},   {"icon_QIRAGAMEHuaZhuang_kouhong", EVERY_FOURTH, 5},
        {"icon_QIRAGAMEHuaZhuang_toufa", EVERY_FOURTH, 12},    {"icon_QIRAGAMEHuaZhuang_toushi", EVERY_FOURTH, 8},
        {"icon_QIRAGAMEHuaZhuang_xianglian", EVERY_FOURTH, 8}, {"icon_QIRAGAMEHuaZhuang_erhuan", EVERY_FOURTH, 8},
        {"icon_QIRAGAMEHuaZhuang_lianyi", EVERY_THIRD, 15},    {"icon_QIRAGAMEHuaZhuang_xiezi", EVERY_THIRD, 12},
        {"icon_QIRAGAMEHuaZhuang_shouna", EVERY_FOURTH, 10},
    };
    std::vector<GAMEJIESUO_TYPE> list;
    for (const LockGroup& group : groups)
        for (int number : group.numbers) list.push_back(GAMEJIESUO_TYPE{group.name, number, false, group.cost});
    return list;
}

} // namespace

namespace {
GameJieSuoManager* instance = nullptr;
} // namespace

GameJieSuoManager* GameJieSuoManager::getInstance() {
    if (!instance) instance = new GameJieSuoManager();
    return instance;
}

void GameJieSuoManager::destroyInstance() {
    delete instance;
    instance = nullptr;
}

GameJieSuoManager::GameJieSuoManager() : _lockList(builtInList()) {}

const GAMEJIESUO_TYPE* GameJieSuoManager::find(const std::string& name, int number) const {
    for (const GAMEJIESUO_TYPE& entry : _lockList)
        if (entry.name == name && entry.number == number) return &entry;
    return nullptr;
}

bool GameJieSuoManager::getCurrentOpen(const std::string& name, int number) const {
    const GAMEJIESUO_TYPE* entry = find(name, number);
    return !entry || entry->open;
}

void GameJieSuoManager::setCurrentOpen(const std::string& name, int number) {
    for (GAMEJIESUO_TYPE& entry : _lockList) {
        if (entry.name != name || entry.number != number) continue;
        entry.open = true;
        engine::UserDefault::getInstance()->setBoolForKey(LocalManager::lockKey(entry.name, entry.number), true);
    }
}

bool GameJieSuoManager::getNodeIsLock(engine::Node* node) const {
    if (!node) return false;
    const GAMEJIESUO_TYPE* entry = find(node->getName(), node->getTag());
    return entry && !entry->open;
}

int GameJieSuoManager::getNodeLockOffer(engine::Node* node) const {
    if (!node) return 0;
    const GAMEJIESUO_TYPE* entry = find(node->getName(), node->getTag());
    return entry ? entry->cost : 0;
}
