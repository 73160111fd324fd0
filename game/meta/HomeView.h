// The title screen: the title is revealed with a sparkle running along its edge, three girls
// slide in, stars twinkle and the start button drops in; pressing it, from the moment it shows,
// leads to the level map. Once the opening has been seen to its end, the button is there at
// once on every later visit. It also hosts the corner views of other services (the language
// bubble).
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class HomeView : public BaseView {
public:
    static HomeView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // The title reveal: one percent per frame, whatever the frame's length.
    void update(float dt) override;

    // The start button was pressed: touches off, then the map behind the curtain.
    void onStart();

private:
    void addCornerViews();
    void prepareOpening();
    void startReveal();
    void moveSparkleToRevealEdge();
    void runFinale();
    void dropInStartButton();
    static bool openingSeen();
    // Shown, the button is pressable and pulses.
    static void showStartButton(engine::Node* button);
    void slideInCharacters();
    void twinkleStars();
    void settleTitleSparkle();
};

} // namespace partysalon
