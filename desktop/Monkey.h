// Random play that looks for crashes, sanitizer reports and hangs: taps (mostly on nodes a
// finger could reach), drags, back keys and the ad networks' events, with random waits between
// them, across whatever screens the game reaches. Now and then it follows the game's lead as a
// child does (the pointing hand, the start button, a room, the next button), so its visits go on
// to the checks, the party games and their photo stages, and it leaves a party game at a random
// moment by the map button, the home button or the back key. Its choices come from a generator
// of its own seeded with the run's seed, and it plays in virtual time like a script, so one seed
// always plays the same actions to the same end. When the child's random taps quit the game, it
// is launched again on the same data and play goes on.
#pragma once

#include "engine/math/Vec2.h"

#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace desktop {

class Session;

class Monkey {
public:
    Monkey(Session& session, uint64_t seed);

    // Plays until `actions` actions are done or the window is closed; returns the number played.
    long play(long actions);

    // One line: the seed, the actions of each kind, the screens, views and popups reached, the
    // actions played in party games with the games entered and the photo stages reached, the
    // calls that took the child out of the game (none while the grown-ups' gate is on), and a
    // digest of every action and the screen after it, which two runs of one seed share.
    std::string summary() const;

private:
    enum Action {
        TAP_NODE,
        TAP,
        DRAG,
        KEY_BACK,
        BANNER_LOADED,
        VIDEO_LOADED,
        VIDEO_COMPLETE,
        VIDEO_CLOSED,
        FOLLOW_LEAD,
        LEAVE_GAME,
        ACTIONS
    };

    Action choose();
    void perform(Action action);
    void followLead();
    void leaveGame();
    // Taps the top-most node of that name a finger could reach; false when none shows.
    bool tapNamed(const char* name);
    void waitAWhile();
    // A point anywhere on the screen, or the centre of a node a finger could reach.
    engine::Vec2 anyPoint();
    engine::Vec2 anyNodeOrPoint();
    std::vector<const engine::Node*> reachableNodes(bool withBarAndOverlay) const;
    uint64_t below(uint64_t n);
    float unit();
    void remember(uint64_t value);
    void remember(const engine::Vec2& point);
    void noteWhatIsShown();

    Session& _session;
    uint64_t _seed;
    std::mt19937_64 _random;
    std::array<long, ACTIONS> _played{};
    std::set<int> _screens;
    std::set<std::string> _views;
    std::set<std::string> _popups;
    bool _inPartyGame = false;
    long _inPartyGames = 0;
    long _gamesEntered = 0;
    long _photoStages = 0;
    bool _wasInPartyGame = false;
    bool _wasAtPhotoStage = false;
    // The room of the last party game entered, 0 before the first.
    int _favouriteRoom = 0;
    uint64_t _digest;
    long _relaunches = 0;
};

} // namespace desktop
