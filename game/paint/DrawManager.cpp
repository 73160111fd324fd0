#include "game/paint/DrawManager.h"

#include "engine/base/SingletonLife.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace partysalon {

using engine::Vec2;

namespace {

// Points are held this far out, beyond any picture yet inside an int once a brush's reach is
// added, so a point far off the picture is as harmless as one just beside it; conversions to int
// truncate toward zero.
constexpr float COORDINATE_LIMIT = 1 << 29;
constexpr float REACH_LIMIT = 1 << 28;
constexpr float STEP_LIMIT = 1 << 30;

float held(float value, float limit) { return std::min(std::max(value, -limit), limit); }

int stepCount(float distance) { return std::abs(int(held(distance, STEP_LIMIT))); }

bool finite(const Vec2& point) { return std::isfinite(point.x) && std::isfinite(point.y); }

// Of the steps 0 … last, those whose strip centre, start + sign × step along the axis the way
// follows, may lie within `reach` of the picture's 0 … extent. The margin covers the rounding
// of float sums, which grows with the size of the numbers.
struct StepRange {
    long long first = 0;
    long long last = -1;
};

StepRange stepsNear(float start, bool forward, int last, int extent, int reach) {
    const double margin = 2 + (std::fabs(double(start)) + last) / (1 << 20);
    const double low = -reach - double(start) - margin;
    const double high = double(extent) + reach - double(start) + margin;
    const double from = forward ? low : -high;
    const double to = forward ? high : -low;
    StepRange steps;
    if (to < 0 || from > last) return steps;
    steps.first = std::max(0LL, static_cast<long long>(std::ceil(from)));
    steps.last = std::min(static_cast<long long>(last), static_cast<long long>(std::floor(to)));
    return steps;
}

DrawManager* instance = nullptr;

} // namespace

DrawManager* DrawManager::getInstance() {
    if (!instance) {
        engine::singletonMade("DrawManager");
        instance = new DrawManager();
    }
    return instance;
}

DrawManager::DrawManager() = default;
DrawManager::~DrawManager() = default;

void DrawManager::destroyInstance() {
    delete instance;
    instance = nullptr;
}

void DrawManager::onDrawBegan(const Vec2& point) { _lastPoint = point; }

// The throttle saves uploads while the finger moves; once the brush is put down, the canvas
// shows the stroke's last steps too, so a quick dab leaves its colour.
void DrawManager::onDrawEnd() {
    if (!_unshownCanvas) return;
    engine::Sprite* canvas = _unshownCanvas.get();
    const engine::Image* picture = _unshownImage;
    _unshownCanvas.reset();
    _unshownImage = nullptr;
    setDrawLockNum(0);
    showPicture(canvas, picture);
}

void DrawManager::drawImage(engine::Sprite* canvas, const Vec2& point, const std::string& initFile,
                            const std::string& drawFile, DRAWTYPE type, int radius, bool isAuto) {
    if (!canvas) return;
    setIsAuto(isAuto);
    setRadius(radius);
    setDrawType(type);
    setInitImage(getInitImageIcon(initFile));
    setDrawImage(getDrawImageIcon(drawFile));
    clearRectangles();

    decodeDrawImage(canvas->convertToNodeSpace(_lastPoint), canvas->convertToNodeSpace(point));
    _lastPoint = point;

    if (getDrawType() == DRAWTYPE::DRAWTYPE_COPY)
        drawCopyData();
    else
        _changed = false;
    clearRectangles();
    if (_changed) addPaintedInitFile(initFile);

    const int steps = getDrawLockNum();
    setDrawLockNum(steps == INT_MAX ? steps : steps + 1);
    if (steps >= STEPS_PER_REFRESH - 1 && _changed) {
        setDrawLockNum(0);
        refreshCanvas(canvas);
        _unshownCanvas.reset();
        _unshownImage = nullptr;
    } else if (_changed) {
        _unshownCanvas = canvas;
        _unshownImage = getInitImage();
    }
}

void DrawManager::decodeDrawImage(const Vec2& a, const Vec2& b) {
    // A point from a degenerate transform lies nowhere on the picture, nor does a way to it.
    if (!finite(b)) return;
    decodePointVector(b);
    if (!getIsAuto() || !finite(a)) return;

    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    const float k = dy / dx;
    const int nx = stepCount(dx);
    const int ny = stepCount(dy);
    const engine::Image* working = getInitImage();
    const int width = working ? working->getWidth() : 0;
    const int height = working ? working->getHeight() : 0;
    // A strip reaches its half width plus one truncated column past its centre.
    const int reach = STRIP_HALF_WIDTH + 2;

    const size_t firstStrip = _rectangles.size();
    if (nx > ny) {
        const StepRange steps = stepsNear(a.x, dx > 0, nx, width, reach);
        for (long long s = steps.first; s <= steps.last; ++s) {
            const float t = dx > 0 ? float(s) : -float(s);
            decodeLineVector(Vec2(a.x + t, a.y + k * t), false);
        }
    } else {
        const StepRange steps = stepsNear(a.y, dy > 0, ny, height, reach);
        for (long long s = steps.first; s <= steps.last; ++s) {
            const float t = dy > 0 ? float(s) : -float(s);
            // The first step lies at a, also where the way has no slope to divide by.
            decodeLineVector(Vec2(s == 0 ? a.x : a.x + t / k, a.y + t), true);
        }
    }
    if (_rectangles.size() > firstStrip) _ways.push_back({firstStrip, _rectangles.size()});
}

inline void DrawManager::addFootprint(const Vec2& point, float halfWidth, float halfHeight, bool circle) {
    const float x = held(point.x, COORDINATE_LIMIT);
    const float y = held(point.y, COORDINATE_LIMIT);
    // Filled in place: a footprint built aside and copied in stalls on its way through memory.
    DrawRect& rect = _rectangles.emplace_back();
    rect.minX = int(x - halfWidth);
    rect.maxX = int(x + halfWidth);
    rect.minY = int(y - halfHeight);
    rect.maxY = int(y + halfHeight);
    rect.centerX = int(x);
    rect.centerY = int(y);
    rect.isCircle = circle;
}

void DrawManager::decodePointVector(const Vec2& point) {
    const float r = held(float(getRadius()), REACH_LIMIT);
    addFootprint(point, r, r, true);
}

void DrawManager::decodeLineVector(const Vec2& point, bool upright) {
    const float across = held(float(getRadius()), REACH_LIMIT);
    const auto along = float(STRIP_HALF_WIDTH);
    addFootprint(point, upright ? across : along, upright ? along : across, false);
}

void DrawManager::refreshCanvas(engine::Sprite* canvas) { showPicture(canvas, getInitImage()); }

void DrawManager::showPicture(engine::Sprite* canvas, const engine::Image* working) {
    // A copy, not the working picture itself: the canvas shows the picture as it was at this
    // step until the next rebuild, however the strokes go on.
    if (!canvas || !working) return;
    engine::Image* shown = engine::Image::create();
    if (!shown->initWithRawData(working->getData(), working->getWidth(), working->getHeight())) return;
    canvas->setTexture(engine::Texture2D::createWithImage(shown));
}

} // namespace partysalon
