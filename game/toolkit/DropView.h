// The base of the views that lift a layout node: a picture of it (the drag copy) lives on the
// effect layer above every view, springs to its size and tilt, follows the finger with an
// optional streak and flies back onto the node. What a drop does is the subclasses' business.
#pragma once

#include "game/framework/BaseView.h"

#include <string>
#include <vector>

namespace engine {
class MotionStreak;
class Sprite;
} // namespace engine

namespace partysalon {

class DropView : public BaseView {
public:
    static constexpr const char* DRAG_SOUND = "drop_music.mp3";
    static constexpr const char* TRAIL_TEXTURE = "streak.png";
    // Above the layer's effects; the loading curtain sits higher still.
    static constexpr int COPY_Z_ORDER = 100;
    static constexpr float SPRING_SECONDS = 0.5f;
    static constexpr float FLY_BACK_SECONDS = 0.3f;
    // The copy starts this much more tilted than it settles.
    static constexpr float EXTRA_START_TILT = 30;

    DropView();
    ~DropView() override;

    virtual engine::Node* getDropNode();
    virtual void setDropNode(engine::Node* node);
    virtual engine::Sprite* getDropingView();
    virtual void setDropingView(engine::Sprite* view);

    // A free-standing copy of one node, without its children: a sprite on the same texture, a
    // text label with the same text, a snapshot sprite of a render texture's content, or an
    // empty node of the source's size for anything else.
    static engine::Node* addReaderDropView(engine::Node* source);

    // Starts a drag of the drop node, which the caller has set. An `imageFile` of "" (or one
    // that cannot be loaded) makes the copy show the drop node as it looks.
    void onDropBegin(engine::Touch* touch, const std::string& imageFile, bool keepSourceVisible, float tiltAngle,
                     float sizeFactor, bool withTrail);
    void onDropMove(engine::Touch* touch);
    // Sends the copy back onto its node; the node shows again when the copy arrives.
    void onDropEnd(engine::Touch* touch);

    // The drop node of the drag under way (or flying back) in any view; null when there is none.
    static engine::Node* getActiveDropNode();

protected:
    // The design fitted to the screen: drags and pulls are sized by it.
    static float screenScale();

    // Views that keep one touch start and one click node follow one finger at a time: they
    // take no touch while they hold another finger. A new touch of the held finger itself
    // means its lift never reached the view (its touches were off), and is taken.
    bool holdsOtherFinger(const engine::Touch* touch) const;
    void holdFinger(const engine::Touch* touch);
    void releaseFinger();

private:
    // A copy and the node it was made for, held until the copy has flown back, so each
    // finish step acts on its own pair whatever drag has started since.
    struct Lift {
        engine::RefPtr<engine::Node> copy;
        engine::RefPtr<engine::Node> node;
    };

    engine::Sprite* lookOf(engine::Node* node);
    void finishLift(engine::Node* copy);
    void removeTrail();

    engine::Node* _dropNode = nullptr;
    engine::Sprite* _dropingView = nullptr;
    engine::RefPtr<engine::MotionStreak> _trail;
    std::vector<Lift> _lifts;
    int _heldFinger = NO_FINGER;
    static constexpr int NO_FINGER = -1;
};

} // namespace partysalon
