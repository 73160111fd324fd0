/*
 * Records where the node has been and turns that list into a textured ribbon. Once onEnter() has
 * scheduled it, update() ages the points, drops the faded ones and may add the current position.
 * visit() saves the parent's transform, which draw() uses to place the points, since they are not
 * in the node's own space.
 */
#include "engine/particles/MotionStreak.h"

#include "engine/base/Log.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {
// Frame times add up to the fade time only approximately.
constexpr float TIME_EPSILON = 1e-4f;
} // namespace

MotionStreak* MotionStreak::create(float fadeTime, float minSegment, float strokeWidth, const Color3& color,
                                   const std::string& textureFile) {
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) diagnostic("streak: no texture \"%s\"", textureFile.c_str());
    return create(fadeTime, minSegment, strokeWidth, color, texture);
}

MotionStreak* MotionStreak::create(float fadeTime, float minSegment, float strokeWidth, const Color3& color,
                                   Texture2D* texture) {
    return createAutoreleased<MotionStreak>(fadeTime, minSegment, strokeWidth, color, texture);
}

bool MotionStreak::init(float fadeTime, float minSegment, float strokeWidth, const Color3& color, Texture2D* texture) {
    _fadeTime = std::max(0.0f, fadeTime);
    _minSegment = std::max(0.0f, minSegment);
    _strokeWidth = strokeWidth;
    _texture = texture;
    setColor(color);
    return true;
}

void MotionStreak::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void MotionStreak::update(float dt) {
    for (Point& point : _points) point.age += dt;
    // Points lie oldest first, so the faded ones form a prefix that ends at the first point still
    // young enough. With a fade time of 1, an age of 0.99995 already counts as faded.
    const auto faded = std::find_if(_points.begin(), _points.end(),
                                    [this](const Point& p) { return p.age + TIME_EPSILON < _fadeTime; });
    _points.erase(_points.begin(), faded);

    const Vec2 here = getPosition();
    // With a minimum segment of 0 no distance is below it, so a point is added every frame, even
    // at rest.
    if (_hasRecorded && here.distance(_lastRecorded) < _minSegment) return;
    _points.push_back({here, 0});
    _lastRecorded = here;
    _hasRecorded = true;
}

void MotionStreak::reset() {
    _points.clear();
    // Clearing the flag makes the next update() record a point whatever the distance from the old
    // one.
    _hasRecorded = false;
}

float MotionStreak::getPointOpacity(const Point& point) const {
    if (_fadeTime <= 0) return 0;
    return std::clamp(1 - point.age / _fadeTime, 0.0f, 1.0f);
}

void MotionStreak::setTexture(Texture2D* texture) { _texture = texture; }

void MotionStreak::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Must be set before Node::visit(), because draw() is handed only the node's own transform.
    _parentToWorld = parentToWorld;
    Node::visit(renderer, parentToWorld);
}

void MotionStreak::draw(Renderer& renderer, const AffineTransform&) {
    const size_t n = _points.size();
    if (n < 2 || _displayedOpacity == 0 || !(_strokeWidth > 0)) return;
    static std::vector<Vertex> vertices; // main thread only; reused frame after frame
    vertices.clear();
    vertices.reserve((n - 1) * 6);
    const float half = _strokeWidth / 2;
    Vec2 normal(0, half);
    Vertex left{}, right{}, lastLeft{}, lastRight{};
    for (size_t i = 0; i < n; ++i) {
        // The direction at a point runs from its predecessor to its successor; the ends use
        // themselves for the missing neighbour. For (0,0), (10,0), (10,10) the middle point gets
        // (10,10), which mitres the corner.
        const Vec2 along = _points[std::min(i + 1, n - 1)].position - _points[i == 0 ? 0 : i - 1].position;
        const float length = along.length();
        // Coinciding neighbours give no direction, so the previous normal stays and nothing is
        // divided by zero.
        if (length > 0) normal = Vec2(-along.y, along.x) * (half / length);
        const Color4 color(_displayedColor,
                           uint8_t(std::lround(getPointOpacity(_points[i]) * float(_displayedOpacity))));
        const float u = float(i) / float(n - 1);
        left = {_points[i].position + normal, Vec2(u, 0), color};
        right = {_points[i].position - normal, Vec2(u, 1), color};
        if (i > 0) {
            for (const Vertex& v : {lastLeft, lastRight, left, lastRight, right, left}) vertices.push_back(v);
        }
        lastLeft = left;
        lastRight = right;
    }
    renderer.drawTriangles(_texture.get(), vertices.data(), vertices.size(), _parentToWorld, BlendFunc::NORMAL);
}

} // namespace engine
