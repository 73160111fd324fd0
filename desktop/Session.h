// The game on this machine: the engine set up for the device screen, the content pack and the
// data directory, the desktop platform in place of the phone's, the application delegate's
// launch, and the frame step with one finger and the back key. Both the window loop and
// scripted play drive the game through it.
#pragma once

#include "desktop/DesktopPlatform.h"
#include "desktop/DeviceLocale.h"
#include "desktop/Settings.h"

#include "engine/math/Rect.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class AppDelegate;

namespace desktop {

class FrameProfile;
class PlatformOverlay;
class Screen;

class Session {
public:
    static constexpr float FRAME_SECONDS = 1.0f / 60;
    // Names the default data folder, the one saved progress has always been kept in.
    static constexpr const char* APPLICATION_NAME = "partysalon";

    struct Config {
        engine::Size screen{1080, 1920};
        int safeTop = 0;
        std::string contentDir;
        // Empty: the engine's default writable directory for APPLICATION_NAME.
        std::string dataDir;
        DeviceLocale locale;
        std::optional<long> seed;
        Settings settings;
        // Scripted play: the platform's timers leave the ad networks' events to the script.
        bool scripted = false;
        // No audio device is opened: headless play is silent.
        bool silent = false;
    };

    explicit Session(Config config);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Draws through `screen` from now on; without one nothing is drawn.
    void attachScreen(std::unique_ptr<Screen> screen);
    Screen* screen() const { return _screen.get(); }

    // The delegate's launch, then the re-seed the options asked for.
    void launch();
    // After the game ended itself: the game as a child opens it again, on the same data, the
    // same screen and the same platform layer.
    void relaunch();

    // One frame of the game: the platform's clock, then the engine's frame step. The frame
    // hook runs after it (the window shows the frame there).
    void step();
    void setFrameHook(std::function<void()> hook) { _frameHook = std::move(hook); }
    // Times every frame step and draws its frame for the report (null: none).
    void setProfile(FrameProfile* profile) { _profile = profile; }
    // Whole frames for `seconds`.
    static int framesFor(float seconds);

    // The mouse, or a script, as one finger in device points. While a full-screen ad covers
    // the screen a finger going down is a click on the ad, and the game does not see it.
    void fingerDown(const engine::Vec2& at);
    void fingerMove(const engine::Vec2& to);
    void fingerUp(const engine::Vec2& at);
    void backKey(bool pressed);

    // Draws the current frame; false without a screen.
    bool drawFrame();
    // Draws the current frame at the device size and writes it as a PNG; false (with a
    // reason) when it cannot.
    bool saveFrame(const std::string& path, std::string& error);

    DesktopPlatform& platform() { return *_platform; }
    const Settings& settings() const { return _config.settings; }
    const std::string& dataDir() const { return _dataDir; }

    // A host asks the loop to end (the window was closed).
    void requestStop() { _stopRequested = true; }
    bool stopRequested() const { return _stopRequested; }

private:
    static constexpr std::chrono::seconds SERVICE_WAIT{10};
    void awaitServiceAnswer();
    void configureDirector();

    Config _config;
    std::string _dataDir;
    std::shared_ptr<DesktopPlatform> _platform;
    std::unique_ptr<AppDelegate> _app;
    std::unique_ptr<Screen> _screen;
    std::unique_ptr<PlatformOverlay> _overlay;
    std::function<void()> _frameHook;
    FrameProfile* _profile = nullptr;
    bool _fingerInGame = false;
    bool _stopRequested = false;
};

} // namespace desktop
