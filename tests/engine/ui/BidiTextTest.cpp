// Where lines sit: an Arabic line keeps its Latin names and its numbers reading left to right
// in their places, the lines of a right-to-left paragraph start at the right, and centred
// lines of either direction sit in the middle.
#include "support/HeadlessFixture.h"

#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// "Hello Anna, you have 3 stars", written as it is typed: Arabic first, then the name, and so on.
const std::string HELLO = "\xD8\xA3\xD9\x87\xD9\x84\xD8\xA7 ";             // أهلا
// The spaces around the name and the number belong to the Arabic pieces, so each constant is
// exactly one run in the expectations below.
const std::string YOU_HAVE = "\xD8\x8C \xD8\xB9\xD9\x86\xD8\xAF\xD9\x83 "; // ، عندك
const std::string STARS = " \xD9\x86\xD8\xAC\xD9\x88\xD9\x85";             // نجوم
const std::string MIXED = HELLO + "Anna" + YOU_HAVE + "3" + STARS;

class BidiTextTest : public testsupport::HeadlessTest {};

// The first column (from the left) that has ink in any row.
int firstInkedColumn(const Image& picture) {
    // Columns are the outer loop, so the first hit is the leftmost one whatever its row. Ink means
    // an alpha above zero, the fourth of a pixel's four bytes.
    for (int x = 0; x < picture.getWidth(); ++x)
        for (int y = 0; y < picture.getHeight(); ++y)
            if (picture.getData()[(size_t(y) * size_t(picture.getWidth()) + size_t(x)) * 4 + 3] > 0) return x;
    // A picture without ink gives -1.
    return -1;
}

// Looks only at rows from top up to but not including bottom. Neither is checked against the
// picture, so the caller must keep both within its height.
int firstInkedColumn(const Image& picture, int top, int bottom) {
    for (int x = 0; x < picture.getWidth(); ++x)
        for (int y = top; y < bottom; ++y)
            if (picture.getData()[(size_t(y) * size_t(picture.getWidth()) + size_t(x)) * 4 + 3] > 0) return x;
    return -1;
}

// The same search from the right edge inward, again giving -1 for a blank band.
int lastInkedColumn(const Image& picture, int top, int bottom) {
    for (int x = picture.getWidth() - 1; x >= 0; --x)
        for (int y = top; y < bottom; ++y)
            if (picture.getData()[(size_t(y) * size_t(picture.getWidth()) + size_t(x)) * 4 + 3] > 0) return x;
    return -1;
}

} // namespace

TEST_F(BidiTextTest, AnArabicLineKeepsItsNameAndNumberLeftToRightInTheirPlaces) {
    // The runs come back in screen order from left to right, while the text inside each one stays
    // in typing order.
    const std::vector<Font::Run> runs = Font::visualRuns(MIXED);
    std::vector<std::string> texts;
    std::vector<bool> directions;
    for (const Font::Run& run : runs) {
        texts.push_back(run.text);
        directions.push_back(run.rightToLeft);
    }
    // Seen from the left: the last Arabic word first, the name last but one.
    EXPECT_EQ(texts, (std::vector<std::string>{STARS, "3", YOU_HAVE, "Anna", HELLO}));
    // The number stays left to right even between two Arabic runs.
    EXPECT_EQ(directions, (std::vector<bool>{true, false, true, false, true}));
    EXPECT_TRUE(Font::isRightToLeft(MIXED));

    // In a left-to-right line the digit needs no run of its own, so the whole text stays in one
    // piece.
    const std::vector<Font::Run> latin = Font::visualRuns("Party 2 go");
    ASSERT_EQ(latin.size(), 1u);
    EXPECT_EQ(latin[0].text, "Party 2 go");
    EXPECT_FALSE(latin[0].rightToLeft);
    // The same Arabic word after a Latin one: the text that comes first settles the direction of
    // the line.
    EXPECT_FALSE(Font::isRightToLeft("Anna " + HELLO));
}

TEST_F(BidiTextTest, TheRenderedLineShowsTheNameUnreversedRightOfTheLastWord) {
    const std::string line = HELLO + "Anna";
    Font* font = FontLibrary::getInstance()->fontFor("", 40, line);
    // Comparing pixels needs a font that really draws, not one that only estimates sizes.
    ASSERT_FALSE(font->isEstimate());
    RefPtr<Image> mixed(font->render(line, Color4::WHITE, 0, Color4::BLACK));
    RefPtr<Image> name(font->render("Anna", Color4::WHITE, 0, Color4::BLACK));
    ASSERT_TRUE(mixed && name);
    // With the heights checked too, the loop below, which runs over the name's size, stays inside
    // both pictures.
    ASSERT_GT(mixed->getWidth(), name->getWidth());
    // The name is the line's left end, pixel for pixel as it is drawn alone.
    ASSERT_GE(mixed->getHeight(), name->getHeight());
    // Compares alpha only, with each index using its own picture's width as the row length.
    // Counting gives one failure with a total instead of one per pixel.
    size_t differing = 0;
    for (int y = 0; y < name->getHeight(); ++y)
        for (int x = 0; x < name->getWidth(); ++x)
            differing += mixed->getData()[(size_t(y) * size_t(mixed->getWidth()) + size_t(x)) * 4 + 3] !=
                name->getData()[(size_t(y) * size_t(name->getWidth()) + size_t(x)) * 4 + 3];
    EXPECT_EQ(differing, 0u);
    // The measured width may differ from the drawn one by a pixel, as the picture has a whole
    // number of columns.
    EXPECT_NEAR(font->measure(line).width, float(mixed->getWidth()), 1);
}

TEST_F(BidiTextTest, TheLinesOfARightToLeftParagraphStartAtTheBoxsRightEdge) {
    Text* text = Text::create(MIXED + " " + HELLO, "", 28);
    // Turns off sizing by the text, so the 260 by 200 box holds and the long text has to wrap.
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize({260, 200});
    ASSERT_GE(text->getLines().size(), 2u);
    for (bool rightToLeft : text->getLineDirections()) EXPECT_TRUE(rightToLeft);
    Texture2D* texture = text->getRenderedTexture();
    ASSERT_NE(texture, nullptr);
    const Image& picture = *texture->getImage();
    EXPECT_EQ(picture.getWidth(), 260);
    // The picture is cut into bands of this height, line n starting at row n times skip.
    const int skip = int(FontLibrary::getInstance()->fontFor("", 28, MIXED)->getLineSkip());
    const int lastLine = int(text->getLines().size()) - 1;
    // Every line ends near the right edge, the short last one too.
    EXPECT_GT(lastInkedColumn(picture, 0, skip), 250);
    // The last band runs to the bottom of the picture, so it takes in all that is left below the
    // last line's top.
    EXPECT_GT(lastInkedColumn(picture, lastLine * skip, picture.getHeight()), 250);
    // Even the widest line leaves the leftmost column empty; a blank picture would fail here with
    // -1.
    EXPECT_GT(firstInkedColumn(picture), 0);

    Text* latin = Text::create("Party time with all my friends", "", 28);
    latin->ignoreContentAdaptWithSize(false);
    latin->setContentSize({260, 200});
    EXPECT_LE(firstInkedColumn(*latin->getRenderedTexture()->getImage()), 3) << "left to right starts at the left";
}

TEST_F(BidiTextTest, CentredLinesSitInTheMiddleOfTheBoxOrOfTheWidestLine) {
    struct Case {
        const char* what;
        std::string text;
        // False leaves the size to the text, so the picture is as wide as its widest line and the
        // shorter one must be centred within that.
        bool fixedBox;
    };
    // The substr drops the final space, a single byte, so that the Arabic text ends in a letter
    // and no trailing blank can shift the last line.
    const Case cases[] = {
        {"left to right in a box", "Party time with all my friends", true},
        {"right to left in a box", MIXED + " " + HELLO.substr(0, HELLO.size() - 1), true},
        {"two lines sized by the text", "Party time with\nfriends", false},
    };
    for (const Case& c : cases) {
        Text* text = Text::create(c.text, "", 28);
        text->setAlignment(TextAlignment::CENTER);
        if (c.fixedBox) {
            text->ignoreContentAdaptWithSize(false);
            text->setContentSize({260, 200});
        }
        ASSERT_GE(text->getLines().size(), 2u) << c.what;
        const Image& picture = *text->getRenderedTexture()->getImage();
        if (c.fixedBox) {
            EXPECT_EQ(picture.getWidth(), 260) << c.what;
        }
        const int skip = int(FontLibrary::getInstance()->fontFor("", 28, c.text)->getLineSkip());
        for (int line = 0; line < int(text->getLines().size()); ++line) {
            // The last band could reach past the picture, so it is cut off at its height.
            const int top = line * skip, bottom = std::min(top + skip, picture.getHeight());
            const int left = firstInkedColumn(picture, top, bottom);
            // The number of empty columns on the right: in a 260-pixel picture whose last ink is
            // in column 239, that is 20.
            const int right = picture.getWidth() - 1 - lastInkedColumn(picture, top, bottom);
            // Margins of 20 and 23 pass, 20 and 25 do not. A blank line fails as well, since its
            // left is -1 and its right is the full width.
            EXPECT_NEAR(left, right, 4) << c.what << ", line " << line;
        }
    }
}

// The paragraph's direction rules its lines: a wrapped line that happens to start with an
// Arabic word still reads left to right, the word at the left and the name after it.
TEST_F(BidiTextTest, AWrappedLineOfALeftToRightParagraphStartingWithArabicReadsLeftToRight) {
    const std::string word = HELLO.substr(0, HELLO.size() - 1); // أهلا without its space
    const std::string paragraph = "Party time " + word + " Anna";
    Font* font = FontLibrary::getInstance()->fontFor("", 28, paragraph);
    ASSERT_FALSE(font->isEstimate());
    Text* text = Text::create(paragraph, "", 28);
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize({font->measure("Party time").width + 4, 200});
    ASSERT_EQ(text->getLines(), (std::vector<std::string>{"Party time", word + " Anna"}));
    EXPECT_EQ(text->getLineDirections(), (std::vector<bool>{false, false}));

    const std::vector<Font::Run> runs = Font::visualRuns(word + " Anna", ParagraphDirection::LEFT_TO_RIGHT);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, word);
    EXPECT_TRUE(runs[0].rightToLeft);
    EXPECT_EQ(runs[1].text, " Anna");

    // The second line begins at the left edge with the Arabic word, pixel for pixel as it is
    // drawn alone.
    const Image& picture = *text->getRenderedTexture()->getImage();
    RefPtr<Image> alone(font->render(word, Color4::WHITE, 0, Color4::BLACK));
    ASSERT_TRUE(alone);
    const int top = int(std::lround(font->getLineSkip()));
    const int rows = std::min(alone->getHeight(), picture.getHeight() - top);
    ASSERT_GT(rows, alone->getHeight() / 2);
    size_t differing = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < alone->getWidth(); ++x)
            differing += picture.getData()[(size_t(top + y) * size_t(picture.getWidth()) + size_t(x)) * 4 + 3] !=
                alone->getData()[(size_t(y) * size_t(alone->getWidth()) + size_t(x)) * 4 + 3];
    EXPECT_EQ(differing, 0u);
}
