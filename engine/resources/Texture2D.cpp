/*
 * Ties a texture to one retained Image: taking a new image swaps the reference, copies its size
 * and raises the version that tells a renderer to upload again.
 */
#include "engine/resources/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/resources/Image.h"

namespace engine {

Texture2D::~Texture2D() {
    if (_image) _image->release();
}

Texture2D* Texture2D::createWithImage(Image* image) {
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool Texture2D::initWithImage(Image* image) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) {
        diagnostic("Texture2D: no picture to make a texture of");
        return false;
    }
    // Retain before release: when the same image is passed again, releasing first could free it.
    image->retain();
    if (_image) _image->release();
    _image = image;
    _pixelsWide = image->getWidth();
    _pixelsHigh = image->getHeight();
    markDirty();
    return true;
}

} // namespace engine
