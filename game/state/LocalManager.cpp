#include "game/state/LocalManager.h"

#include "engine/store/UserDefault.h"
#include "game/app/SoundManager.h"
#include "game/meta/GameJieSuoManager.h"
#include "game/state/DataManager.h"

namespace {

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

} // namespace

LocalManager* LocalManager::getInstance() {
    static LocalManager* instance = new LocalManager();
    return instance;
}

std::string LocalManager::lockKey(const std::string& lockName, int number) { return lockName + std::to_string(number); }

std::string LocalManager::achievementKey(int n) { return "chengjiu" + std::to_string(n); }

std::string LocalManager::winCountKey(int room) { return "gk" + std::to_string(room) + "_win_count"; }

std::string LocalManager::faceFileName(int slot) { return "face" + std::to_string(slot) + ".png"; }

std::string LocalManager::anchorXKey(int slot) { return "AnchX" + std::to_string(slot); }

std::string LocalManager::anchorYKey(int slot) { return "AnchY" + std::to_string(slot); }

std::string LocalManager::sizeXKey(int slot) { return "SizeX" + std::to_string(slot); }

std::string LocalManager::sizeYKey(int slot) { return "SizeY" + std::to_string(slot); }

void LocalManager::readLocal() {
    readSound();
    readStarLocks();
    readAchievements();
    readLookAndCounters();
}

void LocalManager::writeLocal_Sound() {
    store()->setBoolForKey(KEY_SOUND_FLAG, SoundManager::getInstance()->getSoundFlag());
}

void LocalManager::readSound() {
    SoundManager::getInstance()->setSoundFlag(store()->getBoolForKey(KEY_SOUND_FLAG, DEFAULT_SOUND_FLAG));
}

// Entries are matched by name and number, so a list that changes between versions keeps every
// purchase that still has an entry.
void LocalManager::readStarLocks() {
    GameJieSuoManager* locks = GameJieSuoManager::getInstance();
    std::vector<GAMEJIESUO_TYPE> list = locks->getLockList();
    for (GAMEJIESUO_TYPE& entry : list) entry.open = store()->getBoolForKey(lockKey(entry.name, entry.number), false);
    locks->setLockList(std::move(list));
}

// The list is built afresh rather than appended to, so that running the restore again can
// never push the stored flags past the eight places everyone reads.
void LocalManager::readAchievements() {
    DataManager* data = DataManager::getInstance();
    std::vector<bool> flags;
    for (int n = 0; n < ACHIEVEMENT_COUNT; ++n) flags.push_back(store()->getBoolForKey(achievementKey(n), false));
    data->set_jiangbeiIsGet(std::move(flags));
}

void LocalManager::readLookAndCounters() {
    DataManager* data = DataManager::getInstance();
    engine::UserDefault* values = store();
    data->setTouFaQIRAGAME(values->getIntegerForKey(KEY_TOUFA, DEFAULT_TOUFA));
    data->setErHuanQIRAGAME(values->getIntegerForKey(KEY_ERHUAN, 0));
    data->setXiangLianQIRAGAME(values->getIntegerForKey(KEY_XIANGLIAN, 0));
    data->setTouShiQIRAGAME(values->getIntegerForKey(KEY_TOUSHI, 0));
    data->setLianYiQIRAGAME(values->getIntegerForKey(KEY_LIANYI, DEFAULT_LIANYI));
    data->setXieZiQIRAGAME(values->getIntegerForKey(KEY_XIEZI, DEFAULT_XIEZI));
    data->setShouNaQIRAGAME(values->getIntegerForKey(KEY_SHOUNA, 0));
    data->setTrueYanYingQIRAGAME(values->getIntegerForKey(KEY_TRUE_YANYING, 0));
    data->setstar_count(values->getIntegerForKey(KEY_STAR_COUNT, DEFAULT_STAR_COUNT));
    data->set_gk2_win_count(values->getIntegerForKey(winCountKey(2), 0));
    data->set_gk3_win_count(values->getIntegerForKey(winCountKey(3), 0));
    data->set_gk4_win_count(values->getIntegerForKey(winCountKey(4), 0));
    data->set_gk5_win_count(values->getIntegerForKey(winCountKey(5), 0));
}
