#include "engine/particles/MotionStreak.h"

#include "engine/base/Log.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"

#include <algorithm>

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

bool MotionStreak::init(float fadeTime, float minSegment, float strokeWidth, const Color3& color,
                        Texture2D* texture) {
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
    const auto faded = std::find_if(_points.begin(), _points.end(),
                                    [this](const Point& p) { return p.age + TIME_EPSILON < _fadeTime; });
    _points.erase(_points.begin(), faded);

    const Vec2 here = getPosition();
    if (_hasRecorded && here.distance(_lastRecorded) < _minSegment) return;
    _points.push_back({here, 0});
    _lastRecorded = here;
    _hasRecorded = true;
}

void MotionStreak::reset() {
    _points.clear();
    _hasRecorded = false;
}

float MotionStreak::getPointOpacity(const Point& point) const {
    if (_fadeTime <= 0) return 0;
    return std::clamp(1 - point.age / _fadeTime, 0.0f, 1.0f);
}

void MotionStreak::setTexture(Texture2D* texture) { _texture = texture; }

} // namespace engine
