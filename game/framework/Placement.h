// Where and how a layout read from a file is placed on the window, and how a popup comes in:
// what the layout reader, the views and the layers that add popups share, without the views.
#pragma once

namespace partysalon {

// Where ReaderManager places a loaded layout on the window.
enum class ALIGNTYPE {
    ALIGN_NONE = 1,
    ALIGN_CENTER = 2,
    ALIGN_LEFT_BOTTOM = 3,
    ALIGN_LEFT_TOP = 4,
    ALIGN_LEFT_CENTER = 5,
    ALIGN_TOP_CENTER = 6,
    ALIGN_RIGHT_BOTTOM = 7,
    ALIGN_RIGHT_TOP = 8,
    ALIGN_RIGHT_CENTER = 9,
    ALIGN_BOTTOM_CENTER = 10,
};

// How ReaderManager scales a loaded layout against the design size.
enum class SCALETYPE {
    SCALE_NONE = 1,
    SCALE_BIG = 2,
    SCALE_SMALL = 3,
    SCALE_FULL = 4,
    SCALE_FULL_X = 5,
    SCALE_FULL_Y = 6,
};

// The pop-in / pop-out of popups added with addSUINode.
enum class ADD_UI_TYPE {
    ADD_UI_POP = 1,
};

} // namespace partysalon
