// The state of the painting chain: the working picture being painted and the target picture
// painted from, the caches that load each file once, the brush settings and the count of steps
// since the canvas was last refreshed. All pictures are CPU-side RGBA8888 images.
#pragma once

#include "engine/base/Ref.h"
#include "engine/resources/Image.h"

#include <cstddef>
#include <string>
#include <vector>

namespace partysalon {

// How a brush pixel is written.
enum class DRAWTYPE {
    // The working pixel takes the target pixel's four bytes.
    DRAWTYPE_COPY = 0,
};

// One brush footprint in image pixels, y counted upward as in node space; every bound is
// inclusive.
struct DrawRect {
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    int centerX = 0;
    int centerY = 0;
    // Only the pixels strictly inside the brush circle are written.
    bool isCircle = false;
};

// The strips laid along one way between two brush points, footprints begin to end of the list.
// Every edge of theirs moves one way from strip to strip, each axis on its own, because they
// are laid at points that move steadily from one end of the way to the other; the cover of a
// step relies on it.
struct DrawWay {
    size_t begin = 0;
    size_t end = 0;
};

// A picture loaded once and kept, by the file name it was asked for.
struct DrawImageIcon {
    std::string name;
    engine::RefPtr<engine::Image> image;
};

class DrawImageManager {
public:
    virtual engine::Image* getInitImage() const { return _initImage; }
    virtual void setInitImage(engine::Image* image) { _initImage = image; }
    virtual engine::Image* getDrawImage() const { return _drawImage; }
    virtual void setDrawImage(engine::Image* image) { _drawImage = image; }
    virtual bool getIsAuto() const { return _isAuto; }
    virtual void setIsAuto(bool isAuto) { _isAuto = isAuto; }
    virtual int getRadius() const { return _radius; }
    virtual void setRadius(int radius) { _radius = radius; }
    virtual DRAWTYPE getDrawType() const { return _drawType; }
    virtual void setDrawType(DRAWTYPE type) { _drawType = type; }
    virtual int getDrawLockNum() const { return _drawLockNum; }
    virtual void setDrawLockNum(int count) { _drawLockNum = count; }

    // The working and the target caches are apart, so one file painted from itself keeps an
    // untouched copy to paint with. A file that cannot be loaded gives an empty image, which
    // every write skips.
    engine::Image* getInitImageIcon(const std::string& file);
    engine::Image* getDrawImageIcon(const std::string& file);

    // Whether the last pass wrote a pixel.
    bool getChanged() const { return _changed; }
    // The footprints of the step under way; empty between steps.
    const std::vector<DrawRect>& getRectangles() const { return _rectangles; }
    // The working pictures written since each was last reloaded, in the order of their first
    // stroke.
    const std::vector<std::string>& getPaintedInitFiles() const { return _paintedInitFiles; }

protected:
    DrawImageManager() = default;
    virtual ~DrawImageManager() = default;

    void addPaintedInitFile(const std::string& file);
    void removePaintedInitFile(const std::string& file);

    void clearRectangles() {
        _rectangles.clear();
        _ways.clear();
    }

    std::vector<DrawRect> _rectangles;
    std::vector<DrawWay> _ways;
    std::vector<DrawImageIcon> _initIcons;
    std::vector<DrawImageIcon> _drawIcons;
    bool _changed = false;

private:
    engine::Image* _initImage = nullptr;
    engine::Image* _drawImage = nullptr;
    bool _isAuto = false;
    int _radius = 0;
    DRAWTYPE _drawType = DRAWTYPE::DRAWTYPE_COPY;
    int _drawLockNum = 0;
    std::vector<std::string> _paintedInitFiles;
};

} // namespace partysalon
