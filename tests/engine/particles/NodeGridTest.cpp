#include "support/HeadlessFixture.h"

#include "engine/actions/Delay.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Ref.h"
#include "engine/particles/GridTileFadeOut.h"
#include "engine/particles/NodeGrid.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class TileFadeOut : public ::testing::Test {
protected:
    testsupport::Headless bed{Size(800, 1200)};
    const GridSize grid{8, 8};
    static constexpr int FRAMES = 90; // 1.5 s

    NodeGrid* curtain() {
        NodeGrid* node = NodeGrid::create();
        bed.scene()->addChild(node);
        node->runAction(GridTileFadeOut::create(1.5f, grid));
        return node;
    }
};

// Holds at every frame: a tile nearer the bottom-left corner is never more whole than one
// further along the sweep.
void expectSweepOrder(const TileGrid& tiles, int frame) {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            if (c + 1 < 8) {
                ASSERT_LE(tiles.getTileScale(c, r), tiles.getTileScale(c + 1, r)) << "frame " << frame;
            }
            if (r + 1 < 8) {
                ASSERT_LE(tiles.getTileScale(c, r), tiles.getTileScale(c, r + 1)) << "frame " << frame;
            }
        }
}

TEST_F(TileFadeOut, SweepsFromTheBottomLeftToTheTopRight) {
    NodeGrid* node = curtain();
    TileGrid* tiles = node->getGrid();
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->getGridSize(), grid);
    EXPECT_FLOAT_EQ(tiles->getTileScale(0, 0), 1) << "whole until the first frame";

    int firstGone = -1, lastStarted = -1, lastGone = -1;
    for (int frame = 1; frame <= FRAMES; ++frame) {
        bed.frame();
        expectSweepOrder(*tiles, frame);
        if (firstGone < 0 && tiles->getTileScale(0, 0) == 0) firstGone = frame;
        if (lastStarted < 0 && tiles->getTileScale(7, 7) < 1) lastStarted = frame;
        if (lastGone < 0 && tiles->getTileScale(7, 7) == 0) lastGone = frame;
        if (frame == 1) {
            EXPECT_LT(tiles->getTileScale(0, 0), 1) << "the bottom-left tile goes at once";
        }
    }
    EXPECT_GT(firstGone, 0);
    EXPECT_LT(firstGone, lastStarted) << "the first tile is gone before the last one starts";
    EXPECT_EQ(lastGone, FRAMES) << "the top-right tile goes exactly at the end";
    // Mid-way the sweep's front is on the grid's diagonal.
    EXPECT_FLOAT_EQ(GridTileFadeOut::tileScale(0.5f, 0, 0, grid), 0);
    EXPECT_FLOAT_EQ(GridTileFadeOut::tileScale(0.5f, 7, 7, grid), 1);
}

TEST_F(TileFadeOut, EndsWithEveryTileGoneAndTheGridInPlace) {
    NodeGrid* node = curtain();
    bed.advance(1.5f);
    ASSERT_NE(node->getGrid(), nullptr);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_EQ(node->getGrid()->getTileScale(c, r), 0) << c << "," << r;
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    bed.advance(0.5f);
    EXPECT_EQ(node->getGrid()->getTileScale(7, 7), 0) << "the content stays hidden";
}

TEST_F(TileFadeOut, TheCurtainLeavesInTheFrameItsTilesAreGone) {
    RefPtr<NodeGrid> node(curtain());
    node->runAction(Sequence::create({Delay::create(1.5f), RemoveSelf::create()}));
    bed.advance(1.5f - 1.0f / 60);
    EXPECT_NE(node->getParent(), nullptr);
    EXPECT_GT(node->getGrid()->getTileScale(7, 7), 0);
    bed.frame();
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getGrid()->getTileScale(7, 7), 0);
}

TEST_F(TileFadeOut, TilesCoverTheWindowAndShrinkAboutTheirCentres) {
    NodeGrid* node = curtain();
    const TileGrid& tiles = *node->getGrid();
    EXPECT_EQ(tiles.getTileRect(0, 0), Rect(0, 0, 100, 150));
    EXPECT_EQ(tiles.getTileRect(7, 7), Rect(700, 1050, 100, 150));
    bed.advance(0.1f);
    const float s = tiles.getTileScale(1, 0);
    ASSERT_GT(s, 0);
    ASSERT_LT(s, 1);
    const Rect shrunk = tiles.getScaledTileRect(1, 0);
    EXPECT_FLOAT_EQ(shrunk.getMidX(), 150);
    EXPECT_FLOAT_EQ(shrunk.getMidY(), 75);
    EXPECT_FLOAT_EQ(shrunk.size.width, 100 * s);
    EXPECT_FLOAT_EQ(tiles.getTileScale(8, 0), 0) << "outside the grid";
}

TEST_F(TileFadeOut, LeavesANodeWithoutAGridAlone) {
    Node* plain = Node::create();
    bed.scene()->addChild(plain);
    plain->runAction(GridTileFadeOut::create(0.5f, grid));
    bed.advance(1.0f);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

} // namespace
