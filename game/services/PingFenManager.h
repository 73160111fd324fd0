// Offers the rating popup every third time the level map is entered, until the player has
// accepted it once ("has_pingfen" in the store). The counter lives for the process only.
#pragma once

namespace partysalon {

class PingFenManager {
public:
    static constexpr const char* HAS_PINGFEN_KEY = "has_pingfen";

    static PingFenManager* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone.
    static void destroyInstance();

    virtual int getChuXianLevel() const { return _chuXianLevel; }
    virtual void setChuXianLevel(int value) { _chuXianLevel = value; }

    // Called on every entry to the map; true when it has just shown the popup.
    bool check_add_pingfen();

    PingFenManager(const PingFenManager&) = delete;
    PingFenManager& operator=(const PingFenManager&) = delete;

protected:
    PingFenManager() = default;
    virtual ~PingFenManager() = default;

private:
    int _chuXianLevel = 0;
};

} // namespace partysalon
