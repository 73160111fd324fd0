// A texture: a picture the renderer can draw. It keeps its Image (retained, shared, not copied)
// so pixel-precise hit tests can read the pixels and the renderer can upload them lazily.
// One texture pixel is one point.
#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Size.h"

#include <cstdint>
#include <memory>
#include <utility>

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

    // Whoever changes the image's pixels in place calls this, so a renderer uploads them again.
    void markDirty() { ++_version; }
    // Changes with every markDirty() and every new image.
    uint64_t getVersion() const { return _version; }

    // What a renderer keeps for this texture (its copy on the GPU); it is dropped with the
    // texture, so the renderer's copy lives no longer than the picture it shows.
    class RendererData {
    public:
        virtual ~RendererData() = default;
    };
    RendererData* getRendererData() const { return _rendererData.get(); }
    void setRendererData(std::unique_ptr<RendererData> data) { _rendererData = std::move(data); }

private:
    Image* _image = nullptr;
    uint64_t _version = 0;
    std::unique_ptr<RendererData> _rendererData;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
};

} // namespace engine
