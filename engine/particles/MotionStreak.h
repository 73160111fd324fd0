// A fading trail behind a moving node: every frame the streak's position joins its point list
// once it has moved far enough from the last point, and points fade out over the fade time.
// Points are kept in the parent's space, so moving the streak leaves the trail where it was
// drawn; a renderer draws a ribbon of the stroke width through them, tinted by the colour.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine {

class Texture2D;

class MotionStreak : public Node {
public:
    struct Point {
        Vec2 position; // in the parent's space
        float age = 0; // seconds since it was recorded
    };

    // A missing texture file gives an untextured streak.
    static MotionStreak* create(float fadeTime, float minSegment, float strokeWidth, const Color3& color,
                                const std::string& textureFile);
    static MotionStreak* create(float fadeTime, float minSegment, float strokeWidth, const Color3& color,
                                Texture2D* texture);
    using Node::init;
    bool init(float fadeTime, float minSegment, float strokeWidth, const Color3& color, Texture2D* texture);

    void onEnter() override;
    void update(float dt) override;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    // The ribbon through the points, each point at its opacity times the displayed one.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // Forgets the trail; the next frame starts a new one at the current position.
    void reset();

    // Oldest first.
    const std::vector<Point>& getPoints() const { return _points; }
    // 1 when just recorded, falling to 0 at the fade time.
    float getPointOpacity(const Point& point) const;

    float getFadeTime() const { return _fadeTime; }
    float getMinSegment() const { return _minSegment; }
    float getStrokeWidth() const { return _strokeWidth; }
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }

private:
    std::vector<Point> _points;
    RefPtr<Texture2D> _texture;
    float _fadeTime = 0;
    float _minSegment = 0;
    float _strokeWidth = 0;
    // Kept when the recorded point fades, so a streak at rest records nothing new.
    Vec2 _lastRecorded;
    bool _hasRecorded = false;
    // The points' space in the window while being drawn.
    AffineTransform _parentToWorld;
};

} // namespace engine
