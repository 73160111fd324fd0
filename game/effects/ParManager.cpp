/*
 * Creates particle systems for sparkles, bursts, trails and glows, most of them on the shared
 * effect layer. A node's position goes from its parent's space to window coordinates and from
 * there into the layer's space, where onEffectLayer places the particle and ties it to the view
 * that owns the node. Hint and guide glows are not remembered here: they are found again among the
 * layer's children by name, or by name and tag, so those must not be changed while a glow is
 * showing.
 */
#include "game/effects/ParManager.h"

#include "game/stage/EffectLayer.h"
#include "game/stage/SoundManager.h"
#include "game/framework/BaseView.h"
#include "game/framework/ScreenScale.h"

#include "engine/actions/CardinalSplineTo.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "game/state/GameRandom.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace partysalon {

using engine::Node;
using engine::ParticleSystem;
using engine::Vec2;

namespace {

const char* const APPEAR_SPARKLE = "particle/chuxian/xiaoxing.plist";
const char* const APPEAR_SOUND = "chuxian.mp3";
const char* const SUCCESS_BURST = "wancheng/xiaochenggong.plist";
const char* const SUCCESS_SOUND = "xiaochenggong.mp3";
const char* const LEVEL_COMPLETE_SOUND = "zhizuowancheng.mp3";
const char* const OUTFIT_SOUND = "huanzhuang.mp3";
const char* const OUTFIT_GLITTER_PREFIX = "particle/huanzhuang/particle_huanzhuang";
constexpr int OUTFIT_GLITTER_KINDS = 3;
const char* const TWINKLE = "huanzhuang/huanyanjing.plist";
const char* const SHIMMER = "huanzhuang/huanxie.plist";
const char* const HINT_GLOW = "particle/particle_q.plist";
const char* const GUIDE_GLOW = "particle/particle_guide.plist";
const char* const GUIDE_GLOW_NAME = "particle_guide";

// The outfit trails zigzag up the node in sevenths of its size, over two seconds.
constexpr float TRAIL_SECONDS = 2;
// With tension 0 a cardinal spline is a Catmull-Rom curve, which runs smoothly through each of its
// points.
constexpr float TRAIL_TENSION = 0;
constexpr float SEVENTH = 1.0f / 7;
constexpr int TRAIL_STEPS = 6;

// Earrings sit either side of the head; lenses a little below the eyes' node centre.
constexpr float EARRING_SPREAD = 0.45f;
constexpr float EYE_SPREAD = 0.25f;
constexpr float EYE_DROP = 0.11f;

// A point of the node's parent space in window coordinates.
Vec2 parentToWorld(Node* node, const Vec2& point) {
    // Without a parent, the point is taken to be in window coordinates already.
    Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(point) : point;
}

Vec2 worldPosition(Node* node) { return parentToWorld(node, node->getPosition()); }

// A particle shown for a node of a view is that view's: it goes when the view goes, so nothing
// of a screen left behind burns on over the next one.
ParticleSystem* onEffectLayer(const std::string& file, const Vec2& world, float scale, Node* owner = nullptr) {
    EffectLayer* layer = EffectLayer::getInstance();
    ParticleSystem* particle = ParticleSystem::create(file);
    particle->setPosition(layer->convertToNodeSpace(world));
    particle->setScale(scale);
    layer->addChild(particle);
    if (BaseView* view = BaseView::viewOf(owner)) view->keepWithView(particle);
    return particle;
}

void playSound(const char* file) { SoundManager::getInstance()->playEffect(file); }

// Mirrored paths start at opposite bottom corners and cross the node at every step; the points
// are in window coordinates.
std::vector<Vec2> zigzag(Node* node, bool fromRight) {
    // For a 700 by 700 node, the path from the left is (0, 0), (600, 100), (100, 200), (600, 300)
    // and so on up to (100, 600); from the right it is (700, 0), (100, 100), (600, 200).
    // Converting each point through the node makes the path follow its scale and rotation.
    const engine::Size size = node->getContentSize();
    std::vector<Vec2> points{node->convertToWorldSpace(Vec2(fromRight ? size.width : 0, 0))};
    for (int step = 1; step <= TRAIL_STEPS; ++step) {
        const bool right = (step % 2 == 1) != fromRight;
        const float x = (right ? 6 : 1) * SEVENTH * size.width;
        points.push_back(node->convertToWorldSpace(Vec2(x, step * SEVENTH * size.height)));
    }
    return points;
}

void addTrail(const std::string& file, Node* node, bool fromRight) {
    std::vector<Vec2> points = zigzag(node, fromRight);
    // onEffectLayer converts to layer space itself, so it must get the window point; converting
    // the list before this call would shift the start twice. Afterwards the spline's first point
    // equals the trail's position, so it does not jump.
    ParticleSystem* trail = onEffectLayer(file, points.front(), 1, node);
    EffectLayer* layer = EffectLayer::getInstance();
    for (Vec2& point : points) point = layer->convertToNodeSpace(point);
    trail->runAction(engine::CardinalSplineTo::create(TRAIL_SECONDS, std::move(points), TRAIL_TENSION));
}

bool sameKey(Node* a, Node* b) { return a->getName() == b->getName() && a->getTag() == b->getTag(); }

} // namespace

ParticleSystem* ParManager::addParticle(const char* file, const Vec2& pos) {
    return onEffectLayer(file, pos, ScreenScale::smallScale());
}

// The position is read once, so the particle does not follow a node that moves later.
ParticleSystem* ParManager::addParticle(const char* file, Node* node) {
    return onEffectLayer(file, worldPosition(node), ScreenScale::smallScale(), node);
}

// fx and fy are shares of the node's box: 0.5 and 0.5 in a 200 by 100 node give (100, 50). As a
// child, the particle moves, scales and goes with the node, so no screen scale is set.
ParticleSystem* ParManager::addNodeParticle(const std::string& file, Node* node, float fx, float fy) {
    ParticleSystem* particle = ParticleSystem::create(file);
    const engine::Size size = node->getContentSize();
    particle->setPosition(size.width * fx, size.height * fy);
    node->addChild(particle);
    return particle;
}

void ParManager::addChuXianParticle(Node* node) {
    addParticle(APPEAR_SPARKLE, node);
    playSound(APPEAR_SOUND);
}

void ParManager::addWanChengXiaoParticle(Node* node, bool sound) {
    addParticle(SUCCESS_BURST, node);
    if (sound) playSound(SUCCESS_SOUND);
}

void ParManager::addWanChengParticle(Node* node, bool sound) { addWanChengXiaoParticle(node, sound); }

void ParManager::addTongGuanPar(float, bool sound) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float W = win.width;
    ParticleSystem* top = addParticle("wancheng/tongguan2.plist", Vec2(0.5f * W, win.height));
    // The top shower spans the whole width, whatever the screen's shape.
    top->setScale(ScreenScale::fullScaleX());
    addParticle("wancheng/tongguan.plist", Vec2(0.3f * W, 0));
    addParticle("wancheng/tongguan1.plist", Vec2(0.7f * W, 0));
    for (float share : {0.2f, 0.4f, 0.6f, 0.8f}) addParticle("wancheng/tongguan3.plist", Vec2(share * W, 0));
    if (sound) playSound(LEVEL_COMPLETE_SOUND);
}

void ParManager::addHuanZhuangParticle2(Node* node, bool full) {
    if (full) {
        const std::string file = OUTFIT_GLITTER_PREFIX + std::to_string(OUTFIT_GLITTER_KINDS) + ".plist";
        addTrail(file, node, false);
        addTrail(file, node, true);
    } else {
        // The remainder is 0 to 2 and the file numbers 1 to 3: a draw of 4 picks number 2. The
        // full version takes no draw, as both its trails use number 3.
        const int kind = int(GameRandom::next() % OUTFIT_GLITTER_KINDS) + 1;
        onEffectLayer(OUTFIT_GLITTER_PREFIX + std::to_string(kind) + ".plist", worldPosition(node), 1, node);
    }
    playSound(OUTFIT_SOUND);
}

void ParManager::addErHuanPar(Node* node) {
    const Vec2 at = node->getPosition();
    // The offset is applied in the parent's space, so the node's own scale has to be multiplied
    // in: width 200 at scale 0.5 gives 45 to each side.
    const float offset = EARRING_SPREAD * node->getContentSize().width * node->getScaleX();
    for (float dx : {-offset, offset})
        onEffectLayer(TWINKLE, parentToWorld(node, Vec2(at.x + dx, at.y)), ScreenScale::smallScale(), node);
    playSound(OUTFIT_SOUND);
}

void ParManager::addYanJingPar(Node* node) {
    const Vec2 at = node->getPosition();
    const engine::Size size = node->getContentSize();
    // For a 200 by 100 node, the twinkles stand 50 to either side of its position and 11 below it.
    const float y = at.y - EYE_DROP * size.height;
    for (float dx : {-EYE_SPREAD * size.width, EYE_SPREAD * size.width})
        onEffectLayer(TWINKLE, parentToWorld(node, Vec2(at.x + dx, y)), ScreenScale::smallScale(), node);
    playSound(OUTFIT_SOUND);
}

void ParManager::addXiangLianPar(Node* node, float s) {
    onEffectLayer(SHIMMER, worldPosition(node), ScreenScale::smallScale() * s, node);
    playSound(OUTFIT_SOUND);
}

void ParManager::addEffTiShi(Node* node, float s) {
    // A repeated call leaves the existing glow alone. The glow takes over the node's tag and name
    // below, which is what this check and removeEffTiShi look for, so two nodes alike in both
    // share one hint.
    for (Node* child : EffectLayer::getInstance()->getChildren())
        if (sameKey(child, node)) return;
    ParticleSystem* glow = onEffectLayer(HINT_GLOW, worldPosition(node), ScreenScale::smallScale() * s, node);
    glow->setTag(node->getTag());
    glow->setName(node->getName());
}

void ParManager::removeEffTiShi(Node* node) {
    EffectLayer* layer = EffectLayer::getInstance();
    // The node may itself be one of the children removed.
    engine::RefPtr<Node> keep(node);
    // A copy: removing changes the child list.
    const std::vector<Node*> children = layer->getChildren();
    // Each turn reads the node's name and tag again, which is why it must outlive the removals;
    // all matches go, not just the first.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (sameKey(*child, node)) layer->removeChild(*child, true);
}

void ParManager::addGuideTiShi(Node* node, float s) {
    // Guide glows share one fixed name, whatever node they mark, so clearing first keeps a single
    // one on the layer and lets removal find it without the node.
    removeGuideTiShi(node);
    onEffectLayer(GUIDE_GLOW, worldPosition(node), ScreenScale::smallScale() * s, node)->setName(GUIDE_GLOW_NAME);
}

void ParManager::removeGuideTiShi(Node*) { EffectLayer::getInstance()->removeChildByName(GUIDE_GLOW_NAME, true); }

} // namespace partysalon
