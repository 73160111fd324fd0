// The exit popup the back key opens: a few of the maker's apps recommended before the child
// leaves, with quit, more games and close. It slides in from the left and takes touches only once
// it has arrived; quit ends the application.
#pragma once

#include "game/services/KQAppBaseView.h"

namespace partysalon {

class KQAppTuiChuView : public KQAppBaseView {
public:
    static constexpr float SLIDE_SECONDS = 0.3f;
    static constexpr const char* LAYOUT = "kqad/kqad_shuping/kqad_tuichu.csb";
    static constexpr const char* FRAME = "tuichu";
    static constexpr const char* QUIT = "tuichu";
    static constexpr const char* MORE_GAMES = "gengguo";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* GRID = "app";

    static KQAppTuiChuView* create();

    void onEnter() override;
    void onExit() override;
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Slides out and removes itself.
    void exit();

private:
    engine::Node* frame();
    engine::Node* slotAt(const engine::Vec2& p);
    void quit();

    bool _quitting = false;
};

} // namespace partysalon
