// The saved progress: every user-default key the game keeps across launches, the one-pass
// restore at launch (which also clears what interrupted face saves left) and the save of the
// sound switch. The restore fills the game state itself and returns what belongs to the sound
// and lock managers, for the start routine to hand on. Other screens write their own values
// the moment they change, under the keys named here, one commit for each action of the child.
#pragma once

#include <string>
#include <vector>

namespace partysalon {

// What the store held at launch for the managers outside the game state.
struct LocalValues {
    bool soundFlag = true;
    // One flag per lock key asked for, in the same order: true once the item was bought.
    std::vector<bool> lockOpen;
};

namespace LocalManager {

// Runs once at launch, before any screen exists. A saved number outside what its field can
// hold is read as the field's default, so a damaged store never reaches the screen.
LocalValues readLocal(const std::vector<std::string>& lockKeys);
void writeLocal_Sound(bool soundFlag);

// Keys of the store, with the value each has when it is absent.
constexpr const char* KEY_SOUND_FLAG = "sound_flag";
constexpr bool DEFAULT_SOUND_FLAG = true;
constexpr const char* KEY_TOUFA = "toufa";
constexpr int DEFAULT_TOUFA = 1;
constexpr const char* KEY_ERHUAN = "erhuan";
constexpr const char* KEY_XIANGLIAN = "xianglian";
constexpr const char* KEY_TOUSHI = "toushi";
constexpr const char* KEY_LIANYI = "lianyi";
constexpr int DEFAULT_LIANYI = 21;
constexpr const char* KEY_XIEZI = "xiezi";
constexpr int DEFAULT_XIEZI = 1;
constexpr const char* KEY_SHOUNA = "shouna";
constexpr const char* KEY_TRUE_YANYING = "TrueYanYing";
constexpr const char* KEY_STAR_COUNT = "star_count";
constexpr int DEFAULT_STAR_COUNT = 10;
constexpr const char* KEY_HAS_PINGFEN = "has_pingfen";
// True once the home screen's opening has been seen to its end: from then on the start button
// is there at once.
constexpr const char* KEY_OPENING_SEEN = "kaichang_seen";
constexpr int ACHIEVEMENT_COUNT = 8;

// "icon_QIRAGAMEHuaZhuang_toufa" and 4 give "icon_QIRAGAMEHuaZhuang_toufa4".
std::string lockKey(const std::string& lockName, int number);
// n = 0 ... 7: "chengjiu0" ... "chengjiu7".
std::string achievementKey(int n);
// The party games' rooms 2 ... 5: "gk2_win_count" ... "gk5_win_count".
std::string winCountKey(int room);
// The saved look's picture and placement, slots 0 and 1.
std::string faceFileName(int slot);
std::string anchorXKey(int slot);
std::string anchorYKey(int slot);
std::string sizeXKey(int slot);
std::string sizeYKey(int slot);

void readAchievements();
void readLookAndCounters();
void removeInterruptedFaceSaves();
} // namespace LocalManager

} // namespace partysalon
