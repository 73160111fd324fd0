// The base of every screen, popup and interactive widget: builds itself from layout files in
// onRun, answers touches through its own listener, takes string messages from other views,
// and carries the shared hit tests, grey backdrop, popup animation and subtree pausing. What a
// view puts on the layers that outlive it goes when the view goes.
#pragma once

#include "game/framework/Placement.h"

#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace partysalon {

class BaseView : public engine::Node {
public:
    static BaseView* create();
    BaseView() = default;
    ~BaseView() override;

    bool init() override;
    void onEnter() override;
    void cleanup() override;

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    virtual void onRun();
    // A view that overrides one of these brings the other in with `using BaseView::callback;`:
    // hidden, callback(0) would build the string message from a null pointer.
    virtual void callback(int message);
    virtual void callback(const std::string& message);
    virtual engine::Node* getClickNode();
    virtual void setClickNode(engine::Node* node);
    virtual engine::Node* getUINode();
    virtual void setUINode(engine::Node* node);
    virtual engine::Node* getUIBgNode();
    virtual void setUIBgNode(engine::Node* node);

    // Off disables the view's touch listener, false enables it again.
    void clearEvent(bool off);
    // A view held under a popup takes no touches. Kept apart from clearEvent, the view's own
    // switch, so that neither undoes the other.
    void holdUnderPopup(bool held) { _heldUnderPopup = held; }
    bool isHeldUnderPopup() const { return _heldUnderPopup; }

    // Hit tests; `p` is a touch location in world coordinates.
    static bool getIsClickNode(engine::Node* node, const engine::Vec2& p);
    static bool getIsClickNodeRect(engine::Node* node, const engine::Vec2& p, float size);
    static bool getIsClickNodeCircle(engine::Node* node, const engine::Vec2& p, float diameter);
    static bool getIsClickColor(engine::Node* node, const std::string& imageFile, const engine::Vec2& p);
    // Lets go of the pictures the pixel tests have read; the screen switcher calls it at each
    // change, so a picture is read once a screen.
    static void forgetHitPictures();

    // The sibling named "yingzi" that carries the node's tag, or null.
    static engine::Node* getYingZi(engine::Node* node);

    // The grey backdrop a popup lies on, by this name among the popup's children.
    static constexpr const char* GRAY_LAYER_NAME = "grayLayer";
    void addGrayLayer();
    void removeGrayLayer();

    void addSUINode(engine::Node* node, ADD_UI_TYPE type);
    // Whether the view was opened as a popup, with addSUINode.
    bool isPopup() const { return _popup; }
    void removeSUINode(engine::Node* node, ADD_UI_TYPE type, const std::function<void()>& done = nullptr);

    // Freezes (thaws) the actions and updates of a whole subtree.
    static void game_pause(engine::Node* node);
    static void game_resume(engine::Node* node);

    // The effect layer, the overlay and the button bar outlive every view, and a step that runs
    // there may name the view or its nodes. So what a view puts on such a layer is the view's:
    // when the view is cleaned up (removed) or destroyed, it takes those nodes off their layer,
    // and their actions with them.
    void leaveOn(engine::Node* layer, engine::Node* node, int localZOrder = 0);
    // For a node a helper has already put on such a layer for this view (a particle).
    void keepWithView(engine::Node* node);
    // The view a node belongs to: the node itself or its nearest ancestor that is a view.
    static BaseView* viewOf(engine::Node* node);

protected:
    // Binds a one-by-one swallowing listener to this view's four touch handlers; the caller
    // registers it.
    engine::TouchListener* makeTouchListener();

    // Held so that a view entering the scene again keeps its one registration.
    engine::RefPtr<engine::TouchListener> _touchListener;
    engine::Node* ClickNode = nullptr;
    engine::Node* UINode = nullptr;
    engine::Node* UIBgNode = nullptr;

private:
    void takeAwayLeftBehind();

    std::vector<engine::RefPtr<engine::Node>> _leftBehind;
    bool _heldUnderPopup = false;
    bool _popup = false;
};

} // namespace partysalon
