/*
 * Plays a seeded loop: choose an action, perform it, let some frames pass, then record what is on
 * the screen. Every random draw comes from one generator, so adding, removing or reordering a draw
 * changes all the play that follows for a given seed. The points picked, the waits, the actions
 * and the resulting screens are folded into a running digest, which the summary prints beside the
 * counts and the names of what was reached.
 */
#include "desktop/Monkey.h"

#include "desktop/Gestures.h"
#include "desktop/SceneQuery.h"
#include "desktop/Session.h"
#include "desktop/StateReport.h"

#include "game/app/ScreenManager.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cstring>
#include <sstream>

namespace desktop {

namespace {

// How often each action comes, out of the total. Most taps go to nodes, which is where a
// child's finger lands and what moves the game on; the ad networks answer now and then.
constexpr std::array<int, 8> WEIGHTS = {45, 14, 14, 4, 3, 8, 7, 5};
// Weights, names and the Action enum are matched by position, so a new action needs an entry at
// the same place in all three. The weights add up to 100, which makes each one a percentage.
static_assert(WEIGHTS.size() == 8, "one weight for each action");
const char* const ACTION_NAMES[] = {"node taps",    "taps",        "drags",          "back keys",
                                    "banner loads", "video loads", "videos watched", "videos closed"};

constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;

} // namespace

Monkey::Monkey(Session& session, uint64_t seed) : _session(session), _seed(seed), _random(seed), _digest(FNV_OFFSET) {}

long Monkey::play(long actions) {
    engine::Director* director = engine::Director::getInstance();
    // Records the starting screen, which would otherwise be missed if the first action left it.
    noteWhatIsShown();
    long played = 0;
    for (; played < actions && !_session.stopRequested(); ++played) {
        // The last action may have quit the game, so it is launched again before another event is
        // sent to it.
        if (director->isEnded()) {
            ++_relaunches;
            _session.relaunch();
            noteWhatIsShown();
        }
        const Action action = choose();
        perform(action);
        ++_played[action];
        waitAWhile();
        noteWhatIsShown();
        remember(uint64_t(action));
        remember(uint64_t(ScreenManager::getInstance()->curScene));
    }
    return played;
}

void Monkey::noteWhatIsShown() {
    _screens.insert(int(ScreenManager::getInstance()->curScene));
    const std::string view = mainViewName();
    if (!view.empty()) _views.insert(view);
    for (const std::string& popup : openPopupNames()) _popups.insert(popup);
}

Monkey::Action Monkey::choose() {
    int total = 0;
    for (int weight : WEIGHTS) total += weight;
    // Walks the weights until the pick falls inside one: a pick of 50 is past the 45 of TAP_NODE,
    // leaves 5, and 5 is below 14, so the action is TAP.
    int pick = int(below(uint64_t(total)));
    for (int action = 0; action < ACTIONS; ++action) {
        if (pick < WEIGHTS[size_t(action)]) return Action(action);
        pick -= WEIGHTS[size_t(action)];
    }
    return TAP;
}

void Monkey::perform(Action action) {
    DesktopPlatform& platform = _session.platform();
    switch (action) {
    case TAP_NODE: tap(_session, anyNodeOrPoint()); break;
    case TAP: tap(_session, anyPoint()); break;
    case DRAG: {
        const engine::Vec2 from = below(2) == 0 ? anyNodeOrPoint() : anyPoint();
        const engine::Vec2 to = anyPoint();
        // Lasts from 0.05 s to just under 1 s.
        drag(_session, from, to, 0.05f + 0.95f * unit());
        break;
    }
    case KEY_BACK: pressBack(_session); break;
    // The ad events step no frames themselves; the wait that follows each action runs at least
    // one.
    case BANNER_LOADED: platform.bannerLoaded(); break;
    case VIDEO_LOADED: platform.videoLoaded(); break;
    case VIDEO_COMPLETE: platform.videoWatched(); break;
    case VIDEO_CLOSED: platform.videoClosed(); break;
    case ACTIONS: break;
    }
}

// Mostly a few frames, sometimes long enough for a curtain or an animation to finish.
void Monkey::waitAWhile() {
    const uint64_t kind = below(10);
    // Six in ten waits last 1 to 10 frames, three last 10 to 59 and one lasts 60 to 239.
    const uint64_t frames = kind < 6 ? 1 + below(10) : kind < 9 ? 10 + below(50) : 60 + below(180);
    remember(frames);
    playFrames(_session, int(frames));
}

engine::Vec2 Monkey::anyPoint() {
    const engine::Size& screen = _session.platform().screen();
    const engine::Vec2 point(unit() * screen.width, unit() * screen.height);
    remember(point);
    return point;
}

engine::Vec2 Monkey::anyNodeOrPoint() {
    const engine::Size& screen = _session.platform().screen();
    const engine::Rect onScreen(0, 0, screen.width, screen.height);
    std::vector<engine::Vec2> centres;
    for (const engine::Node* node : visibleNamedNodes(engine::Director::getInstance()->getRunningScene())) {
        const engine::Vec2 centre = worldBoundingBox(node).center();
        // The tap goes to the centre, so a node whose centre lies off the screen is left out even
        // if part of it shows.
        if (onScreen.containsPoint(centre)) centres.push_back(centre);
    }
    // Returns without remembering a point here, because anyPoint() already puts its own into the
    // digest.
    if (centres.empty()) return anyPoint();
    const engine::Vec2 centre = centres[size_t(below(centres.size()))];
    remember(centre);
    return centre;
}

uint64_t Monkey::below(uint64_t n) { return n == 0 ? 0 : _random() % n; }

// Keeps the top 24 bits, as many as a float holds exactly, so the result is at least 0 and never
// rounds up to 1.
float Monkey::unit() { return float(_random() >> 40) / float(uint64_t(1) << 24); }

// FNV-1a over the eight bytes, lowest first. Taking them by shifts gives the same digest whatever
// the machine's byte order.
void Monkey::remember(uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        _digest ^= (value >> (8 * i)) & 0xff;
        _digest *= FNV_PRIME;
    }
}

void Monkey::remember(const engine::Vec2& point) {
    uint32_t x = 0;
    uint32_t y = 0;
    // The exact bits of both floats go into the digest, so even the smallest difference in a point
    // shows.
    std::memcpy(&x, &point.x, sizeof x);
    std::memcpy(&y, &point.y, sizeof y);
    remember((uint64_t(x) << 32) | y);
}

std::string Monkey::summary() const {
    std::ostringstream line;
    long total = 0;
    for (long count : _played) total += count;
    line << "monkey: seed " << _seed << ", " << total << " actions (";
    for (int action = 0; action < ACTIONS; ++action)
        line << (action ? ", " : "") << _played[size_t(action)] << " " << ACTION_NAMES[action];
    line << "), screens";
    for (int screen : _screens) line << " " << screen;
    line << ", views";
    for (const std::string& view : _views) line << " " << view;
    line << ", popups";
    for (const std::string& popup : _popups) line << " " << popup;
    line << ", digest " << std::hex << _digest;
    // The stream stays in hexadecimal after the digest, so the count has to switch it back to
    // decimal.
    if (_relaunches > 0) line << ", " << std::dec << _relaunches << " relaunches after quitting";
    return line.str();
}

} // namespace desktop
