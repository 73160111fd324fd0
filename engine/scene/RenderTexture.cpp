/*
 * Each drawing pass replaces the held picture with a new one. begin() hands the current content to
 * the director's renderer, visitNode() sends nodes to that renderer, and end() collects the result
 * into a fresh image. Clears and finished passes both go through setContent(), which keeps
 * content, texture and sprite in step. Clearing is refused during a pass, so it has to come before
 * begin().
 */
#include "engine/scene/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// Clamps to 0..1 before scaling, so 1.5 gives 255 and 0.5 gives 127.5, rounded to 128.
uint8_t channel(float value) {
    if (!(value > 0)) return 0; // NaN too
    return uint8_t(std::lround(std::min(value, 1.0f) * 255));
}

Image* filledImage(int width, int height, const Color4& color) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    // The vector starts zeroed, so a transparent picture needs no fill.
    if (color != Color4::TRANSPARENT) {
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = color.r;
            pixels[i + 1] = color.g;
            pixels[i + 2] = color.b;
            pixels[i + 3] = color.a;
        }
    }
    Image* image = Image::create();
    image->initWithRawData(pixels.data(), width, height);
    return image;
}

Image* copyOf(const Image& image) {
    Image* copy = Image::create();
    copy->initWithRawData(image.getData(), image.getWidth(), image.getHeight());
    return copy;
}

} // namespace

RenderTexture* RenderTexture::create(int width, int height, DepthStencil depthStencil) {
    return createAutoreleased<RenderTexture>(width, height, depthStencil);
}

bool RenderTexture::init(int width, int height, DepthStencil depthStencil) {
    // Checked before anything is allocated or stored, so a refused size leaves the node without
    // content or sprite.
    if (width < 1 || height < 1 || width > Image::MAX_DIMENSION || height > Image::MAX_DIMENSION) {
        diagnostic("render texture: no picture of %d x %d", width, height);
        return false;
    }
    _width = width;
    _height = height;
    _depthStencil = depthStencil;
    // The sprite must exist before setContent(), which gives it the texture.
    _sprite = Sprite::create();
    setContent(filledImage(width, height, Color4::TRANSPARENT));
    setContentSize(Size(float(width), float(height)));
    return true;
}

RenderTexture::~RenderTexture() {
    // A renderer left drawing off-screen would swallow the frames that follow.
    if (_drawing) end();
}

void RenderTexture::setContent(Image* content) {
    _content = content;
    _texture = Texture2D::createWithImage(content);
    _sprite->setTexture(_texture.get());
}

// The drawing flag is set even without a renderer, so begin() and end() still pair up and clear()
// stays refused in between.
void RenderTexture::begin() {
    if (_drawing) {
        diagnostic("render texture: begin() while drawing");
        return;
    }
    _drawing = true;
    // Remembered so that end() closes the pass on the renderer that opened it, even if the
    // director's has changed.
    _renderer = Director::getInstance()->getRenderer();
    if (_renderer) _renderer->beginRenderTarget(*_content);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    // Tested here as well, or a nested call would be reported twice, by clear() and by begin().
    if (_drawing) {
        diagnostic("render texture: begin() while drawing");
        return;
    }
    clear(r, g, b, a);
    begin();
}

void RenderTexture::end() {
    if (!_drawing) return;
    // The pass counts as over before the result is fetched, so every return below leaves the node
    // ready for another begin().
    _drawing = false;
    Renderer* renderer = _renderer;
    _renderer = nullptr;
    if (!renderer) return;
    RefPtr<Image> result(copyOf(*_content));
    renderer->endRenderTarget(*result);
    // A result of the wrong size is discarded and the picture from before the pass stays, since
    // newImage() computes its row offsets from _width and _height.
    if (result->getWidth() != _width || result->getHeight() != _height) {
        diagnostic("render texture: the renderer gave back a picture of another size");
        return;
    }
    setContent(result.get());
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (_drawing) {
        diagnostic("render texture: clear() while drawing");
        return;
    }
    setContent(filledImage(_width, _height, Color4(channel(r), channel(g), channel(b), channel(a))));
}

void RenderTexture::visitNode(Node* node) {
    if (!node || !_drawing || !_renderer) return;
    const Node* parent = node->getParent();
    // Without a parent the node's own transform is the only one applied.
    node->visit(*_renderer, parent ? parent->getNodeToWorldTransform() : AffineTransform::IDENTITY);
}

Image* RenderTexture::newImage(bool flipImage) const {
    if (flipImage) return copyOf(*_content);
    const size_t rowBytes = size_t(_width) * 4;
    std::vector<uint8_t> flipped(_content->getDataLen());
    // Row r goes to row height - 1 - r: with 4 rows, row 0 lands in row 3 and row 3 in row 0.
    for (int row = 0; row < _height; ++row)
        std::memcpy(flipped.data() + size_t(_height - 1 - row) * rowBytes, _content->getData() + size_t(row) * rowBytes,
                    rowBytes);
    Image* image = Image::create();
    image->initWithRawData(flipped.data(), _width, _height);
    return image;
}

bool RenderTexture::saveToFile(const std::string& path, bool withAlpha) const {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = !path.empty() && path[0] == '/' ? path : files->getWritablePath() + path;
    if (!_content->saveToFile(fullPath, withAlpha)) return false;
    // The full path is the cache key. A failed save returns earlier and leaves the cached texture
    // alone.
    TextureCache::getInstance()->removeTextureForKey(fullPath);
    return true;
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    _sprite->visit(renderer, nodeToWorld);
}

// The sprite is drawn from draw() rather than added as a child, so opacity is passed on by hand.
// The base call comes first because it settles the value the sprite receives; before init() there
// is no sprite yet.
void RenderTexture::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    if (_sprite) _sprite->updateDisplayedOpacity(getDisplayedOpacity());
}

void RenderTexture::updateDisplayedColor(const Color3& parentColor) {
    Node::updateDisplayedColor(parentColor);
    if (_sprite) _sprite->updateDisplayedColor(getDisplayedColor());
}

} // namespace engine
