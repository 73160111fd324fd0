// The one place that changes screens: records the new screen, tears the old one down and
// builds the new one, at once or behind the loading curtain. Its scaling helpers hand on to
// ScreenScale, which views and effects use without reaching up to this manager.
#pragma once

#include "game/stage/SceneFlow.h"

#include "engine/base/Ref.h"

#include <vector>

namespace engine {
class Node;
}

namespace partysalon {

class LoadingView;

class ScreenManager {
public:
    static ScreenManager* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone.
    static void destroyInstance();

    void changeScene(CURRENTSCENE scene, bool withLoading);
    void loadingCallBack();

    static float getScreenBigScale(float w, float h);
    static float getScreenSmallScale(float w, float h);
    static float getScreenFullScaleX(float w);
    static float getScreenFullScaleY(float h);
    // The node's scale on the screen: its own times all its ancestors'.
    static float getScreenNodeScaleX(engine::Node* n);
    static float getScreenNodeScaleY(engine::Node* n);
    // True when every ancestor of `n` (not `n` itself) is visible.
    static bool getScreenNodeVisible(engine::Node* n);

    // The current screen; 0 before the first change.
    CURRENTSCENE curScene() const { return _curScene; }
    // Records a screen as current without building it, for a host that stages a screen of its own.
    void setCurScene(CURRENTSCENE scene) { _curScene = scene; }

private:
    ScreenManager() = default;

    CURRENTSCENE _curScene = CURRENTSCENE(0);

    // Leaving the makeup level keeps its face as the girl's look.
    void saveMadeUpFace();
    void changeAtOnce();
    void changeBehindCurtain();
    void openWhenArrived(LoadingView* curtain);
    void clearBehindCurtain();
    void playScreenMusic();
    void buildScreenView();

    // Behind the closed curtain the screen is built on the frame its pictures have been decoded,
    // and held still until the curtain's build moment, when it starts as if built then.
    void buildWhenReady(LoadingView* curtain);
    void buildAhead();
    void startBuiltScreen();
    void addOverlay();
    void addScreenView();
    void askForInterstitial();
    void hold(engine::Node* node);
    void letGo();

    bool _picturesCame = false;
    bool _builtAhead = false;
    // The nodes paused by hold(), to be resumed together.
    std::vector<engine::RefPtr<engine::Node>> _held;
};

} // namespace partysalon
