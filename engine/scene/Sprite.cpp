/*
 * Builds sprites and sprite frames, each pairing a texture with a rectangle of it. Loading a file,
 * setting a texture and applying a frame all lead to initWithTexture, which replaces the texture,
 * the file name and the rectangle together. The rectangle then sets the content size, and draw
 * stretches the one over the other.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"

namespace engine {

namespace {
Rect wholeTexture(const Texture2D* texture) {
    return texture ? Rect(Vec2::ZERO, Size(float(texture->getPixelsWide()), float(texture->getPixelsHigh())))
                   : Rect::ZERO;
}
} // namespace

SpriteFrame::~SpriteFrame() = default;

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    return createWithTexture(texture, wholeTexture(texture));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return nullptr;
    return createAutoreleased<SpriteFrame>(texture, rect);
}

// A file that gives no texture yields nullptr here, whereas Sprite::create returns an empty
// sprite.
SpriteFrame* SpriteFrame::create(const std::string& file) {
    return createWithTexture(TextureCache::getInstance()->addImage(file));
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect) {
    _texture = texture;
    _rect = rect;
    return true;
}

Sprite::~Sprite() = default;

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = create();
    sprite->initWithFile(file);
    return sprite;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Sprite* sprite = create(file);
    // Without a texture the rectangle is skipped, so a missing file leaves a zero-size sprite.
    if (sprite->getTexture()) sprite->setTextureRect(rect);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) { return createWithTexture(texture, wholeTexture(texture)); }

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    Sprite* sprite = create();
    sprite->initWithTexture(texture, rect);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = create();
    sprite->setSpriteFrame(frame);
    return sprite;
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        diagnostic("sprite: no picture \"%s\"", file.c_str());
        // Drops any earlier picture, so a failed load also resets the rectangle, content size and
        // file name.
        setTexture(nullptr);
        return false;
    }
    initWithTexture(texture, wholeTexture(texture));
    // Must follow initWithTexture, which clears the name.
    _fileName = file;
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    _texture = texture;
    _fileName.clear();
    // A null texture forces a zero rectangle, whatever the caller passed.
    setTextureRect(texture ? rect : Rect::ZERO);
    return texture != nullptr;
}

void Sprite::setTexture(const std::string& file) { initWithFile(file); }

void Sprite::setTexture(Texture2D* texture) { initWithTexture(texture, wholeTexture(texture)); }

void Sprite::setTextureRect(const Rect& rect) {
    _textureRect = rect;
    // Overwrites any custom content size. Setting the size afterwards stretches the picture: a
    // 64x32 rectangle with content size 128x32 draws twice as wide.
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // A null frame leaves the current picture in place.
    if (!frame) return;
    initWithTexture(frame->getTexture(), frame->getRect());
}

// Flips, colour and opacity are not carried into the frame.
SpriteFrame* Sprite::getSpriteFrame() const { return SpriteFrame::createWithTexture(_texture.get(), _textureRect); }

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_texture || _displayedOpacity == 0) return;
    renderer.drawTexture(*_texture, _textureRect, Rect(Vec2::ZERO, _contentSize), nodeToWorld,
                         Color4(_displayedColor, _displayedOpacity), _flippedX, _flippedY);
}

} // namespace engine
