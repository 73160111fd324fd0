/*
 * Reads a particle description, then emits, moves and draws the particles it describes. Every load
 * clears the old settings first, then reads the numbers, finds a texture and switches emission on.
 * Each frame update() ages the living particles, emits new ones from the debt in _owed and may
 * remove a finished system from its parent. Particles carry their birth origin and an offset from
 * it; getParticlePositions() combines the two for draw(), which builds two triangles for each
 * visible particle.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
#include "engine/graphics/Renderer.h"
#include "engine/particles/EmbeddedImage.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {
namespace {

// Frame times add up to durations and lifetimes only approximately.
constexpr double TIME_EPSILON = 1e-4;
constexpr float PI = 3.14159265358979f;

float radians(float degrees) { return degrees * PI / 180; }

// Systems get the seeds 1, 2, 3 in the order they are initialised, so two started together differ,
// while the same order gives the same seeds in every run.
uint32_t nextSeed() {
    static uint32_t counter = 0;
    return ++counter;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A value that is not finite counts as missing, which keeps NaN and infinity from the file out of
// the later arithmetic.
float number(const ValueMap& map, const char* key, float fallback = 0) {
    auto it = map.find(key);
    if (it == map.end()) return fallback;
    const float value = it->second.asFloat();
    return std::isfinite(value) ? value : fallback;
}

// A whole number of the file, such as a type or a blend factor. Values outside [lowest, highest]
// give the fallback: a corrupt 1e19 does not fit an int, and converting it would be undefined.
int whole(const ValueMap& map, const char* key, int lowest, int highest, int fallback) {
    auto it = map.find(key);
    if (it == map.end()) return fallback;
    const double value = it->second.asDouble();
    // Written as a negated range test so that NaN, which fails both comparisons, also takes the
    // fallback.
    if (!(value >= lowest && value <= highest)) {
        diagnostic("particles: %s %g is out of range", key, value);
        return fallback;
    }
    return int(value);
}

std::string text(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? std::string() : it->second.asString();
}

// The channels fall back one by one: a finishColor without its green entry takes only green from
// the fallback.
ColorF color(const ValueMap& map, const std::string& prefix, const ColorF& fallback) {
    return {number(map, (prefix + "Red").c_str(), fallback.r), number(map, (prefix + "Green").c_str(), fallback.g),
            number(map, (prefix + "Blue").c_str(), fallback.b), number(map, (prefix + "Alpha").c_str(), fallback.a)};
}

// The slash is kept so that a file name can be appended directly: "fx/fire.plist" gives "fx/". A
// path without a slash gives an empty string, which makes loadTexture() skip the lookup beside the
// description.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

ParticleSystem* ParticleSystem::create(const std::string& file) {
    ParticleSystem* system = createAutoreleased<ParticleSystem>();
    // The result is not checked: a file that fails to load still gives the caller a system, but
    // one that is inactive and has room for no particles.
    system->initWithFile(file);
    return system;
}

ParticleSystem* ParticleSystem::createWithValueMap(const ValueMap& dictionary, const std::string& directory) {
    ParticleSystem* system = createAutoreleased<ParticleSystem>();
    system->initWithValueMap(dictionary, directory);
    return system;
}

bool ParticleSystem::init() {
    _random.seed(nextSeed());
    clearConfiguration();
    return true;
}

// Brings the system back to an inactive one with no particles, texture or emission. The random
// generator and _autoRemoveOnFinish are not touched, so they carry over from one load to the next.
void ParticleSystem::clearConfiguration() {
    _particles.clear();
    _texture.reset();
    _blendFunc = BlendFunc();
    _active = false;
    _elapsed = 0;
    _owed = 0;
    _totalParticles = 0;
    _duration = 0;
    _emissionRate = 0;
    _mode = EmitterMode::GRAVITY;
    _positionType = PositionType::FREE;
    _life = _angle = _startSize = _finishSize = _startSpin = _finishSpin = Range();
    _startColor = _finishColor = ColorRange();
    _positionVariance = Vec2::ZERO;
    _gravity = Vec2::ZERO;
    _speed = _radialAccel = _tangentialAccel = Range();
    _startRadius = _endRadius = _rotatePerSecond = Range();
}

bool ParticleSystem::initWithFile(const std::string& file) {
    // Cleared before the file is looked up, so a failed reload leaves an empty system and not the
    // previous effect.
    clearConfiguration();
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        diagnostic("particles: no file \"%s\"", file.c_str());
        return false;
    }
    const ValueMap dictionary = PropertyList::valueMapFromFile(path);
    if (dictionary.empty()) {
        diagnostic("particles: \"%s\" is not a particle property list", file.c_str());
        return false;
    }
    return initWithValueMap(dictionary, directoryOf(path));
}

bool ParticleSystem::initWithValueMap(const ValueMap& dictionary, const std::string& directory) {
    clearConfiguration();
    if (dictionary.empty()) {
        diagnostic("particles: empty description");
        return false;
    }
    readConfiguration(dictionary);
    loadTexture(dictionary, directory);
    // Only a first reservation: a system of 5000 particles starts with space for 1024 and the
    // vector grows when more are alive.
    _particles.reserve(size_t(std::min(_totalParticles, 1024)));
    _active = true;
    return true;
}

void ParticleSystem::readConfiguration(const ValueMap& d) {
    const float total = number(d, "maxParticles");
    if (total > MAX_TOTAL_PARTICLES) diagnostic("particles: %g particles is too many", double(total));
    _totalParticles = int(std::clamp(total, 0.0f, float(MAX_TOTAL_PARTICLES)));
    _duration = number(d, "duration", DURATION_INFINITY);
    // All negative durations become the one constant, because the other methods test for an
    // endless system by comparing with it.
    if (_duration < 0) _duration = DURATION_INFINITY;

    _life = {std::max(0.0f, number(d, "particleLifespan")), number(d, "particleLifespanVariance")};
    _emissionRate = number(d, "emissionRate");
    // Without a usable rate, the rate is the one that just keeps the system full: 200 particles
    // living 4 seconds give 50 per second. A lifespan of 0 gives a rate of 0, and nothing is
    // emitted.
    if (!(_emissionRate > 0)) _emissionRate = _life.base > 0 ? float(_totalParticles) / _life.base : 0;

    _angle = {number(d, "angle"), number(d, "angleVariance")};
    _positionVariance = {number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey")};

    const ColorF white{1, 1, 1, 1};
    _startColor.base = color(d, "startColor", white);
    _startColor.variance = color(d, "startColorVariance", {0, 0, 0, 0});
    _finishColor.base = color(d, "finishColor", _startColor.base);
    _finishColor.variance = color(d, "finishColorVariance", {0, 0, 0, 0});

    _startSize = {number(d, "startParticleSize"), number(d, "startParticleSizeVariance")};
    // A missing finish size becomes the marker value that emit() tests for, so that the particle
    // is given no change of size.
    _finishSize = {number(d, "finishParticleSize", START_SIZE_EQUAL_TO_END_SIZE),
                   number(d, "finishParticleSizeVariance")};
    _startSpin = {number(d, "rotationStart"), number(d, "rotationStartVariance")};
    _finishSpin = {number(d, "rotationEnd"), number(d, "rotationEndVariance")};

    _positionType = PositionType(whole(d, "positionType", 0, 2, int(PositionType::FREE)));
    // Unknown factors are the renderer's to replace; only what an int cannot hold stops here.
    const BlendFunc blend;
    _blendFunc.source = whole(d, "blendFuncSource", 0, 0xffff, blend.source);
    _blendFunc.destination = whole(d, "blendFuncDestination", 0, 0xffff, blend.destination);

    _mode = EmitterMode(whole(d, "emitterType", 0, 1, int(EmitterMode::GRAVITY)));
    _gravity = {number(d, "gravityx"), number(d, "gravityy")};
    _speed = {number(d, "speed"), number(d, "speedVariance")};
    _radialAccel = {number(d, "radialAcceleration"), number(d, "radialAccelVariance")};
    _tangentialAccel = {number(d, "tangentialAcceleration"), number(d, "tangentialAccelVariance")};
    // The radius goes from maxRadius at birth to minRadius at the end of life, so a file whose
    // minRadius is the larger one sends its particles outwards.
    _startRadius = {number(d, "maxRadius"), number(d, "maxRadiusVariance")};
    _endRadius = {number(d, "minRadius"), number(d, "minRadiusVariance")};
    _rotatePerSecond = {number(d, "rotatePerSecond"), number(d, "rotatePerSecondVariance")};
}

// The sources are tried in order: the named file beside the description, the same name through the
// general lookup, then the embedded picture. A name that leads to no texture is therefore reported
// only if the embedded data fails too.
void ParticleSystem::loadTexture(const ValueMap& d, const std::string& directory) {
    const std::string name = text(d, "textureFileName");
    const std::string data = text(d, "textureImageData");
    FileUtils* files = FileUtils::getInstance();
    if (!name.empty()) {
        std::string path;
        if (!directory.empty() && name[0] != '/') path = files->fullPathForFilename(directory + name);
        if (path.empty()) path = files->fullPathForFilename(name);
        if (!path.empty()) _texture = TextureCache::getInstance()->addImage(path);
        if (_texture) return;
    }
    if (!data.empty()) {
        // Files exported from one editor often share a texture name with different pictures
        // inside, so the cache key is the picture data itself.
        const std::string key = "particle-data:" + std::to_string(std::hash<std::string>()(data));
        TextureCache* cache = TextureCache::getInstance();
        // Systems with the same embedded data share one cached texture, and the picture is decoded
        // only when the cache does not have it.
        _texture = cache->getTextureForKey(key);
        if (!_texture) {
            if (Image* image = embedded::decodeImage(data)) _texture = cache->addImage(image, key);
        }
    }
    if (_texture) return;
    if (!name.empty())
        diagnostic("particles: no texture \"%s\"", name.c_str());
    else if (!data.empty())
        diagnostic("particles: the embedded texture is unusable");
}

void ParticleSystem::setTexture(Texture2D* texture) { _texture = texture; }

void ParticleSystem::setTotalParticles(int count) {
    _totalParticles = std::clamp(count, 0, MAX_TOTAL_PARTICLES);
    // Lowering the limit drops particles from the end of the vector at once. These are not
    // necessarily the youngest, since update() reorders the vector when it removes one.
    if (int(_particles.size()) > _totalParticles) _particles.resize(size_t(_totalParticles));
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Ends emission only: the particles already alive go on moving and fading in update() until their
// time runs out.
void ParticleSystem::stopSystem() {
    _active = false;
    _owed = 0;
    if (_duration != DURATION_INFINITY) _elapsed = _duration;
}

void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _owed = 0;
    _particles.clear();
}

float ParticleSystem::symmetric() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(_random); }

// Each channel has its own random draw and is clamped afterwards: a base of 0.9 with a variance of
// 0.3 can reach 1.2, which becomes 1.
ColorF ParticleSystem::vary(const ColorRange& range) {
    const float r = range.base.r + range.variance.r * symmetric();
    const float g = range.base.g + range.variance.g * symmetric();
    const float b = range.base.b + range.variance.b * symmetric();
    const float a = range.base.a + range.variance.a * symmetric();
    return {clamp01(r), clamp01(g), clamp01(b), clamp01(a)};
}

void ParticleSystem::emit(int count) {
    // Both origins are taken once for the whole batch and stored in every particle, so
    // getParticlePositions() can use whichever one the position type needs.
    const Vec2 worldOrigin = convertToWorldSpace(Vec2::ZERO);
    const Vec2 parentOrigin = getNodeToParentTransform().apply(Vec2::ZERO);
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.timeToLive = std::max(0.0f, vary(_life));
        // Turns a difference between start and end into a change per second: a life of 2 gives
        // 0.5, so growing from size 10 to 30 adds 10 per second. A life of 0 gives no change
        // instead of a division by zero.
        const float perSecond = p.timeToLive > 0 ? 1 / p.timeToLive : 0;
        p.worldOrigin = worldOrigin;
        p.parentOrigin = parentOrigin;
        p.offset = {_positionVariance.x * symmetric(), _positionVariance.y * symmetric()};

        p.color = vary(_startColor);
        const ColorF end = vary(_finishColor);
        p.deltaColor = {(end.r - p.color.r) * perSecond, (end.g - p.color.g) * perSecond,
                        (end.b - p.color.b) * perSecond, (end.a - p.color.a) * perSecond};

        p.size = std::max(0.0f, vary(_startSize));
        if (_finishSize.base != START_SIZE_EQUAL_TO_END_SIZE)
            p.deltaSize = (std::max(0.0f, vary(_finishSize)) - p.size) * perSecond;
        p.rotation = vary(_startSpin);
        p.deltaRotation = (vary(_finishSpin) - p.rotation) * perSecond;

        const float angle = vary(_angle);
        if (_mode == EmitterMode::GRAVITY) {
            const float speed = vary(_speed);
            p.velocity = Vec2(std::cos(radians(angle)), std::sin(radians(angle))) * speed;
            p.radialAccel = vary(_radialAccel);
            p.tangentialAccel = vary(_tangentialAccel);
        } else {
            p.angle = angle;
            p.radius = std::max(0.0f, vary(_startRadius));
            p.deltaRadius = (std::max(0.0f, vary(_endRadius)) - p.radius) * perSecond;
            p.degreesPerSecond = vary(_rotatePerSecond);
            // Replaces the offset drawn from the position variance, which therefore has no effect
            // in this mode.
            p.offset = Vec2(std::cos(radians(p.angle)), std::sin(radians(p.angle))) * p.radius;
        }
        _particles.push_back(p);
    }
}

void ParticleSystem::advance(Particle& p, float dt) const {
    if (_mode == EmitterMode::GRAVITY) {
        const Vec2 radial = p.offset.normalized();
        const Vec2 tangential(-radial.y, radial.x); // counter-clockwise
        const Vec2 acceleration = radial * p.radialAccel + tangential * p.tangentialAccel + _gravity;
        // The velocity changes first and the new one moves the particle: from rest, an
        // acceleration of -100 over 0.1 seconds gives a velocity of -10 and a step of -1.
        p.velocity += acceleration * dt;
        p.offset += p.velocity * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius = std::max(0.0f, p.radius + p.deltaRadius * dt);
        // Computed afresh from angle and radius, so the errors of earlier steps do not build up in
        // the offset.
        p.offset = Vec2(std::cos(radians(p.angle)), std::sin(radians(p.angle))) * p.radius;
    }
    p.color = {clamp01(p.color.r + p.deltaColor.r * dt), clamp01(p.color.g + p.deltaColor.g * dt),
               clamp01(p.color.b + p.deltaColor.b * dt), clamp01(p.color.a + p.deltaColor.a * dt)};
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    // The living age first, so that newborns start this frame at their birth state.
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= TIME_EPSILON) {
            // The last particle fills the gap, and i stays where it is so that this particle is
            // aged next. Removal is cheap this way, but the order of the vector says nothing about
            // age.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        advance(p, dt);
        ++i;
    }

    if (_active) {
        double emitting = dt;
        // A finite system emits only for the time it has left: with a duration of 1 and 0.95
        // elapsed, a frame of 0.1 counts as 0.05.
        if (_duration != DURATION_INFINITY) emitting = std::clamp(double(_duration) - _elapsed, 0.0, double(dt));
        const int room = _totalParticles - int(_particles.size());
        // A full system does not save up particles for later. No time emitting owes nothing, even
        // at an infinite rate.
        if (room > 0 && _emissionRate > 0 && emitting > 0) {
            // Fractions carry over between frames: at 50 per second and 0.016 seconds a frame, the
            // first frame owes 0.8 and emits nothing, the second owes 1.6, emits one and keeps
            // 0.6.
            _owed += double(_emissionRate) * emitting;
            const double due = std::floor(_owed + TIME_EPSILON);
            // The limit is applied while the number is still a double, because a huge or infinite
            // debt would not fit an int.
            const int count = int(std::min(due, double(room)));
            emit(count);
            // When the room cut the count short, the rest of the debt is dropped, so no burst
            // follows once particles die.
            _owed = count < due ? 0 : _owed - count;
        } else {
            _owed = 0;
        }
        _elapsed += dt;
        if (_duration != DURATION_INFINITY && _elapsed + TIME_EPSILON >= _duration) stopSystem();
    }

    // This also holds for a system whose loading failed, as it is inactive and empty from the
    // start.
    if (!_active && _particles.empty() && _autoRemoveOnFinish && getParent()) {
        // The parent may hold the last reference; keep this alive until the frame ends.
        retain();
        autorelease();
        removeFromParent();
    }
}

// Gives positions in the node's own space, in the order of _particles. Mapping a stored origin
// back through the node's current transform leaves old particles behind when the emitter moves:
// born at x 100 with an unrotated, unscaled emitter now at 130, a particle's origin comes out at
// -30. Grouped particles ignore their origin and follow the node.
void ParticleSystem::getParticlePositions(std::vector<Vec2>& out) const {
    out.clear();
    out.reserve(_particles.size());
    AffineTransform fromOrigin;
    if (_positionType == PositionType::FREE) fromOrigin = getWorldToNodeTransform();
    if (_positionType == PositionType::RELATIVE) fromOrigin = getParentToNodeTransform();
    for (const Particle& p : _particles) {
        switch (_positionType) {
        case PositionType::FREE: out.push_back(fromOrigin.apply(p.worldOrigin) + p.offset); break;
        case PositionType::RELATIVE: out.push_back(fromOrigin.apply(p.parentOrigin) + p.offset); break;
        case PositionType::GROUPED: out.push_back(p.offset); break;
        }
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (_particles.empty() || _displayedOpacity == 0) return;
    // Kept between frames so a running effect does not allocate every frame; main thread only.
    static std::vector<Vec2> positions;
    static std::vector<Vertex> vertices;
    getParticlePositions(positions);
    vertices.clear();
    vertices.reserve(_particles.size() * 6);
    // Scales a channel by the node's displayed colour or opacity and rounds: 0.5 at a scale of 255
    // gives 128. The clamp keeps the result within a byte.
    auto byte = [](float v, float scale) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * scale)); };
    const float opacity = float(_displayedOpacity);
    for (size_t i = 0; i < _particles.size(); ++i) {
        const Particle& p = _particles[i];
        const float half = p.size / 2;
        // Skipped particles add no vertices, so fewer than the reserved six per particle may be
        // drawn; positions[i] still matches because i counts them too.
        if (!(half > 0)) continue;
        const Color4 color(byte(p.color.r, _displayedColor.r), byte(p.color.g, _displayedColor.g),
                           byte(p.color.b, _displayedColor.b), byte(p.color.a, opacity));
        if (color.a == 0) continue;
        // Clockwise, like node rotation.
        const float radians = p.rotation * 3.14159265f / 180;
        // Cosine and sine already carry the half size, so the corners need only sums: with no
        // rotation and a size of 10, c is 5 and s is 0, and the corners lie at (-5,-5), (5,-5),
        // (5,5) and (-5,5) around the centre.
        const float c = std::cos(radians) * half, s = std::sin(radians) * half;
        const Vec2 at = positions[i];
        const Vec2 corner[4] = {at + Vec2(-c - s, s - c), at + Vec2(c - s, -s - c), at + Vec2(c + s, -s + c),
                                at + Vec2(-c + s, s + c)};
        static const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        // Two triangles that share the diagonal from corner 0 to corner 2.
        for (int k : {0, 1, 2, 0, 2, 3}) vertices.push_back({corner[k], uv[k], color});
    }
    // The renderer's blend, made from the file's numbers.
    renderer.drawTriangles(_texture.get(), vertices.data(), vertices.size(), nodeToWorld,
                           engine::BlendFunc::fromGL(_blendFunc.source, _blendFunc.destination));
}

} // namespace engine
