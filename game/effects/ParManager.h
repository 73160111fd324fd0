// The game's particle vocabulary: sparkles when something shows up, success bursts, the
// level-complete fireworks, the glitter of a changed outfit piece and the hint glows. Effects go
// onto the effect layer, over everything, and stay until the next screen change.
#pragma once

#include "engine/math/Vec2.h"

#include <string>

namespace engine {
class Node;
class ParticleSystem;
} // namespace engine

namespace partysalon {

namespace ParManager {

// On the effect layer at a window position, fitted like the design.
engine::ParticleSystem* addParticle(const char* file, const engine::Vec2& pos);
// On the effect layer, over the node wherever its parent is.
engine::ParticleSystem* addParticle(const char* file, engine::Node* node);
// A child of the node at a share of its content size, so it moves and scales with it.
engine::ParticleSystem* addNodeParticle(const std::string& file, engine::Node* node, float fx, float fy);

void addChuXianParticle(engine::Node* node);
void addWanChengXiaoParticle(engine::Node* node, bool sound);
void addWanChengParticle(engine::Node* node, bool sound);
// The first argument is ignored.
void addTongGuanPar(float, bool sound);
// `full`: two trails zigzag up the whole node; otherwise one burst over it.
void addHuanZhuangParticle2(engine::Node* node, bool full);
void addErHuanPar(engine::Node* node);
void addYanJingPar(engine::Node* node);
void addXiangLianPar(engine::Node* node, float s);

// One glow per node, known by the node's name and tag.
void addEffTiShi(engine::Node* node, float s);
void removeEffTiShi(engine::Node* node);
// The one guide glow; a new one replaces it.
void addGuideTiShi(engine::Node* node, float s);
void removeGuideTiShi(engine::Node* node);

} // namespace ParManager

} // namespace partysalon
