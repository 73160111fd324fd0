// A strip of item icons run as an endless conveyor that drifts, scrolls by hand and wraps
// around. A tap selects an icon, or hands a locked one to its lock; the list slides in and out
// at its nearest screen edge and carries a confirm and a clear button.
#pragma once

#include "game/toolkit/DropView.h"

#include "engine/math/Vec2.h"

#include <vector>

namespace partysalon {

class ListIconView;

// The list's orientation; any value other than 2 is vertical.
enum class AUTOMOVELIST_DIRECTION {
    AUTOMOVELIST_VERTICAL = 1,   // from the top of the region downward
    AUTOMOVELIST_HORIZONTAL = 2, // from the left edge of the region rightward
};

// The direction of travel that the wrap-around pass closes the strip behind.
enum class AUTOMOVETOUCH_DIRECTION {
    AUTOMOVETOUCH_LEFT = 1,
    AUTOMOVETOUCH_RIGHT = 2,
    AUTOMOVETOUCH_UP = 3,
    AUTOMOVETOUCH_DOWN = 4,
};

class AutoMoveListView : public DropView {
public:
    static constexpr const char* REGION_NAME = "quyu";
    // Every icon takes at least this much of the belt.
    static constexpr float MIN_EXTENT = 100;
    // Per frame, not per second.
    static constexpr float DRIFT_STEP = 0.3f;
    // A touch that travels this far along either axis scrolls instead of tapping.
    static constexpr float SCROLL_DISTANCE = 50;
    static constexpr float SLIDE_SECONDS = 0.5f;
    static constexpr const char* CONFIRM_MESSAGE = "game_listview_btn_ok";

    static AutoMoveListView* create();
    ~AutoMoveListView() override;

    void onExit() override;
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Replaces the icons and lays them out; the drift stops until setAutoEnable(true). The
    // caller hands over one reference on each icon, which the list gives up with the icons.
    void addIconView(std::vector<ListIconView*>* icons, AUTOMOVELIST_DIRECTION direction);
    // Off also switches manual scrolling off.
    void setAutoEnable(bool on);
    void setListVisible(bool shown);
    // The wrap-around pass: icons that have left the front of the travel rejoin behind the
    // neighbour that follows them.
    void sort(AUTOMOVETOUCH_DIRECTION direction);
    // The belt length: the extents of the icons now in the region.
    float getCurrentSize();

    // The clear button was pressed; the list itself does nothing more.
    virtual void onQingChuEvent();

    AUTOMOVELIST_DIRECTION getDirection() const { return _direction; }
    const std::vector<ListIconView*>& getIcons() const { return _icons; }
    bool getListShown() const { return _listShown; }
    bool isDrifting() const { return _drifting; }

protected:
    engine::Node* findPart(const std::string& name);
    // The icons in the region, in child order.
    std::vector<ListIconView*> iconsInRegion();
    float extentOf(const ListIconView* icon) const;

private:
    bool beginTouch(engine::Touch* touch);
    // Whether any icon was past the end of the travel.
    bool wrapPass(AUTOMOVETOUCH_DIRECTION direction);
    bool isHorizontal() const { return _direction == AUTOMOVELIST_DIRECTION::AUTOMOVELIST_HORIZONTAL; }
    void releaseIcons();
    void pressConfirm();
    void moveIcons(float delta);
    void tapIcon(ListIconView* icon, const engine::Vec2& point);

    AUTOMOVELIST_DIRECTION _direction = AUTOMOVELIST_DIRECTION::AUTOMOVELIST_VERTICAL;
    std::vector<ListIconView*> _icons;
    engine::Vec2 _touchStart;
    bool _scrollAllowed = true;
    bool _autoEnabled = true;
    bool _listShown = false;
    bool _firstShow = true;
    bool _drifting = false;
};

} // namespace partysalon
