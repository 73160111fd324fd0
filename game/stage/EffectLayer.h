// The top content layer: the loading curtain, effects, pointing hands and the drag marker.
// While a drag marker ("drop_view") is present it swallows every other touch, so a second
// finger cannot start another interaction.
#pragma once

#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"

namespace partysalon {

class EffectLayer : public engine::Layer {
public:
    // Ahead of scene-graph listeners and ordinary popups, behind the maker-service popups.
    static constexpr int DRAG_FILTER_PRIORITY = -1000;
    static constexpr const char* DRAG_MARKER_NAME = "drop_view";

    static EffectLayer* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone.
    static void destroyInstance();
    static EffectLayer* create();

    void onEnter() override;
    void onExit() override;

private:
    engine::RefPtr<engine::TouchListener> _touchListener;
};

} // namespace partysalon
