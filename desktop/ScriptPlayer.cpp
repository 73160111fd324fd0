/*
 * Carries out parsed script commands one after another by driving a Session: gestures and waits go
 * through it, while node lookups read the director's running scene. Two kinds of trouble are kept
 * apart. A failed expectation or fit check sets `_failed` and lets play go on, whereas a step that
 * cannot be done returns false from `run` and ends play at once. Both are told through `fail`,
 * which only prints, so the caller has to set the flag or return false itself.
 */
#include "desktop/ScriptPlayer.h"

#include "desktop/DesktopPlatform.h"
#include "desktop/Gestures.h"
#include "desktop/SceneQuery.h"
#include "desktop/Session.h"
#include "desktop/StateReport.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cmath>
#include <filesystem>
#include <sstream>
#include <ostream>
#include <system_error>

namespace desktop {

ScriptPlayer::ScriptPlayer(Session& session, std::string outDir, std::ostream& out, std::ostream& err)
    : _session(session), _outDir(std::move(outDir)), _out(out), _err(err) {}

// Goes over the commands twice. The first pass gathers node names from the whole script, so a
// `fit` early on already knows about nodes that are tapped or dragged only later. Tags are
// dropped: a target "NAME:2" is remembered as "NAME".
int ScriptPlayer::play(const std::vector<ScriptCommand>& commands) {
    for (const ScriptCommand& command : commands)
        if (command.kind == ScriptCommand::Kind::TAP_NODE || command.kind == ScriptCommand::Kind::DRAG_NODE)
            for (const NodeTarget& target : command.targets) _tapped.push_back(target.name);
    for (const ScriptCommand& command : commands) {
        // The game ended itself (its quit button): there is nothing left to play on.
        if (engine::Director::getInstance()->isEnded()) break;
        // Checked after the game's own ending, so a game that quit by itself still yields the
        // result of its expectations, while a stop asked for by the host with commands left gives
        // 1.
        if (_session.stopRequested()) {
            _err << "line " << command.line << ": stopped before the end of the script\n";
            return 1;
        }
        if (!run(command)) return 1;
    }
    return _failed ? 1 : 0;
}

// Indexes `numbers` and `targets` without checking their sizes, so each command must arrive with
// the counts its kind calls for, as listed in ScriptCommand.
bool ScriptPlayer::run(const ScriptCommand& command) {
    using Kind = ScriptCommand::Kind;
    const std::vector<float>& n = command.numbers;
    switch (command.kind) {
    case Kind::WAIT: playFrames(_session, Session::framesFor(n[0])); return true;
    case Kind::TAP: tap(_session, {n[0], n[1]}); return true;
    case Kind::TAP_NODE: {
        engine::Vec2 centre;
        if (!nodeCentre(command, command.targets[0], centre)) return false;
        tap(_session, centre);
        return true;
    }
    case Kind::DRAG: drag(_session, {n[0], n[1]}, {n[2], n[3]}, n[4]); return true;
    case Kind::DRAG_NODE: {
        engine::Vec2 from;
        engine::Vec2 to;
        // Both ends are looked up before the finger goes down, so a missing destination stops the
        // script without leaving a half-made drag in the game.
        if (!nodeCentre(command, command.targets[0], from) || !nodeCentre(command, command.targets[1], to))
            return false;
        drag(_session, from, to, n[0]);
        return true;
    }
    case Kind::KEY_BACK: pressBack(_session); return true;
    case Kind::PLATFORM:
        switch (command.event) {
        case PlatformEvent::BANNER_LOADED: _session.platform().bannerLoaded(); break;
        case PlatformEvent::VIDEO_LOADED: _session.platform().videoLoaded(); break;
        case PlatformEvent::VIDEO_COMPLETE: _session.platform().videoWatched(); break;
        case PlatformEvent::VIDEO_CLOSED: _session.platform().videoClosed(); break;
        }
        return true;
    case Kind::SHOT: return shot(command);
    // Flushed: a reader at the other end of a pipe sees each line as it is played.
    case Kind::STATE: _out << stateJson(&_session.platform()) << std::endl; return true;
    case Kind::TREE: _out << treeJson(engine::Director::getInstance()->getRunningScene()) << std::endl; return true;
    case Kind::EXPECT: expect(command); return true;
    case Kind::EXPECT_NODE: expectNode(command); return true;
    case Kind::FIT: fit(command); return true;
    }
    return true;
}

// Looks the node up at the moment of the step, so it follows whatever scene is running by then. On
// failure `centre` is left as it was and must not be used.
bool ScriptPlayer::nodeCentre(const ScriptCommand& command, const NodeTarget& target, engine::Vec2& centre) {
    const engine::Node* node = findTopMostVisible(engine::Director::getInstance()->getRunningScene(), target);
    if (!node) {
        fail(command, "no visible node " + target.text());
        return false;
    }
    centre = worldBoundingBox(node).center();
    return true;
}

bool ScriptPlayer::shot(const ScriptCommand& command) {
    std::error_code ignored;
    // The error is dropped here because a folder that could not be made shows up just below, when
    // the picture cannot be written.
    std::filesystem::create_directories(_outDir, ignored);
    const std::string path = (std::filesystem::path(_outDir) / (command.word + ".png")).string();
    std::string error;
    if (!_session.saveFrame(path, error)) {
        fail(command, "shot " + command.word + ": " + error);
        return false;
    }
    return true;
}

void ScriptPlayer::expect(const ScriptCommand& command) {
    const FieldCheck check = checkField(stateJson(&_session.platform()), command.word, command.value);
    if (check.held) return;
    _failed = true;
    fail(command, "expect " + command.word + ": expected " + command.value + ", actual " + check.actual);
}

void ScriptPlayer::expectNode(const ScriptCommand& command) {
    const NodeTarget& target = command.targets[0];
    const NodePresence actual = presenceOf(engine::Director::getInstance()->getRunningScene(), target);
    if (actual == command.presence) return;
    _failed = true;
    fail(command,
         "expect-node " + target.text() + ": expected " + presenceName(command.presence) + ", actual " +
             presenceName(actual));
}

namespace {

// Rounds each number to the nearest whole for the message: an origin of (0.4, 10.6) with a size of
// 99.7 by 20 reads {0, 11, 100, 20}.
std::string boxText(const engine::Rect& box) {
    std::ostringstream text;
    text << '{' << std::lround(box.origin.x) << ", " << std::lround(box.origin.y) << ", " << std::lround(box.size.width)
         << ", " << std::lround(box.size.height) << '}';
    return text.str();
}

} // namespace

// The screen a child sees: below the notch, above the banner while it shows.
void ScriptPlayer::fit(const ScriptCommand& command) {
    engine::Director* director = engine::Director::getInstance();
    const engine::Rect window(engine::Vec2::ZERO, director->getWinSize());
    const DesktopPlatform& platform = _session.platform();
    engine::Node* scene = director->getRunningScene();
    const engine::Rect screen =
        visibleScreen(scene, director->getSafeAreaRect(), platform.bannerShown(), float(platform.bannerHeight()));
    // Reports each offender instead of stopping at the first, so one `fit` can print several
    // lines.
    for (const FitOffender& offender : fitOffenders(scene, screen, window, _tapped)) {
        _failed = true;
        const engine::Node& node = *offender.node;
        std::string name = node.getName().empty() ? className(node) : node.getName();
        // Builds "NAME:TAG (CLASS)". A tag of -1 counts as none and is left out, and a node
        // without a name is shown by its class alone, with no tag.
        if (!node.getName().empty() && node.getTag() != -1) name += ":" + std::to_string(node.getTag());
        if (!node.getName().empty()) name += " (" + className(node) + ")";
        // An empty `cover` means the box reaches outside the screen, so the screen's box is
        // printed beside it; otherwise the thing lying over the node is named with its own box.
        fail(command,
             "fit " + name + " " + boxText(offender.box) +
                 (offender.cover.empty() ? " leaves the screen " + boxText(screen)
                                         : " is under " + offender.cover + " " + boxText(offender.coverBox)));
    }
}

void ScriptPlayer::fail(const ScriptCommand& command, const std::string& message) {
    _err << "line " << command.line << ": " << message << '\n';
}

} // namespace desktop
