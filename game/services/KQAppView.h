// The full list of the maker's apps: a screen-wide popup that slides in from the left over the
// game, rows of four apps in catalogue order on a vertical scroll, and a back button under the
// notch. A finger that travels more than 20 points either way scrolls; a shorter one is a tap.
// Rows are built as they come into sight, so a long catalogue opens as fast as a short one.
#pragma once

#include "game/services/KQAppBaseView.h"

#include <vector>

namespace engine {
class ScrollView;
}

namespace partysalon {

class KQAppView : public KQAppBaseView {
public:
    static constexpr float SLIDE_SECONDS = 0.3f;
    static constexpr int APPS_PER_ROW = 4;
    static constexpr const char* BACK_NAME = "fanhui";
    static constexpr const char* SCROLL_NAME = "scroll_view";

    static KQAppView* create();
    // A new list over everything on the running scene, as the widgets and the exit popup open it.
    static KQAppView* open();

    void onRun() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void update(float dt) override;

    // Slides out to the left, then goes.
    void exit();

    engine::ScrollView* getScrollView() const { return _scroll; }
    // The grid's rows once the catalogue is there; none before.
    int getRowCount() const { return _rows; }
    // Those of them built so far.
    int getBuiltRowCount() const { return _rowsBuilt; }

private:
    void addBackButton(float topInset);
    void addScrollView(float topInset);
    // Retried every second until the catalogue has come.
    void buildGrid();
    // The rows on screen at once, and one more a frame up to a page beyond either edge.
    void buildRowsInSight();
    void buildRow(int r);
    void fitScrollToRows();
    engine::Node* getBackButton() const;
    engine::Node* slotAt(const engine::Vec2& p) const;
    bool isReady() const;

    engine::ScrollView* _scroll = nullptr;
    int _rows = 0;
    std::vector<bool> _rowBuilt;
    int _rowsBuilt = 0;
    // The finger that came down on the list, and whether it has travelled beyond a tap.
    int _touchId = -1;
    bool _dragged = false;
    // Down inside the list's window, not on the strip above it.
    bool _touchInList = false;
};

} // namespace partysalon
