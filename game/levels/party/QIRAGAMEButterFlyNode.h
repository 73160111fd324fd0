// One butterfly of the field: its cell, its colour, wings that flap, the tap test around its
// body and the fly-away of a freed butterfly (a copy flies off the top of the screen on the
// effect layer while the butterfly leaves the field).
#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace partysalon {

class QIRAGAMEButterFlyNode : public engine::Node {
public:
    static constexpr const char* LAYOUT = "w_csb/hudie_node.csb";
    static constexpr const char* LAYOUT_NODE = "butter_node";
    static constexpr const char* WINGS_ANIMATION = "fly_anim";
    static constexpr int TYPE_COUNT = 3;
    // A touch counts within this box around the body.
    static constexpr float HIT_HALF_WIDTH = 60;
    static constexpr float HIT_HALF_HEIGHT = 50;
    static constexpr float FLY_AWAY_SECONDS = 2;

    static QIRAGAMEButterFlyNode* create();
    bool init() override;

    void setType(int t);
    int getType() const { return type; }
    int getRow() const { return row; }
    void setRow(int r) { row = r; }
    int getColumn() const { return column; }
    void setColumn(int c) { column = c; }

    bool getIsClicked(engine::Touch* touch) const;
    void remove();

    // The pictures of a colour: body, left wing, right wing.
    static std::string bodyPicture(int type);
    static std::string leftWingPicture(int type);
    static std::string rightWingPicture(int type);

private:
    static engine::Node* loadFlapping();
    static void dress(engine::Node* butterfly, int type);

    int row = 0;
    int column = 0;
    int type = 1;
};

} // namespace partysalon
