// The saved progress: every user-default key the game keeps across launches, the one-pass
// restore at launch (which also clears what interrupted face saves left) and the save of the
// sound switch. The restore fills the game state itself and returns what belongs to the sound
// and lock managers, for the start routine to hand on. Other screens write their own values
// the moment they change, under the keys named here, one commit for each action of the child.
#pragma once

#include <string>
#include <vector>

// What the store held at launch for the managers outside the game state.
struct LocalValues {
    bool soundFlag = true;
    // One flag per lock key asked for, in the same order: true once the item was bought.
    std::vector<bool> lockOpen;
};

class LocalManager {
public:
    static LocalManager* getInstance();

    // Runs once at launch, before any screen exists. A saved number outside what its field can
    // hold is read as the field's default, so a damaged store never reaches the screen.
    LocalValues readLocal(const std::vector<std::string>& lockKeys);
    void writeLocal_Sound(bool soundFlag);

    // Keys of the store, with the value each has when it is absent.
    static constexpr const char* KEY_SOUND_FLAG = "sound_flag";
    static constexpr bool DEFAULT_SOUND_FLAG = true;
    static constexpr const char* KEY_TOUFA = "toufa";
    static constexpr int DEFAULT_TOUFA = 1;
    static constexpr const char* KEY_ERHUAN = "erhuan";
    static constexpr const char* KEY_XIANGLIAN = "xianglian";
    static constexpr const char* KEY_TOUSHI = "toushi";
    static constexpr const char* KEY_LIANYI = "lianyi";
    static constexpr int DEFAULT_LIANYI = 21;
    static constexpr const char* KEY_XIEZI = "xiezi";
    static constexpr int DEFAULT_XIEZI = 1;
    static constexpr const char* KEY_SHOUNA = "shouna";
    static constexpr const char* KEY_TRUE_YANYING = "TrueYanYing";
    static constexpr const char* KEY_STAR_COUNT = "star_count";
    static constexpr int DEFAULT_STAR_COUNT = 10;
    static constexpr const char* KEY_HAS_PINGFEN = "has_pingfen";
    static constexpr int ACHIEVEMENT_COUNT = 8;

    // "icon_QIRAGAMEHuaZhuang_toufa" and 4 give "icon_QIRAGAMEHuaZhuang_toufa4".
    static std::string lockKey(const std::string& lockName, int number);
    // n = 0 ... 7: "chengjiu0" ... "chengjiu7".
    static std::string achievementKey(int n);
    // The party games' rooms 2 ... 5: "gk2_win_count" ... "gk5_win_count".
    static std::string winCountKey(int room);
    // The saved look's picture and placement, slots 0 and 1.
    static std::string faceFileName(int slot);
    static std::string anchorXKey(int slot);
    static std::string anchorYKey(int slot);
    static std::string sizeXKey(int slot);
    static std::string sizeYKey(int slot);

private:
    LocalManager() = default;

    void readAchievements();
    void readLookAndCounters();
    void removeInterruptedFaceSaves();
};
