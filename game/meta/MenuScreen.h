// The setup the home screen and the map share: a background that fills the window behind a
// centred layout, each kept by the view (getUIBgNode, getUINode).
#pragma once

#include "game/framework/Placement.h"

namespace engine {
class Node;
}

namespace partysalon {

class BaseView;

namespace MenuScreen {

// Adds both to `view`; the layout, scaled as `layoutScale` says, is returned.
engine::Node* load(BaseView* view, const char* background, const char* layout, SCALETYPE layoutScale);

} // namespace MenuScreen

} // namespace partysalon
