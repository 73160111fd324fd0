/*
 * Draws particles, a motion streak and a tile grid effect through the offscreen renderer and
 * judges the frames by counting pixels or sampling points. Each test puts its nodes on the
 * fixture's scene, advances time with the test bed, then reads the frame back. The effects are not
 * compared with stored pictures: the expected places, sizes and brightness follow from the
 * positions, durations and scales that the tests set.
 */
#include "RenderFixture.h"

#include "engine/data/Value.h"
#include "engine/particles/GridTileFadeOut.h"
#include "engine/particles/MotionStreak.h"
#include "engine/particles/NodeGrid.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/TileGrid.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

using rendertest::countPixels;
using rendertest::describe;
using rendertest::pixelAt;
using rendertest::solidTexture;

using EffectDrawing = rendertest::RenderTest;

// The largest channel stands for the brightness, so a faded white and a faded colour can be
// measured on one scale from 0 to 255.
int brightness(const Color4& c) { return std::max({int(c.r), int(c.g), int(c.b)}); }

TEST_F(EffectDrawing, ParticlesAppearAroundTheirEmitterInTheirColour) {
    ValueMap config{
        {"maxParticles", Value(30)},
        {"particleLifespan", Value(2.0)},
        {"emissionRate", Value(30.0)},
        {"startParticleSize", Value(10.0)},
        {"speed", Value(0.0)},
        {"sourcePositionVariancex", Value(30.0)},
        {"sourcePositionVariancey", Value(30.0)},
        {"startColorRed", Value(1.0)},
        {"startColorGreen", Value(0.0)},
        {"startColorBlue", Value(0.0)},
        {"startColorAlpha", Value(1.0)},
        {"rotationStart", Value(45.0)},
        {"rotationEnd", Value(45.0)},
    };
    for (bool textured : {false, true}) {
        SCOPED_TRACE(textured ? "textured" : "plain squares");
        bed.scene()->removeAllChildren();
        ParticleSystem* system = ParticleSystem::createWithValueMap(config);
        ASSERT_NE(system, nullptr);
        // A fixed seed makes the random start positions the same in each run, so the pixel counts
        // below do not vary.
        system->setSeed(7);
        if (textured) system->setTexture(solidTexture(8, 8, Color4::WHITE));
        system->setPosition(120, 160);
        bed.scene()->addChild(system);
        // At 30 particles a second, half a second gives about 15 squares of 10 × 10, some 1500
        // pixels before overlap; the test asks for more than 500 to leave room for squares that
        // cover each other.
        bed.advance(0.5f);
        Image* frame = drawFrame();
        const auto red = [](const Color4& c) { return c.r > 200 && c.g < 40 && c.b < 40; };
        const auto lit = [this](const Color4& c) { return !isBlack(c); };
        // Up to 30 points from the emitter, plus half a turned square's diagonal.
        const Rect reach(120 - 38, 160 - 38, 76, 76);
        EXPECT_GT(countPixels(*frame, reach, red), 500) << system->getParticleCount() << " particles";
        // Speed 0 keeps the particles where they start, so equal counts for the whole frame and
        // for the reach mean that nothing was drawn outside it. The reach of 38 is 30 plus 7.07,
        // rounded up.
        EXPECT_EQ(countPixels(*frame, Rect(0, 0, WIDTH, HEIGHT), lit), countPixels(*frame, reach, lit));
    }
}

TEST_F(EffectDrawing, AStreakFollowsItsNodeAndFadesBehindIt) {
    MotionStreak* streak = MotionStreak::create(1.0f, 1.0f, 10.0f, Color3::WHITE, static_cast<Texture2D*>(nullptr));
    streak->setPosition(20, 100);
    bed.scene()->addChild(streak);
    // Forty steps of 4 points take the node from x 20 to x 180. It passed x 170 about 2.5 frames
    // before the end and x 30 about 37.5 frames before, which is why the two samples differ in
    // age.
    for (int i = 0; i < 40; ++i) {
        streak->setPosition(streak->getPositionX() + 4, 100);
        bed.frame();
    }
    Image* frame = renderer->readPixels();
    const int newest = brightness(pixelAt(*frame, 170, 100));
    const int oldest = brightness(pixelAt(*frame, 30, 100));
    EXPECT_GT(newest, 200);
    EXPECT_GT(oldest, 0) << "the tail is still there";
    EXPECT_GT(newest, oldest + 80) << "the tail has faded";
    // The stroke of 10 reaches 5 points to each side of y 100, so samples 8 points away must stay
    // black.
    EXPECT_EQ(pixelAt(*frame, 100, 100 + 8), Color4::BLACK) << "the ribbon is as wide as the stroke";
    EXPECT_EQ(pixelAt(*frame, 100, 100 - 8), Color4::BLACK);
}

TEST_F(EffectDrawing, TheTileFadeOutHidesTilesFromTheBottomLeftCorner) {
    NodeGrid* grid = NodeGrid::create();
    Sprite* curtain = Sprite::createWithTexture(solidTexture(int(WIDTH), int(HEIGHT), Color4::WHITE));
    curtain->setAnchorPoint(Vec2::ZERO);
    grid->addChild(curtain);
    bed.scene()->addChild(grid);
    const auto lit = [this](const Color4& c) { return !isBlack(c); };
    // The curtain must fill the window before the effect starts; otherwise black pixels found
    // later would not prove that a tile was hidden.
    EXPECT_EQ(countPixels(*drawFrame(), Rect(0, 0, WIDTH, HEIGHT), lit), int(WIDTH * HEIGHT));

    grid->runAction(GridTileFadeOut::create(1.0f, GridSize(4, 4))); // tiles of 60 × 80
    bed.advance(0.5f);
    Image* half = renderer->readPixels();
    EXPECT_EQ(pixelAt(*half, 30, 40), Color4::BLACK) << "the bottom-left tile is gone";
    EXPECT_EQ(pixelAt(*half, 210, 280), Color4::WHITE) << "the top-right tile is whole";
    // Every tile covers its rectangle scaled about its centre by the scale it has now.
    const TileGrid* tiles = grid->getGrid();
    ASSERT_NE(tiles, nullptr);
    int shrinking = 0;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            const float scale = tiles->getTileScale(column, row);
            const Rect whole = tiles->getTileRect(column, row);
            const float area = whole.size.width * whole.size.height;
            // The tolerance is one pixel along the tile's whole edge: for a tile of 60 × 80 at
            // scale 0.5, 1200 pixels are expected, give or take 280.
            EXPECT_NEAR(countPixels(*half, whole, lit), area * scale * scale,
                        2 * (whole.size.width + whole.size.height))
                << "tile " << column << ", " << row << " at scale " << scale;
            // Only tiles well inside the shrinking phase are sampled. A lit centre shows that they
            // shrink about their middle and not towards a corner.
            if (scale > 0.2f && scale < 0.8f) {
                ++shrinking;
                EXPECT_EQ(pixelAt(*half, whole.getMidX(), whole.getMidY()), Color4::WHITE);
            }
        }
    EXPECT_GT(shrinking, 0) << "the sweep is under way";

    // With the 0.5 s before, this passes the action's one second, so the tiles must also stay
    // hidden once it has ended.
    bed.advance(0.6f);
    EXPECT_EQ(countPixels(*renderer->readPixels(), Rect(0, 0, WIDTH, HEIGHT), lit), 0) << "every tile is gone";
}

} // namespace
