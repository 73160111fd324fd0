// The bottom layer of the one scene: holds the current screen view, which other views message,
// and answers the hardware back key with the exit popup.
#pragma once

#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"

namespace partysalon {

class MainLayer : public engine::Layer {
public:
    // The exit popup's name among the running scene's children; one at a time.
    static constexpr const char* EXIT_POPUP_NAME = "tuichu";

    static MainLayer* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone.
    static void destroyInstance();
    static MainLayer* create();

    void onEnter() override;
    // The screen view goes with the children, so it is forgotten with them.
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Adds the new screen view and remembers it; the screen manager has emptied the layer.
    void addUINode(engine::Node* node);

    virtual engine::Node* getUINode();
    virtual void setUINode(engine::Node* node);

    // The exit popup the back key opens. The popup belongs to the maker's services, above this
    // layer, so the game hands its maker over when it is wired (GameSingletons).
    static void setExitPopup(engine::Node* (*create)());
    // What may take the back key before the exit popup: something modal over the whole scene
    // (the grown-ups' gate) answers true when it took it.
    static void setBackKeyTaker(bool (*take)());

private:
    void onBackReleased();

    engine::Node* UINode = nullptr;
    engine::RefPtr<engine::KeyboardListener> _keyListener;
};

} // namespace partysalon
