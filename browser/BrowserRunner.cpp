/*
 * Builds a game session from command-line arguments and then runs it from the browser's main loop.
 * Options, script and settings are all read and checked before the session exists; after that the
 * screen is opened and attached, the session is launched, and a script, if given, plays to its end
 * before the loop is registered. From then on each browser callback handles the waiting window
 * events, steps the session as often as the pacer says and draws once. The callback and the state
 * queries reach the session through one shared Play.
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

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/UserDefault.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

#include <iostream>
#include <memory>
#include <ostream>
#include <streambuf>

namespace browser {

namespace {

constexpr int PLAYED = 0;
constexpr int FAILED = 1;
constexpr int UNREADABLE = 2;

// As the desktop runner's bound.
constexpr size_t MAX_SCRIPT_BYTES = size_t{8} * 1024 * 1024;

// The page's side of the game, in its shell.
EM_JS(void, pageLine, (int error, const char* line), { Module.partySalonLine(!!error, UTF8ToString(line)); });
EM_JS(void, pageScriptPlayed, (int result), { Module.partySalonScriptPlayed(result); });
EM_JS(void, pageSyncData, (), { Module.partySalonSyncData(); });
EM_JS(void, pageFrameShown, (), { Module.partySalonFrameShown(); });
EM_JS(void, pageNotStarted, (int result), { Module.partySalonNotStarted(result); });

// The script's output, a line at a time, to the page.
class PageLines : public std::streambuf {
public:
    explicit PageLines(bool error) : _error(error) {}

protected:
    // The buffer has no put area, so the characters written arrive here one by one. An end-of-file
    // argument must be answered with some other value, or the stream would take it for a failure.
    // Text is held until its newline, which itself is not passed on.
    int overflow(int c) override {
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

    int framesAt(double nowMs) {
        const double frameMs = 1000.0 * desktop::Session::FRAME_SECONDS;
        // Zero marks a pacer not yet used: its first call is due at once and yields one frame.
        if (_dueMs == 0) _dueMs = nowMs;
        if (nowMs < _dueMs) return 0;
        // The one added is the frame due at _dueMs itself. With frames of 16.67 ms, due at 1000
        // and called at 1040, 40 / 16.67 is cut to 2, so 3 frames run and the next is due at 1050.
        // Counting on from the due time, not from now, keeps the rounding from adding up to a
        // drift.
        const int frames = int((nowMs - _dueMs) / frameMs) + 1;
        // A two-second gap would call for 121 frames; 15 run and the rest are dropped, because the
        // next due time is set from now.
        if (frames > MAX_CATCH_UP_FRAMES) {
            _dueMs = nowMs + frameMs;
            return MAX_CATCH_UP_FRAMES;
        }
        _dueMs += frames * frameMs;
        return frames;
    }

private:
    double _dueMs = 0;
};

struct Play {
    std::unique_ptr<desktop::Session> session;
    BrowserPacer pacer;
};

Play& play() {
    // Never freed, since the frame callback goes on using it after main has returned.
    static Play* shared = new Play;
    return *shared;
}

void frame() {
    desktop::Session& session = *play().session;
    SDL_Event event;
    while (SDL_PollEvent(&event)) desktop::handleWindowEvent(session, event);
    const int frames = play().pacer.framesAt(emscripten_get_now());
    // The end is checked before each step, so no step follows the one that ends the game, even
    // with frames left in the batch. When no frame is due the picture is still drawn.
    for (int i = 0; i < frames && !engine::Director::getInstance()->isEnded(); ++i) session.step();
    session.drawFrame();
    pageFrameShown();
    if (engine::Director::getInstance()->isEnded()) emscripten_cancel_main_loop();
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
        // The script's result goes to the page through pageScriptPlayed and not into the return
        // value, so a failed script is not reported as a game that did not start.
        const int result = desktop::ScriptPlayer(session, options.outDir, outStream, errStream).play(script.commands);
        session.drawFrame();
        pageScriptPlayed(result);
    }
    // A rate of 0 ties the callback to the browser's animation frames. The false lets this call
    // return normally; true would leave by an exception, and the return below would not be
    // reached.
    emscripten_set_main_loop(frame, 0, false);
    return PLAYED;
}

} // namespace

std::string currentState() { return play().session ? desktop::stateJson(&play().session->platform()) : "null"; }

std::string currentTree() {
    return play().session ? desktop::treeJson(engine::Director::getInstance()->getRunningScene()) : "null";
}

} // namespace browser
