/*
 * Checks two things that a Texture2D derives from its pixels: whether the whole picture is opaque,
 * and a coarse grid that marks cells as empty, opaque or mixed. pictureWith paints one rectangle
 * on a transparent ground, and the tests place its edges against the cell borders. Sizes are
 * written in terms of CELL, so the cases follow the engine's cell size if it changes.
 */
#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

using Cell = Texture2D::Cell;
constexpr int CELL = Texture2D::COVERAGE_CELL;

// A width x height picture, transparent but for the opaque rectangle given (pixels from the
// top-left corner).
RefPtr<Texture2D> pictureWith(int width, int height, int left, int top, int right, int bottom, uint8_t alpha = 255) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            // Rows are stored from the top with four bytes per pixel, so pixel (x, y) starts at (y
            // * width + x) * 4.
            uint8_t* p = pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            p[0] = 200, p[1] = 100, p[2] = 50, p[3] = alpha;
        }
    RefPtr<Image> image(new Image());
    // The RefPtr has added its own reference, so this gives back the one from new and leaves the
    // RefPtr as sole owner; the texture below is treated the same way.
    image->release();
    image->initWithRawData(pixels.data(), width, height);
    RefPtr<Texture2D> texture(new Texture2D());
    texture->release();
    texture->initWithImage(image.get());
    return texture;
}

TEST(TextureOpacity, OnlyAPictureWithEveryPixelFullyOpaqueIsOpaque) {
    struct Case {
        const char* what;
        int width, height;
        int left, top, right, bottom;
        uint8_t alpha;
        bool opaque;
    };
    // Alpha 254 must already count as not opaque, and the large sizes are no whole number of cells
    // wide, so the leftover columns have to be looked at too.
    const Case cases[] = {
        {"small, all opaque", 8, 8, 0, 0, 8, 8, 255, true},
        {"small, one pixel short", 8, 8, 0, 0, 8, 7, 255, false},
        {"small, all at 254", 8, 8, 0, 0, 8, 8, 254, false},
        {"large, all opaque", 3 * CELL + 5, 2 * CELL, 0, 0, 3 * CELL + 5, 2 * CELL, 255, true},
        {"large, the last pixel transparent", 3 * CELL + 5, 2 * CELL, 0, 0, 3 * CELL + 5, 2 * CELL - 1, 255, false},
    };
    for (const Case& c : cases) {
        RefPtr<Texture2D> texture = pictureWith(c.width, c.height, c.left, c.top, c.right, c.bottom, c.alpha);
        EXPECT_EQ(texture->isOpaque(), c.opaque) << c.what;
    }
}

TEST(TextureOpacity, APictureWithoutTransparencyIsOpaqueAndAChangeIsSeen) {
    testsupport::TempDir folder;
    const std::string path = folder.path() + "rgb.png";
    RefPtr<Texture2D> texture = pictureWith(4, 4, 0, 0, 4, 4);
    // Saved with false, the file carries no alpha channel, which the hasAlpha check confirms
    // before the opacity is asked for.
    ASSERT_TRUE(texture->getImage()->saveToFile(path, false));
    RefPtr<Image> rgb(Image::createWithImageFile(path));
    ASSERT_TRUE(rgb);
    ASSERT_FALSE(rgb->hasAlpha());
    RefPtr<Texture2D> fromFile(Texture2D::createWithImage(rgb.get()));
    EXPECT_TRUE(fromFile->isOpaque());

    EXPECT_TRUE(texture->isOpaque());
    // Byte 3 is the alpha of the first pixel. Opacity was asked for just before, so an answer
    // remembered from then would now be wrong.
    texture->getImage()->getData()[3] = 10;
    texture->markDirty();
    EXPECT_FALSE(texture->isOpaque()) << "a picture changed in place is looked at again";
}

TEST(TextureCoverage, CellsAreJudgedWithTheirRim) {
    // Opaque over the top-left cell and a half, transparent elsewhere, 4 x 3 cells.
    RefPtr<Texture2D> texture = pictureWith(4 * CELL, 3 * CELL - 3, 0, 0, CELL + CELL / 2, CELL);
    // The height is three pixels short of three full cells and still has to give three rows, the
    // last one narrower.
    const Texture2D::Coverage& coverage = texture->getCoverage();
    ASSERT_EQ(coverage.columns, 4);
    ASSERT_EQ(coverage.rows, 3);
    struct Case {
        int column, row;
        Cell cell;
        const char* why;
    };
    const Case cases[] = {
        {0, 0, Cell::MIXED, "opaque inside, but its lower rim is transparent"},
        {1, 0, Cell::MIXED, "half opaque"},
        {2, 0, Cell::EMPTY, "its left rim stops short of the opaque part"},
        {0, 1, Cell::MIXED, "its upper rim is opaque"},
        {1, 1, Cell::MIXED, "its upper rim is opaque"},
        {2, 1, Cell::EMPTY, "nothing within one pixel"},
        {3, 2, Cell::EMPTY, "the narrower last row"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(coverage.at(c.column, c.row), c.cell) << c.column << ", " << c.row << ": " << c.why;

    // The rectangle covers the four middle cells plus one pixel around them. Cell (1, 1) therefore
    // has an opaque rim as well, while cell (0, 0) holds one opaque pixel in its lower right
    // corner.
    RefPtr<Texture2D> core = pictureWith(4 * CELL, 4 * CELL, CELL - 1, CELL - 1, 3 * CELL + 1, 3 * CELL + 1);
    EXPECT_EQ(core->getCoverage().at(1, 1), Cell::OPAQUE) << "opaque rim and all";
    EXPECT_EQ(core->getCoverage().at(0, 0), Cell::MIXED);
}

TEST(TextureCoverage, PicturesUnderTwoCellsEitherWayHaveNone) {
    EXPECT_EQ(pictureWith(2 * CELL - 1, 8 * CELL, 0, 0, 1, 1)->getCoverage().columns, 0);
    EXPECT_EQ(pictureWith(8 * CELL, 2 * CELL - 1, 0, 0, 1, 1)->getCoverage().rows, 0);
    // Exactly two cells each way is the smallest size that gets a grid, here of 2 x 2 = 4 cells.
    const RefPtr<Texture2D> whole = pictureWith(2 * CELL, 2 * CELL, 0, 0, 2 * CELL, 2 * CELL);
    EXPECT_EQ(whole->getCoverage().columns, 2);
    EXPECT_EQ(whole->getCoverage().cells, std::vector<Cell>(4, Cell::OPAQUE));
}

} // namespace
