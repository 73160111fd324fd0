// A particle emitter configured by a particle property list (keys in docs/particle-format.md).
// It simulates its particles in update(dt) with a random source of its own, so effects never
// disturb the game's random draws; a file that cannot be read gives an empty, stopped system.
#pragma once

#include "engine/base/Ref.h"
#include "engine/data/Value.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

class ParticleSystem : public Node {
public:
    static constexpr float DURATION_INFINITY = -1;
    // A finish size of this value keeps every particle at its start size.
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;
    // Guards against corrupt files: more particles than this are not simulated.
    static constexpr int MAX_TOTAL_PARTICLES = 10000;

    enum class EmitterMode { GRAVITY = 0, RADIUS = 1 };
    // Where particles live once born. FREE: they stay where they were born in the window
    // (a moving emitter leaves a trail). RELATIVE: they stay put in the parent's space, so they
    // follow the parent but not the emitter's own moves. GROUPED: they move with the emitter.
    enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };

    // The blend factors as the numbers of the OpenGL constants, as particle editors write them.
    struct BlendFunc {
        int source = 770;      // source alpha
        int destination = 771; // one minus source alpha
    };

    struct Particle {
        // From the emission point, in the system's own space (its scale and rotation apply).
        Vec2 offset;
        // The emission point at birth: in window space and in the parent's space.
        Vec2 worldOrigin;
        Vec2 parentOrigin;

        ColorF color;
        ColorF deltaColor; // per second
        float size = 0;
        float deltaSize = 0;
        float rotation = 0; // degrees, clockwise like nodes
        float deltaRotation = 0;
        float timeToLive = 0;

        // Gravity mode.
        Vec2 velocity;
        float radialAccel = 0;
        float tangentialAccel = 0;

        // Radius mode: degrees counter-clockwise from +x, points.
        float angle = 0;
        float degreesPerSecond = 0;
        float radius = 0;
        float deltaRadius = 0;
    };

    // The file is resolved through FileUtils; its texture is looked for next to it first.
    static ParticleSystem* create(const std::string& file);
    // `directory` (ending in '/') is where a relative texture file name is looked for first.
    static ParticleSystem* createWithValueMap(const ValueMap& dictionary, const std::string& directory = "");

    // An empty system: no particles, not active.
    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithValueMap(const ValueMap& dictionary, const std::string& directory = "");

    void onEnter() override;
    void update(float dt) override;

    // Stops emitting; living particles play out.
    void stopSystem();
    // Starts over: no particles, emitting again from the beginning of the duration.
    void resetSystem();
    bool isActive() const { return _active; }

    int getParticleCount() const { return int(_particles.size()); }
    // The living particles; their order is not the order of birth.
    const std::vector<Particle>& getParticles() const { return _particles; }
    // Where to draw each living particle, in the system's node space, in getParticles() order.
    void getParticlePositions(std::vector<Vec2>& out) const;

    // Once stopped with no particle left, the system removes itself from its parent. Off by
    // default: finished effects normally go when their layer is emptied.
    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    // Seconds of emission from the start; negative (DURATION_INFINITY): endless. Shortening it
    // below the time already run stops the emission in the next update.
    void setDuration(float seconds) { _duration = seconds < 0 ? DURATION_INFINITY : seconds; }
    float getDuration() const { return _duration; }

    // Applies to every particle, living ones included.
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }

    // Capacity; particles beyond a lowered capacity die at once.
    void setTotalParticles(int count);
    int getTotalParticles() const { return _totalParticles; }

    // Particles per second.
    void setEmissionRate(float rate) { _emissionRate = rate; }
    float getEmissionRate() const { return _emissionRate; }
    EmitterMode getEmitterMode() const { return _mode; }

    // Null draws untextured particles.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // Makes the system's random draws repeatable. Systems are otherwise seeded from a counter.
    void setSeed(uint32_t seed) { _random.seed(seed); }

    // Each particle a square of its size turned by its rotation, in its colour times the
    // displayed colour and opacity, blended as the file asks.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    struct Range {
        float base = 0;
        float variance = 0;
    };
    struct ColorRange {
        ColorF base;
        ColorF variance{0, 0, 0, 0};
    };

    void clearConfiguration();
    void readConfiguration(const ValueMap& dictionary);
    void loadTexture(const ValueMap& dictionary, const std::string& directory);
    void emit(int count);
    void advance(Particle& particle, float dt) const;
    // Uniform in [-1, 1].
    float symmetric();
    float vary(const Range& range) { return range.base + range.variance * symmetric(); }
    ColorF vary(const ColorRange& range);

    std::vector<Particle> _particles;
    std::mt19937 _random;
    RefPtr<Texture2D> _texture;
    BlendFunc _blendFunc;

    bool _active = false;
    bool _autoRemoveOnFinish = false;
    double _elapsed = 0;
    double _owed = 0; // particles due but not yet emitted

    int _totalParticles = 0;
    float _duration = 0;
    float _emissionRate = 0;
    EmitterMode _mode = EmitterMode::GRAVITY;
    PositionType _positionType = PositionType::FREE;

    Range _life, _angle, _startSize, _finishSize, _startSpin, _finishSpin;
    ColorRange _startColor, _finishColor;
    Vec2 _positionVariance;

    // Gravity mode.
    Vec2 _gravity;
    Range _speed, _radialAccel, _tangentialAccel;
    // Radius mode.
    Range _startRadius, _endRadius, _rotatePerSecond;
};

} // namespace engine
