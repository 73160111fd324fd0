// Counter behind the touch priorities of stacked popups: every popup that enters the scene
// takes the next step, and a screen change starts the count again.
#pragma once

namespace engine {
class TouchListener;
}

namespace partysalon {

class SUIManager {
public:
    static SUIManager* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone.
    static void destroyInstance();
    virtual ~SUIManager() = default;

    virtual int getSUIView_index();
    virtual void setSUIView_index(int index);

    // A popup entering the scene: registers its listener at `firstPriority` minus the counter,
    // then counts the popup. Leaving: takes the listener out again, since fixed-priority
    // listeners outlive their node.
    void registerPopupListener(engine::TouchListener* listener, int firstPriority);
    void unregisterPopupListener(engine::TouchListener* listener);

private:
    SUIManager() = default;

    int SUIView_index = 0;
};

} // namespace partysalon
