// The button bar every level shares: a settings button that unfolds a fan (home, sound, save,
// common page, map) followed by the more-apps button, and the next button that moves the visit
// on. It decides the salon visit's progression, hides on the logo and home screens and slides
// away during drags.
#pragma once

#include "game/stage/ButtonBar.h"
#include "game/stage/SceneFlow.h"

#include "engine/events/EventListener.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Layer.h"

namespace engine {
class Menu;
class MenuItemImage;
class Ref;
} // namespace engine

namespace partysalon {

class KQAppZhuAnNiuView;

class ButtonLayer : public engine::Layer, public ButtonBar {
public:
    // Spacing in design units between fan buttons and from the screen edge.
    static constexpr float GAP = 10.0f;
    // The next button's busy mark, from a tap until the next screen is built.
    static constexpr engine::Color3 NEXT_BUSY_COLOR{128, 128, 128};

    static ButtonLayer* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone.
    static void destroyInstance();
    static ButtonLayer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    // After every screen change: shows the bar where it belongs and closes the fan.
    void changeScene();
    void setNextVisible(bool visible, bool sparkle) override;

    // Called by drags as they start and end, so the bar is out of the finger's way.
    void onDropStartAction() override;
    void onDropEndAction() override;

    // A null sender means code, not a tap, called the handler: no click sound.
    void onSetOn(engine::Ref* sender);
    void onSetOff(engine::Ref* sender);
    void onHome(engine::Ref* sender);
    void onMusicOff(engine::Ref* sender);
    void onMusicOn(engine::Ref* sender);
    void onNext(engine::Ref* sender);
    void onLast(engine::Ref* sender);
    void onSave(engine::Ref* sender) override;
    void onCommon(engine::Ref* sender);
    void onMap(engine::Ref* sender);

    // The bar's scale on top of the small screen scale: it grows as the window's shape
    // departs from the design's.
    static float getBarFactor(float windowWidth, float windowHeight);

    // Any colour but white marks the next button busy; levels tint it too.
    bool isNextBusy() const;
    void setNextWhite() override;
    void setNextGrey() override;
    // From the moment a party has been paid for until the next screen is built, the bar takes
    // no taps: leaving then would lose the stars and the party.
    void holdForPaidVisit() override;
    bool isHeldForPaidVisit() const { return _heldForPaidVisit; }
    // Open from the tap on the settings button until the fan is told to close.
    bool isFanOpen() const { return _fanOpen; }
    // While a popup with a grey backdrop lies over the screen, the bar and the overlay above it
    // are dimmed with the screen and take no taps: the popup's answer comes first.
    bool isHeldUnderPopup() const { return _heldUnderPopup; }
    void update(float dt) override;

    engine::MenuItemImage* getNextButton() const { return _next; }
    KQAppZhuAnNiuView* getMoreAppsButton() const { return _moreApps; }

private:
    using Handler = void (ButtonLayer::*)(engine::Ref*);
    engine::MenuItemImage* createButton(const char* picture, Handler handler, float scale);
    void createButtons();
    void placeFan();
    void placeNext();
    void moveBelowUnsafeArea();
    void addMoreAppsButton();
    // Below the fan's last visible button, open or closed.
    engine::Vec2 moreAppsPlace(bool open) const;
    void showMusicButtonForSound();

    // One step of the fan: set buttons sit at the fan menu's origin, the others stack below.
    engine::Vec2 fanStep() const;
    engine::Vec2 openPlace(engine::Node* button) const;
    void turnSetButton(engine::Node* button);
    void openFanButton(engine::Node* button, float angle);
    void closeFanButton(engine::Node* button, engine::Vec2 target, float angle, bool hideAfter);
    void pressEffect(engine::Node* button);

    void changeSceneLater(CURRENTSCENE from, CURRENTSCENE to);
    void goToParty();

    bool isClaimingTouches() const;
    void holdUnderPopup(bool held);
    void dimWithScreen(uint8_t level);

    engine::MenuItemImage* _setOn = nullptr;
    engine::MenuItemImage* _setOff = nullptr;
    engine::MenuItemImage* _home = nullptr;
    engine::MenuItemImage* _musicOn = nullptr;
    engine::MenuItemImage* _musicOff = nullptr;
    engine::MenuItemImage* _next = nullptr;
    engine::MenuItemImage* _last = nullptr;
    engine::MenuItemImage* _save = nullptr;
    engine::MenuItemImage* _common = nullptr;
    engine::MenuItemImage* _map = nullptr;
    KQAppZhuAnNiuView* _moreApps = nullptr;
    engine::Menu* _fanMenu = nullptr;
    engine::Menu* _nextMenu = nullptr;
    float _gap = GAP;
    engine::Vec2 _fanHome;
    float _buttonScale = 1;
    bool _fanOpen = false;
    bool _heldForPaidVisit = false;
    bool _heldUnderPopup = false;
    // The brightness the bar and the overlay are drawn with, 255 when no popup dims them.
    uint8_t _brightness = 255;
    engine::RefPtr<engine::TouchListener> _touchListener;
};

} // namespace partysalon
