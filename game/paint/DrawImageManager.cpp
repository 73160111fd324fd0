/*
 * Finds pictures by file name in the working or target cache, loading on a miss, and keeps the
 * painted names unique.
 */
#include "game/paint/DrawImageManager.h"

#include <algorithm>

namespace partysalon {

namespace {

engine::Image* cachedImage(std::vector<DrawImageIcon>& icons, const std::string& file) {
    for (const DrawImageIcon& icon : icons)
        if (icon.name == file) return icon.image.get();
    engine::RefPtr<engine::Image> image(engine::Image::create());
    image->initWithImageFile(file);
    // The load result is not checked, so a failed file is cached too and later requests do not
    // read it again.
    icons.push_back({file, image});
    // The list's reference keeps the image alive; the caller's pointer stays good when the list
    // grows.
    return image.get();
}

} // namespace

engine::Image* DrawImageManager::getInitImageIcon(const std::string& file) { return cachedImage(_initIcons, file); }

engine::Image* DrawImageManager::getDrawImageIcon(const std::string& file) { return cachedImage(_drawIcons, file); }

void DrawImageManager::addPaintedInitFile(const std::string& file) {
    if (std::find(_paintedInitFiles.begin(), _paintedInitFiles.end(), file) == _paintedInitFiles.end())
        _paintedInitFiles.push_back(file);
}

void DrawImageManager::removePaintedInitFile(const std::string& file) {
    _paintedInitFiles.erase(std::remove(_paintedInitFiles.begin(), _paintedInitFiles.end(), file),
                            _paintedInitFiles.end());
}

} // namespace partysalon
