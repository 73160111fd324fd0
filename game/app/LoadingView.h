// The loading curtain: covers the screen and blocks every touch while the screens are
// swapped behind it, then opens with a tile fade-out and removes itself. While the next
// screen's files are still on their way it shows a turning ring.
#pragma once

#include "engine/events/EventListener.h"
#include "engine/particles/NodeGrid.h"

namespace partysalon {

class LoadingView : public engine::NodeGrid {
public:
    static constexpr const char* PICTURE = "loader/loading.png";
    // How long onClear takes from start to the curtain's removal.
    static constexpr float CLEAR_SECONDS = 1.5f;

    static LoadingView* create();

    void onEnter() override;
    void onClear();
    void showWaiting(bool waiting);

    static constexpr const char* WAITING_NAME = "loading_ring";

private:
    engine::RefPtr<engine::TouchListener> _touchListener;
};

} // namespace partysalon
