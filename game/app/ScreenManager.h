// The one place that changes screens: records the new screen, tears the old one down and
// builds the new one, at once or behind the loading curtain. Its scaling helpers hand on to
// ScreenScale, which views and effects use without reaching up to this manager.
#pragma once

namespace engine {
class Node;
}
class LoadingView;

enum CURRENTSCENE {
    SCENE_LOGO = 1,
    SCENE_HOME = 2,
    SCENE_MAP = 3,
    SCENE_HUAZHUANG = 8,
    SCENE_ZHUANGBAN = 9,
    SCENE_CHECK = 10,
    SCENE_BUTTERFLY = 11,
    SCENE_SHUIQIANG = 12,
    SCENE_CHI = 13,
    SCENE_ZHENTOU = 14,
};

class ScreenManager {
public:
    static ScreenManager* getInstance();
    // Tests only, to play several launches in one process: the next getInstance() starts afresh,
    // as at launch. A device never needs it.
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
    CURRENTSCENE curScene = CURRENTSCENE(0);

private:
    ScreenManager() = default;

    // Leaving the makeup level keeps its face as the girl's look.
    void saveMadeUpFace();
    void changeAtOnce();
    void changeBehindCurtain();
    void openWhenArrived(LoadingView* curtain);
    void clearBehindCurtain();
    void playScreenMusic();
    void buildScreenView();
};
