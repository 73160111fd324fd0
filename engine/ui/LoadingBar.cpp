/*
 * Draws a share of a picture by cutting the same percentage out of two rectangles, one in the
 * texture and one in the content, with a single helper. Because both cuts use the same percent and
 * direction, the picture stays in proportion when the node is stretched. Neither rectangle is
 * stored: drawing works them out again from the current values.
 */
#include "engine/ui/LoadingBar.h"

#include "engine/graphics/Renderer.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"

#include <algorithm>

namespace engine {

LoadingBar* LoadingBar::create() { return createAutoreleased<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& textureFile, float percent) {
    return create(textureFile, Direction::LEFT, percent);
}

LoadingBar* LoadingBar::create(const std::string& textureFile, Direction direction, float percent) {
    LoadingBar* bar = create();
    bar->loadTexture(textureFile);
    bar->setDirection(direction);
    bar->setPercent(percent);
    return bar;
}

LoadingBar::~LoadingBar() = default;

bool LoadingBar::init() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void LoadingBar::loadTexture(const std::string& textureFile) {
    _textureFile = textureFile;
    _texture = textureFile.empty() ? nullptr : TextureCache::getInstance()->addImage(textureFile);
    // Replaces a size set earlier, so a stretched bar must be sized after its picture is loaded.
    setContentSize(_texture ? _texture->getContentSize() : Size::ZERO);
}

// Not a number fails the comparison and ends up as 0; 130 becomes 100.
void LoadingBar::setPercent(float percent) { _percent = percent >= 0 ? std::min(percent, 100.0f) : 0; }

Rect LoadingBar::share(const Size& whole) const {
    const float width = whole.width * _percent / 100;
    // At 25 percent a width of 200 gives 50, starting at 0 for LEFT and at 150 for RIGHT.
    const float x = _direction == Direction::LEFT ? 0 : whole.width - width;
    return {x, 0, width, whole.height};
}

Rect LoadingBar::getVisibleTextureRect() const { return share(_texture ? _texture->getContentSize() : Size::ZERO); }

Rect LoadingBar::getVisibleRect() const { return share(getContentSize()); }

void LoadingBar::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_texture || _percent <= 0 || _displayedOpacity == 0) return;
    renderer.drawTexture(*_texture, getVisibleTextureRect(), getVisibleRect(), nodeToWorld,
                         Color4(_displayedColor, _displayedOpacity), false, false);
}

} // namespace engine
