// The screen switcher as the screens and widgets below it see it: which screen is up, and the
// request for another. The switcher builds every screen, so it sits above them all and hands
// itself to this seam when the game is wired (GameSingletons).
#pragma once

namespace partysalon {

enum class CURRENTSCENE {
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

namespace SceneFlow {

struct Switcher {
    void (*change)(CURRENTSCENE scene, bool withLoading) = nullptr;
    CURRENTSCENE (*current)() = nullptr;
};

void install(const Switcher& switcher);

// Unwired (a widget tested alone), a change goes nowhere and no screen is up.
void changeScene(CURRENTSCENE scene, bool withLoading);
CURRENTSCENE curScene();

} // namespace SceneFlow

} // namespace partysalon
