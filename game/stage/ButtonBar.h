// What the levels, the map and the drags ask of the button bar: show or tint the next
// button, take no taps once a party is paid for, step aside during a drag, save the screen.
// The bar itself holds the overlay and the service buttons, so it sits above them; it hands
// itself to this seam when the game is wired (GameSingletons).
#pragma once

namespace engine {
class Ref;
}

namespace partysalon {

class ButtonBar {
public:
    // The bar the calls go to; until one is installed (a widget tested alone), one that does nothing.
    static ButtonBar* get();
    static void install(ButtonBar* (*bar)());

    virtual void setNextVisible(bool visible, bool sparkle) = 0;
    virtual void setNextWhite() = 0;
    virtual void setNextGrey() = 0;
    virtual void holdForPaidVisit() = 0;
    virtual void onDropStartAction() = 0;
    virtual void onDropEndAction() = 0;
    // A null sender: code, not a tap, asks for the save.
    virtual void onSave(engine::Ref* sender) = 0;

protected:
    ~ButtonBar() = default;
};

} // namespace partysalon
