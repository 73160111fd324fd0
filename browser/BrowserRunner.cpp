/*
 * Runs a desktop session inside the page, with game time set by the clock rather than by how often
 * the browser calls. Starting reads the options, script and settings, then builds the session and
 * its screen, plays a script to its end if there is one, and hands the frame function to the
 * browser. From then on each call takes in waiting input, steps the session as often as time asks,
 * draws and tells the page. Session, pacer and fingers live in one shared object that outlasts the
 * start call, and the page's queries about state, tree and nodes read the same session.
 */
#include "browser/BrowserRunner.h"

#include "desktop/BoundedInput.h"
#include "desktop/Options.h"
#include "desktop/SceneQuery.h"
#include "desktop/Screen.h"
#include "desktop/Script.h"
#include "desktop/ScriptPlayer.h"
#include "desktop/Session.h"
#include "desktop/Settings.h"
#include "desktop/StateReport.h"
#include "desktop/WindowLoop.h"

#include "engine/base/NumberText.h"
#include "engine/events/EventDispatcher.h"
#include "engine/resources/AssetBundles.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/UserDefault.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

#include <iostream>
#include <map>
#include <memory>
#include <ostream>
#include <streambuf>

namespace browser {

namespace {

// How starting went, not how a script went: a script that fails still gives PLAYED here, and its
// own result goes to the page through pageScriptPlayed.
constexpr int PLAYED = 0;
constexpr int FAILED = 1;
constexpr int UNREADABLE = 2;

// As the desktop runner's bound.
constexpr size_t MAX_SCRIPT_BYTES = size_t{8} * 1024 * 1024;

// The page's side of the game, in its shell.
EM_JS(void, pageLine, (int error, const char* line), { Module["partySalonLine"](!!error, UTF8ToString(line)); });
// The keys are quoted so that a minifier leaves them as the page's shell spells them.
EM_JS(void, pageScriptPlayed, (int result), { Module["partySalonScriptPlayed"](result); });
EM_JS(void, pageSyncData, (), { Module["partySalonSyncData"](); });
EM_JS(void, pageFrameShown, (), { Module["partySalonFrameShown"](); });
EM_JS(void, pageNotStarted, (int result), { Module["partySalonNotStarted"](result); });
EM_JS(void, pageEnded, (), { Module["partySalonEnded"](); });
EM_JS(int, pageGroupReady, (const char* group),
      { return Module["partySalonBundles"]["groupReady"](UTF8ToString(group)); });
EM_JS(void, pagePrefetch, (const char* group), { Module["partySalonBundles"]["prefetch"](UTF8ToString(group)); });
EM_JS(int, pageFetchNow, (const char* path), { return Module["partySalonBundles"]["fetchNow"](UTF8ToString(path)); });
EM_JS(void, pageAskForFuller, (const char* path), { Module["partySalonBundles"]["askForFuller"](UTF8ToString(path)); });

// The pack as the page fetches it, one bundle per screen group (the page's side is in the shell).
class PageBundles : public engine::AssetBundles::Source {
public:
    bool isReady(const std::string& group) override { return pageGroupReady(group.c_str()) != 0; }
    void prefetch(const std::string& group) override { pagePrefetch(group.c_str()); }
    bool fetchNow(const std::string& path) override { return pageFetchNow(path.c_str()) != 0; }
    void askForFuller(const std::string& path) override { pageAskForFuller(path.c_str()); }
};

// The script's output, a line at a time, to the page.
class PageLines : public std::streambuf {
public:
    explicit PageLines(bool error) : _error(error) {}

protected:
    // No buffer is ever set, so each character written arrives here. Bytes are gathered until the
    // newline, which keeps a multi-byte UTF-8 character whole when the page decodes the line. Text
    // without a closing newline stays in _line, and a flush doesn't send it.
    int overflow(int c) override {
        // An eof argument carries no character; answering with anything but eof reports success,
        // where eof would put the stream in its failed state.
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        if (c == '\n') {
            pageLine(_error, _line.c_str());
            _line.clear();
        } else {
            _line += char(c);
        }
        return c;
    }

private:
    bool _error;
    std::string _line;
};

// The browser calls the frame at its own pace (its display's, slower in a hidden tab); game
// time goes on in the session's 1/60 s frames, as many as the real time since the last one
// calls for, and after a stall at most a quarter of a second's worth.
class BrowserPacer {
public:
    static constexpr int MAX_CATCH_UP_FRAMES = 15;

    // _dueMs is when the next game frame falls due. Called 40 ms late with frames of 16.7 ms, it
    // gives int(2.4) + 1 = 3 frames and moves the due time on by 50 ms, 10 ms ahead of now, so the
    // remainder isn't lost. On a 120 Hz display about every other call gives 0.
    int framesAt(double nowMs) {
        const double frameMs = 1000.0 * desktop::Session::FRAME_SECONDS;
        // Zero means not started yet. The clock starts at the first call, so time spent loading or
        // playing a script is not caught up.
        if (_dueMs == 0) _dueMs = nowMs;
        if (nowMs < _dueMs) return 0;
        const int frames = int((nowMs - _dueMs) / frameMs) + 1;
        if (frames > MAX_CATCH_UP_FRAMES) {
            // The rest of the backlog is dropped: a second's stall asks for 61 frames and gets 15,
            // and the next one is due a frame from now. Otherwise the following calls would go on
            // racing to catch up.
            _dueMs = nowMs + frameMs;
            return MAX_CATCH_UP_FRAMES;
        }
        _dueMs += frames * frameMs;
        return frames;
    }

private:
    double _dueMs = 0;
};

// A touch screen's fingers, each by the browser's own number. The first one down goes through
// the session as the mouse does (over a full-screen ad it is a click on the ad); the others join
// it as further touches of the game.
class Fingers {
public:
    void handle(desktop::Session& session, const SDL_Event& event) {
        const engine::Size device = engine::Director::getInstance()->getWinSize();
        // SDL gives fingers as fractions of the window with y downwards, while the game's y goes
        // up: y 0.25 on a screen 1920 high becomes 1440.
        const engine::Vec2 at(event.tfinger.x * device.width, (1 - event.tfinger.y) * device.height);
        const SDL_FingerID finger = event.tfinger.fingerId;
        if (event.type == SDL_FINGERDOWN) {
            if (_ids.count(finger)) return;
            // Id 0, the mouse's part, is given only when no finger is down. If the first finger
            // lifts while others stay, the next one down still gets an id from 1 up.
            const int id = _ids.empty() ? 0 : nextFreeId();
            if (id == 0) {
                session.fingerDown(at);
            } else if (!session.platform().coversScreen()) {
                queue(engine::EventDispatcher::TouchPhase::BEGAN, id, at);
            } else {
                // Left out of _ids, so this finger's later moves and its lift are ignored too,
                // even if the ad closes meanwhile.
                return;
            }
            _ids[finger] = id;
            return;
        }
        auto found = _ids.find(finger);
        if (found == _ids.end()) return;
        const int id = found->second;
        const bool up = event.type == SDL_FINGERUP;
        // The id was copied out above because erasing invalidates the iterator. A lifted finger's
        // id is free again at once.
        if (up) _ids.erase(found);
        if (id == 0)
            up ? session.fingerUp(at) : session.fingerMove(at);
        else
            queue(up ? engine::EventDispatcher::TouchPhase::ENDED : engine::EventDispatcher::TouchPhase::MOVED, id, at);
    }

private:
    // The lowest id from 1 up that no finger holds: with 0, 1 and 3 taken it gives 2.
    int nextFreeId() const {
        int id = 1;
        for (bool taken = true; taken; ++id) {
            taken = false;
            for (const auto& entry : _ids) taken = taken || entry.second == id;
            if (!taken) return id;
        }
        return id;
    }
    static void queue(engine::EventDispatcher::TouchPhase phase, int id, const engine::Vec2& at) {
        engine::Director::getInstance()->getEventDispatcher()->queueTouch(phase, id, at);
    }

    std::map<SDL_FingerID, int> _ids;
};

struct Play {
    std::unique_ptr<desktop::Session> session;
    BrowserPacer pacer;
    Fingers fingers;
};

// On the heap and never deleted, because the browser goes on calling frame() after start() and
// main() have returned.
Play& play() {
    static Play* shared = new Play;
    return *shared;
}

void frame() {
    desktop::Session& session = *play().session;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        const bool finger =
            event.type == SDL_FINGERDOWN || event.type == SDL_FINGERMOTION || event.type == SDL_FINGERUP;
        if (finger)
            play().fingers.handle(session, event);
        else
            desktop::handleWindowEvent(session, event);
    }
    const int frames = play().pacer.framesAt(emscripten_get_now());
    // The end is checked before each step, so a quit in the middle of a catch-up leaves the
    // remaining frames unplayed.
    for (int i = 0; i < frames && !engine::Director::getInstance()->isEnded(); ++i) session.step();
    // Drawn even when no step was due, so input just handled can show.
    session.drawFrame();
    pageFrameShown();
    // The exit popup's quit: the page says goodbye and offers to play again.
    if (engine::Director::getInstance()->isEnded()) {
        emscripten_cancel_main_loop();
        pageEnded();
    }
}

int start(const std::vector<std::string>& arguments);

} // namespace

// The page hears of a game that could not start, as it would of a script's end.
int startInBrowser(const std::vector<std::string>& arguments) {
    const int result = start(arguments);
    if (result != PLAYED) pageNotStarted(result);
    return result;
}

namespace {

// Everything that can be unreadable is read before the session is made, so those failures leave
// play().session empty and the page's queries answer "null".
int start(const std::vector<std::string>& arguments) {
    const desktop::OptionsResult parsed = desktop::parseOptions(arguments);
    if (!parsed.options) {
        std::cerr << "partysalon: " << parsed.error << '\n';
        return UNREADABLE;
    }
    const desktop::Options& options = *parsed.options;

    desktop::ParsedScript script;
    const bool scripted = !options.scriptFile.empty();
    if (scripted) {
        const desktop::FileText file = desktop::readBoundedFile(options.scriptFile, MAX_SCRIPT_BYTES);
        if (!file.text) {
            std::cerr << "partysalon: script: " << file.error << '\n';
            return UNREADABLE;
        }
        script = desktop::parseScript(*file.text);
        if (script.error) {
            std::cerr << options.scriptFile << ":" << script.error->line << ": " << script.error->message << '\n';
            return UNREADABLE;
        }
    }

    desktop::Settings settings;
    if (!options.settingsFile.empty()) {
        const desktop::SettingsResult loaded = desktop::loadSettings(options.settingsFile);
        if (!loaded.settings) {
            std::cerr << "partysalon: " << loaded.error << '\n';
            return UNREADABLE;
        }
        settings = *loaded.settings;
    }

    desktop::Session::Config config;
    config.screen = options.size;
    config.safeTop = options.safeTop;
    config.contentDir = CONTENT_DIR;
    config.dataDir = DATA_DIR;
    config.locale = desktop::DeviceLocale::fromEnvironment().overriddenBy(options.language, options.country);
    config.seed = options.seed;
    config.settings = settings;
    config.scripted = scripted;
    // Touches are fingers of their own; the browser makes no mouse of them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Set before the session is made, as is the commit hook, so that what it loads or commits from
    // its construction on already goes through the page.
    engine::AssetBundles::setSource(std::make_unique<PageBundles>());
    // Every committed set of the store reaches the browser's lasting storage.
    engine::UserDefault::setCommitHook([] { pageSyncData(); });

    play().session = std::make_unique<desktop::Session>(config);
    desktop::Session& session = *play().session;
    std::string screenError;
    std::unique_ptr<desktop::Screen> screen =
        desktop::Screen::open(desktop::Screen::Kind::WINDOW, options.size, screenError);
    if (!screen) {
        std::cerr << "partysalon: cannot draw on the page (" << screenError << ")\n";
        return FAILED;
    }
    session.attachScreen(std::move(screen));
    session.launch();

    if (scripted) {
        static PageLines out(false), err(true);
        static std::ostream outStream(&out), errStream(&err);
        // Runs the whole script within this call; the browser's frame loop isn't set up until it
        // returns.
        const int result = desktop::ScriptPlayer(session, options.outDir, outStream, errStream).play(script.commands);
        session.drawFrame();
        pageScriptPlayed(result);
    }
    // A rate of 0 follows the browser's animation frames, and false makes the call return instead
    // of unwinding the stack, so PLAYED reaches the caller.
    emscripten_set_main_loop(frame, 0, false);
    return PLAYED;
}

} // namespace

std::string nodeCentre(const std::string& target) {
    if (!play().session) return "null";
    desktop::NodeTarget wanted;
    // The last colon splits name from tag, so "a:b:2" is the name "a:b" with tag 2. Without a
    // colon the whole text is the name and no tag is asked for.
    const size_t colon = target.rfind(':');
    wanted.name = target.substr(0, colon);
    if (colon != std::string::npos) {
        int tag = 0;
        const char* digits = target.c_str() + colon + 1;
        const char* end = target.c_str() + target.size();
        const auto read = engine::fromChars(digits, end, tag);
        // The number must reach the end of the text: "step:1x" is refused rather than read as tag
        // 1.
        if (read.ec != std::errc() || read.ptr != end) return "null";
        wanted.tag = tag;
    }
    const engine::Node* node = desktop::findTopMostVisible(engine::Director::getInstance()->getRunningScene(), wanted);
    if (!node) return "null";
    const engine::Vec2 centre = desktop::worldBoundingBox(node).center();
    char text[64];
    char* at = text;
    *at++ = '[';
    at = engine::toChars(at, text + sizeof text, centre.x).ptr;
    *at++ = ',';
    at = engine::toChars(at, text + sizeof text, centre.y).ptr;
    *at++ = ']';
    // The length comes from where writing stopped, so the buffer needs no terminating NUL.
    return std::string(text, at);
}

std::string currentState() { return play().session ? desktop::stateJson(&play().session->platform()) : "null"; }

std::string currentTree() {
    return play().session ? desktop::treeJson(engine::Director::getInstance()->getRunningScene()) : "null";
}

} // namespace browser
