/*
 * Checks where particle effects appear, from which file, at what scale and with which sounds. The
 * effects are started through ParManager for nodes inside a moved and scaled board, and most of
 * them land on the shared layer at the node's world position, while one becomes a child of the
 * node. The tests read the layer's children in the order they were added, so a change in that
 * order breaks the indexed checks. The last tests follow effects started by a rewarded video and
 * effects that must vanish together with a view.
 */
#include "EffectsTestBed.h"

#include "game/effects/ParManager.h"
#include "game/framework/BaseView.h"
#include "game/meta/RewardVideoManager.h"
#include "game/state/GameRandom.h"

#include <cstdlib>
#include <functional>

using namespace partysalon;

using effectstest::EffectsTest;
using engine::Node;
using engine::Vec2;

namespace {

// Two tools sharing a name, inside a board moved and scaled by 2, so world positions differ from
// local ones.
class ParticlesTest : public EffectsTest {
protected:
    // The board doubles local distances and adds 100: toolA at (50, 20) comes to 100 + 2 * 50 =
    // 200 and 100 + 2 * 20 = 140. An effect placed at the local position would miss by far.
    ParticlesTest() {
        board->setPosition(100, 100);
        board->setScale(2);
        bed.scene()->addChild(board);
        toolA = tool(1, Vec2(50, 20));
        toolB = tool(2, Vec2(10, 10));
    }
    // The size of 100 by 50 becomes 200 by 100 in the world, which the trail test further down
    // relies on.
    Node* tool(int tag, const Vec2& at) {
        Node* node = Node::create();
        node->setName("tool");
        node->setTag(tag);
        node->setPosition(at);
        node->setContentSize(engine::Size(100, 50));
        board->addChild(node);
        return node;
    }

    Node* board = Node::create();
    Node* toolA = nullptr; // world (200, 140)
    Node* toolB = nullptr; // world (120, 120)
};

void expectAt(Node* node, const Vec2& at) {
    EXPECT_NEAR(node->getPositionX(), at.x, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), at.y, 1e-3f);
}

} // namespace

TEST_F(ParticlesTest, HintGlowIsKeyedByTheNodesNameAndTag) {
    ParManager::addEffTiShi(toolA, 1.5f);
    // The second call for the same node must leave one glow, not stack another on top.
    ParManager::addEffTiShi(toolA, 1.5f);
    ASSERT_EQ(layerChildrenNamed("tool").size(), 1u);
    Node* glow = layerChildrenNamed("tool")[0];
    EXPECT_EQ(fileOf(glow), "particle/particle_q.plist");
    EXPECT_EQ(glow->getTag(), 1);
    expectAt(glow, Vec2(200, 140));
    // The scale comes from the small scale and the given factor; the board's own factor of 2 does
    // not enter.
    EXPECT_FLOAT_EQ(glow->getScale(), smallScale() * 1.5f);

    ParManager::addEffTiShi(toolB, 1);
    EXPECT_EQ(layerChildrenNamed("tool").size(), 2u) << "same name, other tag: a glow of its own";

    // Whatever else carries the same key goes too.
    layer()->addChild(Node::create(), 0, "tool");
    // The plain node was just added, so it is the last with that name. With tag 1 it has the same
    // key as toolA's glow, and one removal must take both.
    layerChildrenNamed("tool").back()->setTag(1);
    ParManager::removeEffTiShi(toolA);
    ASSERT_EQ(layerChildrenNamed("tool").size(), 1u);
    EXPECT_EQ(layerChildrenNamed("tool")[0]->getTag(), 2);
}

// This glow has a fixed name instead of the node's, so the second call replaces the first and
// takes over toolB's place and factor.
TEST_F(ParticlesTest, TheOneGuideGlowMovesToTheLatestNode) {
    ParManager::addGuideTiShi(toolA, 1);
    ParManager::addGuideTiShi(toolB, 2);
    ASSERT_EQ(layerChildrenNamed("particle_guide").size(), 1u);
    Node* glow = layerChildrenNamed("particle_guide")[0];
    EXPECT_EQ(fileOf(glow), "particle/particle_guide.plist");
    expectAt(glow, Vec2(120, 120));
    EXPECT_FLOAT_EQ(glow->getScale(), smallScale() * 2);

    // The fixed name is enough to find the glow, so no node has to be passed.
    ParManager::removeGuideTiShi(nullptr);
    EXPECT_TRUE(layerChildrenNamed("particle_guide").empty());
}

TEST_F(ParticlesTest, OneParticleOverTheNodeWithItsSound) {
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* file;
        float scale; // times the small scale
        std::vector<std::string> sounds;
    };
    // Each row is run on its own and must leave exactly one particle at toolA's world position.
    // The two success rows share a file and differ in the sound, which the flag switches off.
    const Case cases[] = {
        {"appear sparkle",
         [&] { ParManager::addChuXianParticle(toolA); },
         "particle/chuxian/xiaoxing.plist",
         1,
         {"chuxian.mp3"}},
        {"success",
         [&] { ParManager::addWanChengParticle(toolA, true); },
         "wancheng/xiaochenggong.plist",
         1,
         {"xiaochenggong.mp3"}},
        {"quiet success",
         [&] { ParManager::addWanChengXiaoParticle(toolA, false); },
         "wancheng/xiaochenggong.plist",
         1,
         {}},
        {"necklace",
         [&] { ParManager::addXiangLianPar(toolA, 0.5f); },
         "huanzhuang/huanxie.plist",
         0.5f,
         {"huanzhuang.mp3"}},
    };
    for (const Case& c : cases) {
        // Both the layer and the sound log are emptied, or the counts of one row would include the
        // rows before it.
        layer()->removeAllChildren();
        bed.audio().clear();
        c.run();
        ASSERT_EQ(layer()->getChildrenCount(), 1u) << c.what;
        Node* particle = layer()->getChildren()[0];
        EXPECT_EQ(fileOf(particle), c.file) << c.what;
        expectAt(particle, Vec2(200, 140));
        EXPECT_FLOAT_EQ(particle->getScale(), smallScale() * c.scale) << c.what;
        EXPECT_EQ(soundsPlayed(), c.sounds) << c.what;
    }
}

TEST_F(ParticlesTest, NodeParticleIsAChildAtAShareOfTheNodesSizeAndKeepsItsOwnScale) {
    engine::ParticleSystem* particle = ParManager::addNodeParticle("huanzhuang/huanxie.plist", toolA, 0.25f, 0.8f);
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->getParent(), toolA);
    EXPECT_EQ(fileOf(particle), "huanzhuang/huanxie.plist");
    // The position is in the tool's own coordinates: 0.25 of the width 100 is 25 and 0.8 of the
    // height 50 is 40.
    expectAt(particle, Vec2(25, 40));
    EXPECT_FLOAT_EQ(particle->getScale(), 1);
    EXPECT_EQ(layer()->getChildrenCount(), 0u);
    EXPECT_TRUE(soundsPlayed().empty());
}

TEST_F(ParticlesTest, EarringsAndLensesTwinkleOnBothSides) {
    Node* head = Node::create();
    head->setPosition(300, 400);
    head->setContentSize(engine::Size(100, 50));
    head->setScale(2);
    bed.scene()->addChild(head);

    ParManager::addErHuanPar(head);  // ±0.45 of the scaled width
    ParManager::addYanJingPar(head); // ±0.25 of the width, 0.11 of the height down, unscaled
    ASSERT_EQ(layerParticles(), std::vector<std::string>(4, "huanzhuang/huanyanjing.plist"));
    const std::vector<Node*>& twinkles = layer()->getChildren();
    // Earrings: 0.45 * 100 * 2 = 90 to either side of x 300. Lenses ignore the scale of 2: 0.25 *
    // 100 = 25 to either side, and 0.11 * 50 = 5.5 below y 400.
    expectAt(twinkles[0], Vec2(210, 400));
    expectAt(twinkles[1], Vec2(390, 400));
    expectAt(twinkles[2], Vec2(275, 394.5f));
    expectAt(twinkles[3], Vec2(325, 394.5f));
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>(2, "huanzhuang.mp3"));
}

TEST_F(ParticlesTest, LevelCompleteFireworksAreSevenParticlesAndTheSoundOnlyWhenAsked) {
    ParManager::addTongGuanPar(1, false);
    EXPECT_EQ(
        layerParticles(),
        (std::vector<std::string>{"wancheng/tongguan2.plist", "wancheng/tongguan.plist", "wancheng/tongguan1.plist",
                                  "wancheng/tongguan3.plist", "wancheng/tongguan3.plist", "wancheng/tongguan3.plist",
                                  "wancheng/tongguan3.plist"}));
    const std::vector<Node*>& fireworks = layer()->getChildren();
    // The first burst sits at the middle of the top edge. The others stand on the bottom edge at
    // 0.3 and 0.7 of the width 1080, then at 0.2, 0.4, 0.6 and 0.8.
    const Vec2 at[] = {{540, 1920}, {324, 0}, {756, 0}, {216, 0}, {432, 0}, {648, 0}, {864, 0}};
    for (size_t i = 0; i < 7; ++i) expectAt(fireworks[i], at[i]);
    EXPECT_FLOAT_EQ(fireworks[0]->getScale(), 1080.0f / 680);
    for (size_t i = 1; i < 7; ++i) EXPECT_FLOAT_EQ(fireworks[i]->getScale(), smallScale());
    EXPECT_TRUE(soundsPlayed().empty());

    ParManager::addTongGuanPar(1, true);
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"zhizuowancheng.mp3"});
}

TEST_F(ParticlesTest, OutfitGlitterIsOneOfThreeBurstsOrTwoMirroredZigzagTrails) {
    GameRandom::seed(7); // the first two draws are 0 and 2 modulo 3
    // The remainder plus 1 is the number in the file name: 0 picks file 1 and 2 picks file 3. The
    // trails further down use file 3 both times.
    ParManager::addHuanZhuangParticle2(toolA, false);
    ParManager::addHuanZhuangParticle2(toolA, false);
    EXPECT_EQ(layerParticles(),
              (std::vector<std::string>{"particle/huanzhuang/particle_huanzhuang1.plist",
                                        "particle/huanzhuang/particle_huanzhuang3.plist"}));
    expectAt(layer()->getChildren()[0], Vec2(200, 140));
    EXPECT_FLOAT_EQ(layer()->getChildren()[0]->getScale(), 1);

    layer()->removeAllChildren();
    bed.audio().clear();
    ParManager::addHuanZhuangParticle2(toolA, true);
    ASSERT_EQ(layerParticles(), std::vector<std::string>(2, "particle/huanzhuang/particle_huanzhuang3.plist"));
    Node* rising = layer()->getChildren()[0];
    Node* mirrored = layer()->getChildren()[1];
    // toolA's box spans world x 200 … 400 and y 140 … 240.
    expectAt(rising, Vec2(200, 140));
    // The mirror axis is the middle of the box, x 300, so at any time the two x values add up to
    // 600.
    expectAt(mirrored, Vec2(400, 140));
    EXPECT_FLOAT_EQ(rising->getScale(), 1);

    // The bounds of 340 and 260 lie 60 short of the box's edges, because the path is sampled close
    // to a bend and need not touch the edge.
    bed.advance(2.0f / 6); // the first bend: right for the one, left for the other
    EXPECT_GT(rising->getPositionX(), 340);
    EXPECT_LT(mirrored->getPositionX(), 260);
    bed.advance(2.0f / 6);
    EXPECT_LT(rising->getPositionX(), 260);
    EXPECT_GT(mirrored->getPositionX(), 340);

    bed.advance(1.5f);
    // The trails end at one and six sevenths of the box's width, about 228.6 and 371.4, and at six
    // sevenths of its height of 100, about 225.7. The two trails share one sound.
    expectAt(rising, Vec2(200 + 200.0f / 7, 140 + 600.0f / 7));
    expectAt(mirrored, Vec2(200 + 1200.0f / 7, 140 + 600.0f / 7));
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"huanzhuang.mp3"});
}

TEST_F(ParticlesTest, AnItemUnlockedByAVideoSparkles) {
    Node* item = tool(2, Vec2(50, 20));
    item->setName("icon_QIRAGAMEHuaZhuang_tongkong");
    item->addChild(Node::create(), 0, RewardVideoManager::BADGE_NAME);
    // The item has to be registered before the video closes, since the close call names no item
    // and works on the one set here.
    RewardVideoManager::getInstance()->setOpenLock(item);

    RewardVideoManager::getInstance()->onRewardVideoClose(true);
    // The sparkle is looked for after a short wait, not straight after the close call. The item
    // stands where toolA does, hence the same world position.
    bed.advance(0.25f);
    ASSERT_EQ(layerParticles(), std::vector<std::string>{"particle/chuxian/xiaoxing.plist"});
    expectAt(layer()->getChildren()[0], Vec2(200, 140));
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"chuxian.mp3"});
}

TEST_F(ParticlesTest, ParticlesShownForAViewsNodesGoWithTheViewAndScreenWideOnesStay) {
    BaseView* view = BaseView::create();
    bed.scene()->addChild(view);
    Node* item = Node::create();
    item->setContentSize(engine::Size(100, 50));
    view->addChild(item);
    // Counted after the view was built, so that whatever the layer already holds is left out of
    // the comparison.
    const size_t before = layer()->getChildren().size();

    const std::function<void()> shownForTheItem[] = {
        [&] { ParManager::addChuXianParticle(item); },
        [&] { ParManager::addWanChengParticle(item, false); },
        [&] { ParManager::addHuanZhuangParticle2(item, false); },
        [&] { ParManager::addHuanZhuangParticle2(item, true); },
        [&] { ParManager::addErHuanPar(item); },
        [&] { ParManager::addYanJingPar(item); },
        [&] { ParManager::addXiangLianPar(item, 1); },
        [&] { ParManager::addEffTiShi(item, 1); },
        [&] { ParManager::addGuideTiShi(item, 1); },
    };
    for (const auto& show : shownForTheItem) show();
    ParManager::addParticle("particle/particle_q.plist", toolA);
    const size_t shown = layer()->getChildren().size() - before;
    // The nine calls for the item give 1 + 1 + 1 + 2 + 2 + 2 + 1 + 1 + 1 = 12 particles; the one
    // for toolA comes on top. Without this check, effects that failed to appear would pass as
    // effects that were removed.
    ASSERT_GE(shown, 12u);

    view->removeFromParent();
    EXPECT_EQ(layer()->getChildren().size(), before + 1) << "only the particle of a node of no view is left";
}
