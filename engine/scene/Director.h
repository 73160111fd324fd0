// The director owns the running scene and the frame step. mainLoop(dt) runs one frame:
// queued input, work posted to the main thread, scheduled updates, actions, drawing when a
// renderer is attached, and the autorelease pool's drain.
#pragma once

#include "engine/math/Rect.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

class Director {
public:
    static Director* getInstance();

    // The device screen in points; there is no design resolution.
    void setWinSize(const Size& size);
    const Size& getWinSize() const { return _winSize; }
    // The part of the screen not covered by notches and rounded corners; the whole screen
    // unless set.
    void setSafeAreaRect(const Rect& rect);
    Rect getSafeAreaRect() const;

    Scene* getRunningScene() const { return _runningScene; }
    // Makes `scene` the running scene at once: it enters now, a previous one exits and is
    // cleaned up.
    void runWithScene(Scene* scene);

    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }
    // While stopped (the app is in the background) frames do nothing but drain the pool.
    void startAnimation() { _animating = true; }
    void stopAnimation() { _animating = false; }
    bool isAnimating() const { return _animating; }

    // Drops cached data that nobody holds (unused textures, resolved file names, and what the
    // services that registered a purge handler keep, such as parsed layouts).
    void purgeCachedData();
    void addPurgeHandler(std::function<void()> handler);
    // Asks the host loop to finish; the running scene exits and is released.
    void end();
    bool isEnded() const { return _ended; }

    void mainLoop(float dt);
    // Seconds of frame time since start and frames run, for diagnostics and tests.
    double getTotalTime() const { return _totalTime; }
    uint64_t getTotalFrames() const { return _totalFrames; }

    // Drawing happens only with a renderer attached; logic tests run without one.
    void setRenderer(Renderer* renderer) { _renderer = renderer; }
    Renderer* getRenderer() const { return _renderer; }
    // Draws the running scene through the attached renderer; mainLoop calls it every frame
    // unless the host draws on its own schedule (headless play draws only when pixels are
    // asked for). Render textures draw through the renderer either way.
    void drawScene();
    void setDrawsEveryFrame(bool draws) { _drawsEveryFrame = draws; }
    bool drawsEveryFrame() const { return _drawsEveryFrame; }

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    // Ends the running scene, stops everything scheduled and empties the pool: a clean slate
    // for the next test or the next run.
    void reset();

private:
    Director();

    Size _winSize{1080, 1920};
    Rect _safeArea;
    bool _safeAreaSet = false;
    Scene* _runningScene = nullptr;
    double _animationInterval = 1.0 / 60;
    bool _animating = true;
    bool _ended = false;
    double _totalTime = 0;
    uint64_t _totalFrames = 0;
    Renderer* _renderer = nullptr;
    bool _drawsEveryFrame = true;
    std::vector<std::function<void()>> _purgeHandlers;
    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;
};

} // namespace engine
