/*
 * Reloads the picture inside its existing image object, so pointers already handed out stay valid.
 */
#include "game/paint/DrawClearManager.h"

namespace partysalon {

void DrawClearManager::clearDrawImage(const std::string& initFile) {
    for (DrawImageIcon& icon : _initIcons)
        if (icon.name == initFile) icon.image->initWithImageFile(initFile);
    removePaintedInitFile(initFile);
}

} // namespace partysalon
