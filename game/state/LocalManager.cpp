#include "game/state/LocalManager.h"

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/store/UserDefault.h"
#include "game/state/DataManager.h"

namespace partysalon {

namespace {

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

// Far more than a lifetime of play earns, and far enough from the int range that adding a
// reward can never overflow.
constexpr int MOST_COUNTED = 999999;

// A saved number of the game state, the values it can hold and where it goes.
struct SavedNumber {
    // Held by value because winCountKey returns its keys as temporaries, which a stored pointer
    // would outlive.
    std::string key;
    // Returned by readNumber without a range check of its own, so it has to lie within lowest and
    // highest.
    int defaultValue;
    int lowest;
    int highest;
    void (DataManager::*set)(int);
};

// Every number the restore reads, in the order it reads them.
std::vector<SavedNumber> savedNumbers() {
    constexpr int ITEMS = DataManager::CATEGORY_ITEMS;
    constexpr int OUTFITS = DataManager::DRESS_AND_SHOE_ITEMS;
    return {
        {LocalManager::KEY_TOUFA, LocalManager::DEFAULT_TOUFA, 0, ITEMS, &DataManager::setTouFaQIRAGAME},
        {LocalManager::KEY_ERHUAN, 0, 0, ITEMS, &DataManager::setErHuanQIRAGAME},
        {LocalManager::KEY_XIANGLIAN, 0, 0, ITEMS, &DataManager::setXiangLianQIRAGAME},
        {LocalManager::KEY_TOUSHI, 0, 0, ITEMS, &DataManager::setTouShiQIRAGAME},
        {LocalManager::KEY_LIANYI, LocalManager::DEFAULT_LIANYI, 0, OUTFITS, &DataManager::setLianYiQIRAGAME},
        {LocalManager::KEY_XIEZI, LocalManager::DEFAULT_XIEZI, 0, OUTFITS, &DataManager::setXieZiQIRAGAME},
        {LocalManager::KEY_SHOUNA, 0, 0, ITEMS, &DataManager::setShouNaQIRAGAME},
        {LocalManager::KEY_TRUE_YANYING, 0, 0, ITEMS, &DataManager::setTrueYanYingQIRAGAME},
        {LocalManager::KEY_STAR_COUNT, LocalManager::DEFAULT_STAR_COUNT, 0, MOST_COUNTED, &DataManager::setstar_count},
        {LocalManager::winCountKey(2), 0, 0, MOST_COUNTED, &DataManager::set_gk2_win_count},
        {LocalManager::winCountKey(3), 0, 0, MOST_COUNTED, &DataManager::set_gk3_win_count},
        {LocalManager::winCountKey(4), 0, 0, MOST_COUNTED, &DataManager::set_gk4_win_count},
        {LocalManager::winCountKey(5), 0, 0, MOST_COUNTED, &DataManager::set_gk5_win_count},
    };
}

int readNumber(const SavedNumber& number) {
    const int value = store()->getIntegerForKey(number.key, number.defaultValue);
    // Both bounds are accepted, and a value beyond them is replaced by the default rather than
    // clamped: a star count of 999999 is kept, while 1000000 is read as 10. The stored entry
    // itself is left as it was.
    if (value >= number.lowest && value <= number.highest) return value;
    engine::diagnostic("LocalManager: \"%s\" holds %d, outside %d ... %d; read as %d", number.key.c_str(), value,
                       number.lowest, number.highest, number.defaultValue);
    return number.defaultValue;
}

} // namespace

// The number follows the name with no separator, so "a1" with 2 and "a" with 12 would share the
// key "a12"; a lock name should not end in a digit.
std::string LocalManager::lockKey(const std::string& lockName, int number) { return lockName + std::to_string(number); }

std::string LocalManager::achievementKey(int n) { return "chengjiu" + std::to_string(n); }

std::string LocalManager::winCountKey(int room) { return "gk" + std::to_string(room) + "_win_count"; }

std::string LocalManager::faceFileName(int slot) { return "face" + std::to_string(slot) + ".png"; }

std::string LocalManager::anchorXKey(int slot) { return "AnchX" + std::to_string(slot); }

std::string LocalManager::anchorYKey(int slot) { return "AnchY" + std::to_string(slot); }

std::string LocalManager::sizeXKey(int slot) { return "SizeX" + std::to_string(slot); }

std::string LocalManager::sizeYKey(int slot) { return "SizeY" + std::to_string(slot); }

LocalValues LocalManager::readLocal(const std::vector<std::string>& lockKeys) {
    LocalValues values;
    values.soundFlag = store()->getBoolForKey(KEY_SOUND_FLAG, DEFAULT_SOUND_FLAG);
    for (const std::string& key : lockKeys) values.lockOpen.push_back(store()->getBoolForKey(key, false));
    readAchievements();
    readLookAndCounters();
    removeInterruptedFaceSaves();
    return values;
}

void LocalManager::writeLocal_Sound(bool soundFlag) { store()->setBoolForKey(KEY_SOUND_FLAG, soundFlag); }

// The list is built afresh rather than appended to, so that running the restore again can
// never push the stored flags past the eight places everyone reads.
void LocalManager::readAchievements() {
    std::vector<bool> flags;
    flags.reserve(ACHIEVEMENT_COUNT);
    for (int n = 0; n < ACHIEVEMENT_COUNT; ++n) flags.push_back(store()->getBoolForKey(achievementKey(n), false));
    DataManager::getInstance()->set_jiangbeiIsGet(std::move(flags));
}

// A kill in the middle of a face save leaves the picture's temporary file beside it; at launch
// no save is under way, so every such file is a leftover.
void LocalManager::removeInterruptedFaceSaves() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (int slot = 0; slot < DataManager::SAVE_FACE_SLOTS; ++slot)
        files->removeInterruptedWrites(files->getWritablePath() + faceFileName(slot));
}

void LocalManager::readLookAndCounters() {
    DataManager* data = DataManager::getInstance();
    for (const SavedNumber& number : savedNumbers()) (data->*number.set)(readNumber(number));
}

} // namespace partysalon
