// Undoing the painting: a working picture is read again from its file.
#pragma once

#include "game/paint/DrawImageManager.h"

#include <string>

namespace partysalon {

class DrawClearManager : public DrawImageManager {
public:
    // Every cached working picture of that name goes back to its file's pixels. The sprites
    // showing it keep their texture until their next refresh.
    void clearDrawImage(const std::string& initFile);
};

} // namespace partysalon
