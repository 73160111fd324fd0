// The start routine: random seed, search paths, the one scene, saved progress and the fixed
// stack of singleton layers with the banner sprites.
#pragma once

namespace partysalon {

class GameMain {
public:
    void onRun();

private:
    void addSearchPaths();
    void runTheScene();
    void restoreProgress();
    void addLayers();
    void addBannerSprites();
};

} // namespace partysalon
