#include "desktop/Monkey.h"

#include "desktop/Gestures.h"
#include "desktop/SceneQuery.h"
#include "desktop/Session.h"
#include "desktop/StateReport.h"

#include "game/app/ButtonLayer.h"
#include "game/stage/MainLayer.h"
#include "game/app/ScreenManager.h"
#include "game/stage/UiLayer.h"
#include "game/effects/HeadManager.h"
#include "game/levels/party/PartyPhotoStage.h"
#include "game/levels/party/QIRAGAMEButterFlyEndView.h"
#include "game/levels/party/QIRAGAMEZhenTouView.h"
#include "game/levels/salon/QIRAGAMECheckSuccessView.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/services/KQAppTuiChuView.h"
#include "game/state/DataManager.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <sstream>

using namespace partysalon;

namespace desktop {

namespace {

// How often each action comes, out of the total. Most taps go to nodes, which is where a
// child's finger lands and what moves the game on; the ad networks answer now and then. About
// one action in four follows the game's lead: with fewer, the curtains, popups and quits in
// between keep a run from the party games, and with many more it plays only the way through.
// Leaving a party game is an action of those screens only, rare enough that many games are
// played to their photo stage.
constexpr std::array<int, 10> WEIGHTS = {45, 14, 14, 2, 3, 8, 7, 5, 30, 1};
const char* const ACTION_NAMES[] = {"node taps",   "taps",           "drags",         "back keys",      "banner loads",
                                    "video loads", "videos watched", "videos closed", "leads followed", "games left"};
static_assert(WEIGHTS.size() == std::size(ACTION_NAMES), "one weight and one name for each action");

// What a child follows to go on: the hand pointing at what to do, the home screen's start
// button, the map's rooms, the check's go-on button, the bar's next button.
const char* const ROOM = "step";
const char* const LEADS[] = {HeadManager::CLICK_HEAD_NAME, "kaishi", ROOM, QIRAGAMECheckSuccessView::START_BUTTON,
                             "mainbtn_next"};
// The ways out of what covers the game, which come first: the close buttons of the popups, the
// full list of apps' back button, a failed check's way to the map, a party result's way back.
const char* const WAYS_OUT[] = {"close", "fanhui_btn", "map", QIRAGAMEButterFlyEndView::BACK_BUTTON};

// The hand that moves shows a drag: in the pillow fight, the pillow onto a friend's head.
const char* const DRAG_FROM = QIRAGAMEZhenTouView::PILLOW;
const char* const DRAG_TO = "head";
constexpr float LEAD_DRAG_SECONDS = 0.1f;

template <size_t N>
bool namedAs(const engine::Node* node, const char* const (&names)[N]) {
    return std::any_of(std::begin(names), std::end(names),
                       [node](const char* name) { return node->getName() == name; });
}

// The bar's buttons that leave a game: the map button stays out under the settings button, the
// home button is in the fan the settings button opens.
const char* const MAP_BUTTON = "mainbtn_map";
const char* const HOME_BUTTON = "mainbtn_home";
const char* const SETTINGS_BUTTON = "mainbtn_set_on";
// Long enough for the fan and the exit popup to come out.
constexpr int SLIDE_FRAMES = 30;

bool isPartyGame(CURRENTSCENE scene) {
    return scene >= CURRENTSCENE::SCENE_BUTTERFLY && scene <= CURRENTSCENE::SCENE_ZHENTOU;
}

constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;

} // namespace

Monkey::Monkey(Session& session, uint64_t seed) : _session(session), _seed(seed), _random(seed), _digest(FNV_OFFSET) {}

long Monkey::play(long actions) {
    engine::Director* director = engine::Director::getInstance();
    noteWhatIsShown();
    long played = 0;
    for (; played < actions && !_session.stopRequested(); ++played) {
        if (director->isEnded()) {
            ++_relaunches;
            _session.relaunch();
            noteWhatIsShown();
        }
        _inPartyGame = isPartyGame(ScreenManager::getInstance()->curScene());
        if (_inPartyGame) ++_inPartyGames;
        const Action action = choose();
        perform(action);
        ++_played[action];
        waitAWhile();
        noteWhatIsShown();
        remember(uint64_t(action));
        remember(uint64_t(ScreenManager::getInstance()->curScene()));
    }
    return played;
}

void Monkey::noteWhatIsShown() {
    const CURRENTSCENE scene = ScreenManager::getInstance()->curScene();
    _screens.insert(int(scene));
    const std::string view = mainViewName();
    if (!view.empty()) _views.insert(view);
    for (const std::string& popup : openPopupNames()) _popups.insert(popup);

    const bool inPartyGame = isPartyGame(scene) && !view.empty();
    if (inPartyGame && !_wasInPartyGame) {
        ++_gamesEntered;
        _favouriteRoom = DataManager::getInstance()->getLastRoomQIRAGAME();
    }
    _wasInPartyGame = inPartyGame;
    const bool atPhotoStage =
        inPartyGame && !PartyPhotoStage::friendsInPicture(MainLayer::getInstance()->getUINode()).empty();
    if (atPhotoStage && !_wasAtPhotoStage) ++_photoStages;
    _wasAtPhotoStage = atPhotoStage;
}

Monkey::Action Monkey::choose() {
    static_assert(WEIGHTS.size() == ACTIONS, "one weight for each action");
    const auto weightOf = [this](int action) {
        return action == LEAVE_GAME && !_inPartyGame ? 0 : WEIGHTS[size_t(action)];
    };
    int total = 0;
    for (int action = 0; action < ACTIONS; ++action) total += weightOf(action);
    int pick = int(below(uint64_t(total)));
    for (int action = 0; action < ACTIONS; ++action) {
        if (pick < weightOf(action)) return Action(action);
        pick -= weightOf(action);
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
        drag(_session, from, to, 0.05f + 0.95f * unit());
        break;
    }
    case KEY_BACK: pressBack(_session); break;
    case BANNER_LOADED: platform.bannerLoaded(); break;
    case VIDEO_LOADED: platform.videoLoaded(); break;
    case VIDEO_COMPLETE: platform.videoWatched(); break;
    case VIDEO_CLOSED: platform.videoClosed(); break;
    case FOLLOW_LEAD: followLead(); break;
    case LEAVE_GAME: leaveGame(); break;
    case ACTIONS: break;
    }
}

// The top-most way out when something covers the game, else the drag the moving hand shows,
// else one of the leads that show, else any node.
void Monkey::followLead() {
    std::vector<const engine::Node*> leads;
    std::vector<const engine::Node*> dragTargets;
    const engine::Node* wayOut = nullptr;
    const engine::Node* dragStart = nullptr;
    bool handMoves = false;
    for (const engine::Node* node : reachableNodes(true)) {
        if (namedAs(node, WAYS_OUT)) wayOut = node;
        if (namedAs(node, LEADS)) leads.push_back(node);
        if (node->getName() == HeadManager::MOVE_HEAD_NAME) handMoves = true;
        if (node->getName() == DRAG_FROM) dragStart = node;
        if (node->getName() == DRAG_TO) dragTargets.push_back(node);
    }
    if (!wayOut && handMoves && dragStart && !dragTargets.empty()) {
        const engine::Vec2 from = worldBoundingBox(dragStart).center();
        const engine::Vec2 to = worldBoundingBox(dragTargets[size_t(below(dragTargets.size()))]).center();
        remember(from);
        remember(to);
        drag(_session, from, to, LEAD_DRAG_SECONDS);
        return;
    }
    if (!wayOut && leads.empty()) {
        tap(_session, anyNodeOrPoint());
        return;
    }
    // Back on the map, half the time she goes to the party whose game she played last.
    const auto favourite = [this](const engine::Node* node) {
        return node->getName() == ROOM && node->getTag() == _favouriteRoom;
    };
    if (!wayOut && _favouriteRoom != 0 && std::any_of(leads.begin(), leads.end(), favourite) && below(2) == 0)
        leads.erase(
            std::remove_if(leads.begin(), leads.end(), [&](const engine::Node* node) { return !favourite(node); }),
            leads.end());
    const engine::Node* lead = wayOut ? wayOut : leads[size_t(below(leads.size()))];
    const engine::Vec2 centre = worldBoundingBox(lead).center();
    remember(centre);
    tap(_session, centre);
}

// As a child gives up in the middle of a game: the map button, the home button in the fan, or
// the back key and the exit popup's quit, whatever is in flight at that moment.
void Monkey::leaveGame() {
    const uint64_t way = below(3);
    remember(way);
    if (way == 0) {
        tapNamed(MAP_BUTTON);
    } else if (way == 1) {
        if (tapNamed(SETTINGS_BUTTON)) playFrames(_session, SLIDE_FRAMES);
        tapNamed(HOME_BUTTON);
    } else {
        pressBack(_session);
        playFrames(_session, SLIDE_FRAMES);
        tapNamed(KQAppTuiChuView::QUIT);
    }
}

bool Monkey::tapNamed(const char* name) {
    engine::Node* node = findTopMostVisible(engine::Director::getInstance()->getRunningScene(), {name, std::nullopt});
    remember(uint64_t(node != nullptr));
    if (!node) return false;
    const engine::Vec2 centre = worldBoundingBox(node).center();
    remember(centre);
    tap(_session, centre);
    return true;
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
    const std::vector<const engine::Node*> nodes = reachableNodes(!_inPartyGame);
    if (nodes.empty()) return anyPoint();
    const engine::Node* picked = nodes[size_t(below(nodes.size()))];
    const engine::Vec2 centre = worldBoundingBox(picked).center();
    remember(centre);
    return centre;
}

// In a party game the bar and the overlay are left out unless asked for: the child's finger is
// on the game, and leaving it is an action of its own.
std::vector<const engine::Node*> Monkey::reachableNodes(bool withBarAndOverlay) const {
    const engine::Size& screen = _session.platform().screen();
    const engine::Rect onScreen(0, 0, screen.width, screen.height);
    const engine::Node* bar = ButtonLayer::getInstance();
    const engine::Node* overlay = UiLayer::getInstance()->getChildByName(QIRAGAMEUIView::NODE_NAME);
    const auto outside = [bar, overlay](const engine::Node* node) {
        for (; node; node = node->getParent())
            if (node == bar || node == overlay) return false;
        return true;
    };
    std::vector<const engine::Node*> nodes;
    for (const engine::Node* node : visibleNamedNodes(engine::Director::getInstance()->getRunningScene()))
        if (onScreen.containsPoint(worldBoundingBox(node).center()) && (withBarAndOverlay || outside(node)))
            nodes.push_back(node);
    return nodes;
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
    line << ", " << _inPartyGames << " actions in party games (" << _gamesEntered << " games entered, " << _photoStages
         << " photo stages), " << _session.platform().waysOut() << " ways out of the game";
    line << ", digest " << std::hex << _digest;
    if (_relaunches > 0) line << ", " << std::dec << _relaunches << " relaunches after quitting";
    return line.str();
}

} // namespace desktop
