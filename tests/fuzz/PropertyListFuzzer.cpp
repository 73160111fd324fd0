// A property list read as a value tree, every value converted to every type, and a particle
// system made from it when it is a dictionary, simulated for a few frames on a running scene.
#include "FuzzStage.h"

#include "engine/data/PropertyList.h"
#include "engine/data/Value.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int FRAMES = 12;

void convertAll(const engine::Value& value) {
    (void)value.asBool();
    (void)value.asInt();
    (void)value.asFloat();
    (void)value.asString();
    for (const engine::Value& item : value.asVector()) convertAll(item);
    for (const auto& entry : value.asMap()) convertAll(entry.second);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Scene* scene = fuzzstage::scene();
    const engine::Value value = engine::PropertyList::parse(data, size);
    convertAll(value);
    if (value.isMap()) {
        engine::ParticleSystem* system = engine::ParticleSystem::createWithValueMap(value.asMap());
        scene->addChild(system);
        fuzzstage::frames(FRAMES);
        std::vector<engine::Vec2> positions;
        system->getParticlePositions(positions);
        system->stopSystem();
        fuzzstage::frames(1);
    }
    fuzzstage::clear();
    return 0;
}
