// The grown-ups' gate the game puts before every way out to the outside (an app's store page,
// the rating page, the privacy page, the e-mail share): three digits named in words are tapped
// in order among the nine keys, then a button is held for three seconds. A wrong key, the close
// button, a tap beside the panel or the back key close it and nothing goes out. It covers the
// whole screen and takes every touch, and it belongs to the view that asked: it goes with it.
#pragma once

#include "game/framework/BaseView.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace partysalon {

class ParentalGate : public BaseView {
public:
    static constexpr int ASKED_DIGITS = 3;
    static constexpr float HOLD_SECONDS = 3;
    // Before every other view, the screenshot's preview included.
    static constexpr int TOUCH_PRIORITY = -2000;
    // Above every layer of the scene and whatever else a view puts there.
    static constexpr int Z_ORDER = 10000;

    static constexpr const char* NAME = "parental_gate";
    static constexpr const char* PANEL = "gate_panel";
    static constexpr const char* WORD = "gate_word";
    static constexpr const char* KEY = "gate_key";
    static constexpr const char* HOLD = "gate_hold";
    static constexpr const char* HOLD_FILL = "gate_hold_fill";
    static constexpr const char* CLOSE = "close";

    // Text ids of the title, the instruction and the digits' words ("9_3_" + digit).
    static constexpr const char* TITLE_TEXT = "9_1";
    static constexpr const char* INSTRUCTION_TEXT = "9_2";
    static constexpr const char* DIGIT_TEXT_PREFIX = "9_3_";

    // Runs `passed` once a grown-up has passed a gate over `owner`, or at once when the gate is
    // off. The gate closes with its owner, and then `passed` never runs; while one is open a
    // second ask is refused.
    static void ask(BaseView* owner, std::function<void()> passed);

    // On at launch; the studio's own test runs switch it off.
    static void setEnabled(bool enabled);
    static bool isEnabled();

    // The gate that is open, or null.
    static ParentalGate* current();

    // The digits to tap, in order.
    const std::vector<int>& getAskedDigits() const { return _asked; }
    // Closes the gate without letting anything out.
    void cancel();

    ~ParentalGate() override;
    void onRun() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    static ParentalGate* create();

private:
    void drawDigits();
    void addPanel();
    void addTexts(engine::Node* panel);
    void addKeys(engine::Node* panel);
    void addHoldButton(engine::Node* panel);
    engine::Node* part(const char* name, int tag = -1) const;
    engine::Node* keyAt(const engine::Vec2& p) const;

    void keyTapped(int digit);
    void startHolding();
    void stopHolding();
    void passed();

    std::function<void()> _passed;
    std::vector<int> _asked;
    int _tapped = 0;
    int _finger = -1;
    bool _holding = false;
};

} // namespace partysalon
