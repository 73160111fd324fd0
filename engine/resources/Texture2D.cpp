/*
 * Keeps a picture's pixels only as long as they are needed and answers questions about its
 * transparency. Once setRendererData() has received the renderer's copy, the next
 * getRendererData() drops the pixels of a texture made from a file, after look() has stored what
 * later draws ask for. getImage() reads the file again when the pixels are wanted back. The
 * findings of look() hold for one value of _version, so whatever changes the pixels must go
 * through markDirty().
 */
#include "engine/resources/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/resources/Image.h"

#include <algorithm>

namespace engine {
namespace {

using Cell = Texture2D::Cell;
constexpr int CELL = Texture2D::COVERAGE_CELL;

// Cut-out art is transparent from its first pixel on, so the look usually stops there.
bool everyPixelOpaque(const Image& image) {
    const uint8_t* data = image.getData();
    for (size_t alpha = 3; alpha < image.getDataLen(); alpha += 4)
        if (data[alpha] != 255) return false;
    return true;
}

// Each cell with its rim: the lowest and highest alpha of the pixels a drawn pixel of the cell
// may take its colour from.
void coverCells(const Image& image, Texture2D::Coverage& coverage) {
    const int w = image.getWidth(), h = image.getHeight();
    const uint8_t* data = image.getData();
    std::vector<uint8_t> low(coverage.cells.size(), 255), high(coverage.cells.size(), 0);
    for (int row = 0; row < coverage.rows; ++row) {
        // The rim is clipped to the picture: in one 40 high, row 1 reads pixel rows 15 to 32,
        // while row 0 starts at 0.
        const int top = std::max(0, row * CELL - 1), bottom = std::min(h, (row + 1) * CELL + 1);
        for (int column = 0; column < coverage.columns; ++column) {
            const int left = std::max(0, column * CELL - 1), right = std::min(w, (column + 1) * CELL + 1);
            uint8_t lo = 255, hi = 0;
            for (int y = top; y < bottom; ++y) {
                const uint8_t* pixel = data + (size_t(y) * size_t(w) + size_t(left)) * 4 + 3;
                for (int x = left; x < right; ++x, pixel += 4) {
                    lo = std::min(lo, *pixel);
                    hi = std::max(hi, *pixel);
                }
            }
            // One half-transparent pixel, even in the rim, is enough for MIXED.
            coverage.cells[size_t(row) * size_t(coverage.columns) + size_t(column)] = hi == 0 ? Cell::EMPTY
                : lo == 255                                                                   ? Cell::OPAQUE
                                                                                              : Cell::MIXED;
        }
    }
}

} // namespace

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
    // Retained before the old one is released, so that setting the same image again cannot free it
    // in between.
    image->retain();
    if (_image) _image->release();
    _image = image;
    _sourceFile.clear();
    _pixelsToLetGo = false;
    _pixelsWide = image->getWidth();
    _pixelsHigh = image->getHeight();
    markDirty();
    return true;
}

bool Texture2D::initWithImageFile(Image* image, const std::string& path) {
    if (!initWithImage(image)) return false;
    // Set last, because initWithImage() forgets the source file.
    _sourceFile = path;
    return true;
}

Image* Texture2D::getImage() const {
    if (_image || _sourceFile.empty()) return _image;
    auto* image = new Image();
    // A file replaced by a picture of another size is refused, as the stored width and height
    // would no longer fit it.
    if (!image->initWithImageFile(_sourceFile) || image->getWidth() != _pixelsWide ||
        image->getHeight() != _pixelsHigh) {
        diagnostic("Texture2D: \"%s\" is no longer the picture it was", _sourceFile.c_str());
        image->release();
        return nullptr;
    }
    _image = image;
    // With the renderer's copy already made, the pixels go again at its next getRendererData().
    _pixelsToLetGo = _rendererData != nullptr;
    return _image;
}

Texture2D::RendererData* Texture2D::getRendererData() const {
    if (_pixelsToLetGo) letPixelsGo();
    return _rendererData.get();
}

void Texture2D::setRendererData(std::unique_ptr<RendererData> data) {
    _rendererData = std::move(data);
    _pixelsToLetGo = _rendererData && !_sourceFile.empty();
}

// What the renderer reads of the pixels on every draw is found first, so that it never needs
// them again while this version is shown.
void Texture2D::letPixelsGo() const {
    _pixelsToLetGo = false;
    if (!_image || _sourceFile.empty()) return;
    // Must come before the release: afterwards look() would have to decode the file again.
    look();
    _image->release();
    _image = nullptr;
}

bool Texture2D::isOpaque() const {
    look();
    return _opaque;
}

const Texture2D::Coverage& Texture2D::getCoverage() const {
    look();
    return _coverage;
}

void Texture2D::look() const {
    if (_lookedAt == _version) return;
    // Marked first, so a picture that cannot be read is not tried again on each call; until the
    // next version it counts as not opaque and has no cells.
    _lookedAt = _version;
    _opaque = false;
    _coverage = Coverage();
    const Image* image = getImage();
    if (!image || !image->getData()) return;
    const int w = image->getWidth(), h = image->getHeight();
    if (w >= 2 * CELL && h >= 2 * CELL) {
        // Rounded up: 40 pixels give 3 columns, the last one 8 wide.
        _coverage.columns = (w + CELL - 1) / CELL;
        _coverage.rows = (h + CELL - 1) / CELL;
        _coverage.cells.assign(size_t(_coverage.columns) * size_t(_coverage.rows), Cell::OPAQUE);
    }
    if (!image->hasAlpha()) {
        _opaque = true;
        return;
    }
    if (_coverage.cells.empty()) {
        _opaque = everyPixelOpaque(*image);
        return;
    }
    coverCells(*image, _coverage);
    // Each pixel lies in some cell, so when all cells are opaque the whole picture is.
    _opaque = std::all_of(_coverage.cells.begin(), _coverage.cells.end(), [](Cell c) { return c == Cell::OPAQUE; });
}

} // namespace engine
