// A texture: a picture the renderer can draw. It keeps its Image (retained, shared, not copied)
// until the renderer has its own copy; a texture of a picture file then lets the pixels go and
// reads them from the file again whenever they are asked for. One texture pixel is one point.
#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Size.h"

#include <cstdint>
#include <memory>
#include <string>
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
    // The same for the picture decoded from `path` (a full path): once a renderer has uploaded
    // it, the pixels are let go, as the file holds them still.
    bool initWithImageFile(Image* image, const std::string& path);

    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    Size getContentSize() const { return Size(float(_pixelsWide), float(_pixelsHigh)); }
    // The pixels. A texture of a file that let them go decodes the file again (on the calling
    // thread: a renderer after a context loss, or a rare reader); they are let go again at the
    // renderer's next look, so a reader that keeps the image longer retains it. nullptr when
    // the file is gone or no longer the picture it was.
    Image* getImage() const;
    // Whether the pixels are in memory now.
    bool holdsPixels() const { return _image != nullptr; }
    // The file the pixels come from, empty for a picture made in memory.
    const std::string& getSourceFile() const { return _sourceFile; }

    // Whoever changes the image's pixels in place calls this, so a renderer uploads them again;
    // they are no longer the file's, so they stay in memory from then on.
    void markDirty() {
        ++_version;
        if (!_image) return;
        _sourceFile.clear();
        _pixelsToLetGo = false;
    }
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
    // A renderer looks here before each draw; set when it has made its copy. Its next look
    // finds the upload done, and a texture of a file lets its pixels go then.
    RendererData* getRendererData() const;
    void setRendererData(std::unique_ptr<RendererData> data);

private:
    void look() const;
    void letPixelsGo() const;

    mutable Image* _image = nullptr;
    uint64_t _version = 0;
    std::string _sourceFile;
    mutable bool _pixelsToLetGo = false;

    mutable uint64_t _lookedAt = 0; // the version _opaque and _coverage were found for; 0 never
    mutable bool _opaque = false;
    mutable Coverage _coverage;
    std::unique_ptr<RendererData> _rendererData;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
};

} // namespace engine
