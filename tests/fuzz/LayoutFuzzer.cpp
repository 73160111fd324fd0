// A layout file, built into nodes on a running scene, with every animation of its timeline
// played (and the whole timeline from frame 0) across its frames.
#include "FuzzStage.h"

#include "engine/layout/LayoutDocument.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Enough frames to pass every keyframe of a long timeline in a few steps.
constexpr int STEPS = 8;
constexpr size_t MAX_ANIMATIONS = 8;

void playThrough(engine::Timeline* timeline, int first, int last) {
    timeline->setTimeSpeed(std::max(1.0f, float(last - first) / STEPS));
    fuzzstage::frames(STEPS + 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Scene* scene = fuzzstage::scene();
    const std::vector<uint8_t> bytes(data, data + size);
    engine::Node* root = engine::LayoutReader::createNode(bytes);
    engine::Timeline* timeline = engine::LayoutReader::createTimeline(bytes);
    scene->addChild(root);
    root->runAction(timeline);

    // The document is read again only to learn the animations' names and frames.
    auto document = engine::layout::parseDocument(data, size, "fuzz input");
    if (document && document->timeline) {
        const auto& animations = document->timeline->animations;
        for (size_t i = 0; i < std::min(animations.size(), MAX_ANIMATIONS); ++i) {
            timeline->play(animations[i].name, i % 2 == 1);
            playThrough(timeline, animations[i].start, animations[i].end);
        }
    }
    timeline->gotoFrameAndPlay(0, true);
    playThrough(timeline, 0, timeline->getDuration());
    fuzzstage::clear();
    return 0;
}
