// A texture: a picture the renderer can draw. It keeps its Image (retained, shared, not copied)
// so pixel-precise hit tests can read the pixels and the renderer can upload them lazily.
// One texture pixel is one point.
#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Size.h"

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    Texture2D() = default;
    ~Texture2D() override;

    // Autoreleased; nullptr for a null or empty image.
    static Texture2D* createWithImage(Image* image);
    // False for a null or empty image, and the texture stays as it was.
    bool initWithImage(Image* image);

    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    Size getContentSize() const { return Size(float(_pixelsWide), float(_pixelsHigh)); }
    Image* getImage() const { return _image; }

private:
    Image* _image = nullptr;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
};

} // namespace engine
