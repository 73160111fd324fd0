// A tray of tools from a layout: tells a tap from a pull that drags a tool out, handles the
// clear and confirm buttons, puts every tool back to its recorded pose, slides the tray and
// animates tapped tools. What a tap or a drag does to the game is the subclasses' business.
#pragma once

#include "game/toolkit/DropView.h"

#include "engine/math/Vec2.h"

#include <string>
#include <vector>

namespace partysalon {

// When a touched tool turns into a drag.
enum class TOOL_DROP_TYPE {
    TOOL_DROP_TOUCH = 1, // at once, on touch-down
    TOOL_DROP_PULL = 2,  // once pulled out of the tray by the pull distance
};

// The tray's slides.
enum class TOOL_COME_ROTAION {
    TOOL_COME_RIGHT = 1,
    TOOL_EXIT_RIGHT = 2,
    TOOL_EXIT_DOWN = 3,
    TOOL_COME_DOWN = 4,
};

// A tool's pose in its group as the layout placed it.
struct TOOLPOSITION {
    std::string name; // group name followed by tool name
    int tag = 0;
    engine::Vec2 position;
    float rotation = 0;
    float scaleX = 1;
    float scaleY = 1;
};

class ToolView : public DropView {
public:
    // The finger's travel, in window points, that pulls a tool out of a tray (times the
    // screen scale) and that a tap may wander.
    static constexpr float PULL_DISTANCE = 60;
    static constexpr int TAP_SLACK = 50;

    static ToolView* create();

    void onEnter() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The click node should become a drag: a subclass that can drag it sets it as drop node,
    // calls onDropBegin and returns true. False leaves the touch a tap candidate.
    virtual bool onToolDropBegan(engine::Touch* touch);
    // Moves and the lift of a touch without a click node: in practice a drag under way.
    virtual void onToolDropMoved(engine::Touch* touch);
    virtual void onToolDropEnded(engine::Touch* touch);
    // A tap on an unlocked tool, the click node.
    virtual void onToolClick(engine::Touch* touch);
    virtual void onCloseHeZi(const std::string& name);
    virtual TOOL_DROP_TYPE getDropType();
    virtual void setDropType(TOOL_DROP_TYPE type);
    virtual bool getIsVertical();
    virtual void setIsVertical(bool vertical);

    // Every tool back to its recorded pose, then every box closed.
    void initTool();
    void addComeAction(TOOL_COME_ROTAION direction);
    void addExitAction(TOOL_COME_ROTAION direction);
    void onToolClickJump();
    void onToolClickShake();
    // The first tool of that name jumps forever, as a hint.
    void onForeverJumpTool(const std::string& name, bool reset);
    // Null closes every box; a box's picture opens that box and closes the others.
    void onDecodeHeZiState(engine::Node* box);

    const std::vector<TOOLPOSITION>& getToolPositions() const { return _toolPositions; }

protected:
    // A part of the tray's layout by name, or null.
    engine::Node* findPart(const std::string& name);
    // The tool groups ("tool"'s children), in order.
    std::vector<engine::Node*> toolGroups();
    // A locked tool can never be dragged; its taps go to its lock.
    static bool isLockedTool(engine::Node* tool);

    engine::Vec2 _touchStart;

private:
    bool beginTouch(engine::Touch* touch);
    bool pressConfirm();
    engine::Node* toolAt(const engine::Vec2& point);

    std::vector<TOOLPOSITION> _toolPositions;
    TOOL_DROP_TYPE _dropType = TOOL_DROP_TYPE::TOOL_DROP_PULL;
    bool _isVertical = false;
};

} // namespace partysalon
