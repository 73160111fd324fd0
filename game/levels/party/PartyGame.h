// The frame every party game stands on, in the order a party visit lives it:
//   1. the room behind the game's layout, the overlay out of the way (buildScreen);
//   2. the first time a guided start, every time after it the countdown (guideOrCountDown);
//   3. play from the countdown's end, with its play time, its clock and a hint after idle seconds;
//   4. the end, and a second later the result view with what the game earned (showResult);
//   5. the photo stage once the result has closed, with its speech bubbles and camera button.
// A game says what its guided start and its play are, which first-time flag is its own and
// which party its photo is dressed for.
#pragma once

#include "game/levels/SaveFaceView.h"
#include "game/levels/party/PartyPhotoStage.h"

#include "engine/math/Vec2.h"

#include <string>

namespace partysalon {

class GameActionView;

class PartyGame : public SaveFaceView {
public:
    // The hand shows again after this many seconds without a good move.
    static constexpr float HINT_AFTER = 4;
    static constexpr float RESULT_AFTER = 1;
    static constexpr const char* CLOCK = "clock";
    static constexpr const char* MINUTE_HAND = "fenzhen";
    static constexpr const char* HOUR_HAND = "shizhen";

    using BaseView::callback;
    // The countdown's end starts play; the result's close and the photo view's lead through
    // the photo stage.
    void callback(const std::string& message) override;
    void showDialog(int line);

protected:
    // `hintFrom` is where the hint timer starts: at HINT_AFTER the hand shows at once.
    PartyGame(float playFor, float hintFrom) : playSeconds(playFor), hintTimer(hintFrom) {}

    // 1. The room (z −3) and the game's layout in front, its bubbles and camera button hidden
    //    until their time, and the overlay hidden. Returns the layout.
    engine::Node* buildScreen(const char* room, ALIGNTYPE roomAlignment, SCALETYPE roomScale, const char* layout);

    // 2. Once the game's field is ready.
    void guideOrCountDown();
    virtual bool isHintSeen() const = 0;
    virtual void setHintSeen() = 0;
    virtual void guidedStart() = 0;
    virtual void showCountdown();
    // The countdown added to the game and running.
    GameActionView* addCountdown();

    // 3. The countdown has run.
    virtual void startPlay() = 0;
    bool hasTimeLeft() const { return elapsed < playSeconds; }
    // Once the game has wound the hint timer past HINT_AFTER: true, and the timer starts over.
    bool hintDue();
    engine::Node* clock();

    // 4. The result view a second after the end, counting what the game passes.
    void showResult(int count);

    // 5. The photo stage.
    virtual PartyPhotoStage::Game photoStage() const = 0;
    // What is left of play when the result has closed, just before the stage begins.
    virtual void leavePlay() {}
    // The first rule of every touch-down: a bubble closing (then the game's line-closed step),
    // then the camera button. True when the touch was taken.
    bool stageTakesTouch(const engine::Vec2& touch);
    virtual void lineClosed(int lineTag);

    const float playSeconds;
    float elapsed = 0;
    float hintTimer;
};

} // namespace partysalon
