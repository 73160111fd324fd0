// A texture: a picture the renderer can draw. It keeps its Image (retained, shared, not copied)
// so pixel-precise hit tests can read the pixels and the renderer can upload them lazily.
// One texture pixel is one point.
#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Size.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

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

    // Whether every pixel is fully opaque: drawn untinted by transparency, such a picture hides
    // whatever lies under it, needs no blending, and lets a renderer skip what it covers. Known
    // from the decoder for a source without transparency, else looked up once per version.
    bool isOpaque() const;

    // The same, cell by cell, so that a renderer leaves out the empty parts of a picture and
    // skips what its opaque parts cover. Cells are squares of COVERAGE_CELL pixels from the
    // top-left corner (the last column and row may be narrower). A cell is EMPTY when every
    // pixel drawn from it shows nothing, OPAQUE when every such pixel is fully opaque, MIXED
    // otherwise; as a drawn pixel's colour blends the picture's pixels around its place, a
    // cell is judged with a rim one pixel wide around it. Pictures less than two cells wide
    // or high have none (columns and rows 0). Found once per version.
    enum class Cell : uint8_t { EMPTY, OPAQUE, MIXED };
    static constexpr int COVERAGE_CELL = 16;
    struct Coverage {
        int columns = 0;
        int rows = 0;
        std::vector<Cell> cells; // rows from the top

        Cell at(int column, int row) const { return cells[size_t(row) * size_t(columns) + size_t(column)]; }
    };
    const Coverage& getCoverage() const;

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
    void look() const;

    mutable uint64_t _lookedAt = 0; // the version _opaque and _coverage were found for; 0 never
    mutable bool _opaque = false;
    mutable Coverage _coverage;
    std::unique_ptr<RendererData> _rendererData;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
};

} // namespace engine
