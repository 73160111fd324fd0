// The start routine: the game's managers, random seed, search paths, the one scene, saved
// progress, then the fixed stack of singleton layers with the banner sprites.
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
