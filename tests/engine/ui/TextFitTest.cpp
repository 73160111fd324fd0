// Texts given a box: they wrap to it, shrink to the largest whole-point size that fits (never
// below 0.6 of their size), and only then are cut with an ellipsis at a whole letter, at the
// logical end of the line whatever way it reads.
#include "support/HeadlessFixture.h"

#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Has single spaces and no line breaks, so shownText() can rebuild it exactly from lines broken at
// spaces.
const std::string TIP = "Tap a group of three or more butterflies of the same colour!";
// Long enough to overflow a 240 x 45 box even at 12 points, which the tests of cutting rely on.
const std::string STORY = "The flowers are blooming and the butterflies are dancing. Will you come to my garden "
                          "party? Bring your friends, your best dress and a big smile for the photo!";
// "Hello friends, welcome to the party in the garden": vowels above and below their consonants,
// tone marks on top, and vowels written before the consonant they follow.
const std::string THAI = "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5\xE0\xB8\x84"
                         "\xE0\xB9\x88\xE0\xB8\xB0\xE0\xB9\x80\xE0\xB8\x9E\xE0\xB8\xB7\xE0\xB9\x88\xE0\xB8\xAD"
                         "\xE0\xB8\x99\xE0\xB9\x86 \xE0\xB8\xA2\xE0\xB8\xB4\xE0\xB8\x99\xE0\xB8\x94\xE0\xB8\xB5"
                         "\xE0\xB8\x95\xE0\xB9\x89\xE0\xB8\xAD\xE0\xB8\x99\xE0\xB8\xA3\xE0\xB8\xB1\xE0\xB8\x9A"
                         "\xE0\xB8\xAA\xE0\xB8\xB9\xE0\xB9\x88\xE0\xB8\x87\xE0\xB8\xB2\xE0\xB8\x99\xE0\xB8\x9B"
                         "\xE0\xB8\xB2\xE0\xB8\xA3\xE0\xB9\x8C\xE0\xB8\x95\xE0\xB8\xB5\xE0\xB9\x89\xE0\xB9\x83"
                         "\xE0\xB8\x99\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\x99";
// "Cafe" and "delicious" with their accents written as marks after the letters.
const std::string DECOMPOSED = "Cafe\xCC\x81 de\xCC\x81licieux, cre\xCC\x80me bru\xCC\x82le\xCC\x81"
                               "e et the\xCC\x81 glace\xCC\x81 pour la fe\xCC\x82te";
// "Not enough stars yet! A party needs 10 stars. Play in the salon and collect more!", in
// Japanese: closing marks, long vowels and small kana that no line may begin with.
const std::string JAPANESE = "\xE6\x98\x9F\xE3\x81\x8C\xE3\x81\xBE\xE3\x81\xA0\xE8\xB6\xB3\xE3\x82\x8A"
                             "\xE3\x81\xAA\xE3\x81\x84\xE3\x82\x88\xEF\xBC\x81\xE3\x83\x91\xE3\x83\xBC"
                             "\xE3\x83\x86\xE3\x82\xA3\xE3\x83\xBC\xE3\x81\xAB\xE3\x81\xAF\xE6\x98\x9F"
                             "\xE3\x81\x8C"
                             "10\xE3\x81\x93\xE5\xBF\x85\xE8\xA6\x81\xE3\x81\xA0\xE3\x82\x88"
                             "\xE3\x80\x82\xE3\x82\xB5\xE3\x83\xAD\xE3\x83\xB3\xE3\x81\xA7\xE9\x81\x8A"
                             "\xE3\x82\x93\xE3\x81\xA7\xE3\x80\x81\xE3\x82\x82\xE3\x81\xA3\xE3\x81\xA8"
                             "\xE9\x9B\x86\xE3\x82\x81\xE3\x82\x88\xE3\x81\x86\xEF\xBC\x81";
// "Welcome to the garden party! Let me see your outfit!", in Arabic.
const std::string ARABIC = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83 \xD9\x81\xD9\x8A "
                           "\xD8\xAD\xD9\x81\xD9\x84\xD8\xA9 \xD8\xA7\xD9\x84\xD8\xAD\xD8\xAF\xD9\x8A\xD9\x82"
                           "\xD8\xA9! \xD8\xAF\xD8\xB9\xD9\x8A\xD9\x86\xD9\x8A \xD8\xA3\xD8\xB1\xD9\x89 "
                           "\xD9\x85\xD9\x84\xD8\xA7\xD8\xA8\xD8\xB3\xD9\x83!";

class TextFitTest : public testsupport::HeadlessTest {
protected:
    // Makes a text in the default font and gives it the box in one step. `fontSize` is the size
    // asked for; the size drawn is that times getFitScale().
    static Text* fitted(const std::string& string, float fontSize, const Size& box, TextFit fit = TextFit::BOX) {
        Text* text = Text::create(string, "", fontSize);
        text->setFitBox(box, fit);
        return text;
    }
    // The same string wrapped to `width` at `fontSize` with no fitting.
    static Text* wrapped(const std::string& string, float fontSize, float width) {
        Text* text = Text::create(string, "", fontSize);
        // Turned off first so that the width set next is kept and wraps the text. The height of
        // 10000 is far more than these strings need, which leaves the width as the only limit.
        text->ignoreContentAdaptWithSize(false);
        text->setContentSize({width, 10000});
        return text;
    }
    static bool endsWithEllipsis(const std::string& line) {
        const std::string ellipsis = Text::ELLIPSIS;
        // The length is checked first because the subtraction below is unsigned and would wrap
        // round for a line shorter than the ellipsis.
        return line.size() >= ellipsis.size() &&
            line.compare(line.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
    }
    // The lines read back as one string, the ellipsis left off.
    static std::string shownText(const Text& text) {
        std::string joined;
        // Puts back the one space that wrapping drops at a break: "Tap a group" and "of three"
        // give "Tap a group of three". A word broken in the middle would gain a space it never
        // had, so multi-line use is for texts broken between words.
        for (const std::string& line : text.getLines()) joined += (joined.empty() ? "" : " ") + line;
        // Counts bytes, not letters, since the ellipsis may take several bytes. It relies on a cut
        // text ending with the ellipsis.
        if (text.isCut()) joined.erase(joined.size() - std::string(Text::ELLIPSIS).size());
        return joined;
    }
    // The content size of a fitted text is its box, so this compares the measured lines with the
    // box the test gave.
    static void expectInsideTheBox(const Text& text) {
        EXPECT_LE(text.getTextSize().width, text.getContentSize().width);
        EXPECT_LE(text.getTextSize().height, text.getContentSize().height);
    }
};

// Whether cutting `text` before byte `offset` leaves every letter with its marks.
bool isWholeLetterCut(const std::string& text, size_t offset) {
    // A cut at the end parts nothing, and returning here keeps the next line from reading a
    // character that is not there.
    if (offset >= text.size()) return true;
    // `offset` must be the first byte of a UTF-8 character. Only that one character is decoded, as
    // it alone decides whether a mark would be left behind.
    const char32_t next = utf8::codePoints(text.substr(offset, utf8::characterLength(text, offset)))[0];
    const std::u32string before = utf8::codePoints(text.substr(0, offset));
    // Combining accents and the Thai vowels and signs that belong to the consonant before them. In
    // "Cafe" plus U+0301, offset 4 finds the accent next, so the cut is refused; offset 6, past
    // its two bytes, finds the space and is accepted.
    const bool mark = (next >= 0x0300 && next <= 0x036F) || (next >= 0x0E30 && next <= 0x0E3A) || next == 0x0E45 ||
        (next >= 0x0E47 && next <= 0x0E4E);
    // Thai vowels U+0E40 to U+0E44 are written before their consonant, so here the character
    // before the cut matters: ending on one would strand it.
    const bool leadingVowel = !before.empty() && before.back() >= 0x0E40 && before.back() <= 0x0E44;
    return !mark && !leadingVowel;
}

} // namespace

TEST_F(TextFitTest, ATextThatFitsIsDrawnAtItsSizeWrappedInTheBox) {
    Text* text = fitted(TIP, 20, {360, 100});
    EXPECT_EQ(text->getFit(), TextFit::BOX);
    EXPECT_EQ(text->getContentSize(), Size(360, 100));
    EXPECT_FLOAT_EQ(text->getFitScale(), 1);
    EXPECT_FALSE(text->isCut());
    // A scale of 1 must also mean the same line breaks as plain wrapping at that width, not only
    // the same letter size.
    EXPECT_EQ(text->getLines(), wrapped(TIP, 20, 360)->getLines());
    expectInsideTheBox(*text);
}

TEST_F(TextFitTest, ATextTooBigShrinksToTheLargestWholePointSizeThatFits) {
    const Size box(340, 90);
    Text* text = fitted(TIP, 38, box);
    const float scale = text->getFitScale();
    ASSERT_LT(scale, 1);
    EXPECT_GE(scale, Text::MIN_FIT_SCALE);
    EXPECT_FALSE(text->isCut());
    EXPECT_EQ(shownText(*text), TIP) << "every word is shown";
    expectInsideTheBox(*text);
    // Turns the scale back into points. With a floor of 0.6, a 38-point text may go down to 23
    // points, since 0.6 x 38 is 22.8.
    const float points = scale * 38;
    EXPECT_FLOAT_EQ(points, std::round(points));
    EXPECT_EQ(text->getLines(), wrapped(TIP, points, box.width)->getLines());
    EXPECT_GT(wrapped(TIP, points + 1, box.width)->getTextSize().height, box.height) << "one point more is too tall";

    // Every change that moves the text refits it: a shorter string grows back, a bigger box too.
    text->setString("Well done!");
    // The box is not given again: the fit set at the start has to survive each change of string,
    // size or font size below.
    EXPECT_FLOAT_EQ(text->getFitScale(), 1);
    text->setString(TIP);
    EXPECT_FLOAT_EQ(text->getFitScale(), scale);
    text->setContentSize({680, 200});
    EXPECT_FLOAT_EQ(text->getFitScale(), 1);
    EXPECT_EQ(text->getContentSize(), Size(680, 200));
    // Twice the first font size in a box twice as wide but only 200 high, so the text has to
    // shrink once more.
    text->setFontSize(76);
    EXPECT_LT(text->getFitScale(), 1);
}

TEST_F(TextFitTest, ATextTooLongEvenAtTheSmallestSizeIsCutWithAnEllipsisAfterTheLastLineThatFits) {
    const Size box(240, 45);
    Text* text = fitted(STORY, 20, box);
    // 0.6 x 20 is exactly 12 points, so here the floor itself is a whole size and can be reached.
    EXPECT_FLOAT_EQ(text->getFitScale(), 0.6f) << "as small as it may be";
    ASSERT_TRUE(text->isCut());
    expectInsideTheBox(*text);
    const Text* smallest = wrapped(STORY, 12, box.width);
    // Plain wrapping at the same 12 points needs more lines than are shown, which proves that
    // lines were dropped and not merely made smaller.
    ASSERT_GT(smallest->getLines().size(), text->getLines().size());
    const Font& font = *FontLibrary::getInstance()->fontFor("", 12, STORY);
    // The first line takes the line height and every further one adds a line skip. With n lines
    // shown, one more would need the height plus n skips: for two lines, the height plus two
    // skips.
    EXPECT_GT(font.getLineHeight() + float(text->getLines().size()) * font.getLineSkip(), box.height)
        << "no room for one more line";
    EXPECT_TRUE(endsWithEllipsis(text->getLines().back()));
    const std::string shown = shownText(*text);
    EXPECT_EQ(STORY.compare(0, shown.size(), shown), 0) << "the start of the story, in order: " << shown;
    EXPECT_NE(shown.back(), ' ') << "the ellipsis follows the last word, not a space";
}

TEST_F(TextFitTest, AOneLineBoxShrinksThenCutsAndReadsLineBreaksAsSpaces) {
    const Size box(116, 26);
    Text* name = fitted("Tiny Train Town", 19, box, TextFit::LINE);
    EXPECT_EQ(name->getLines(), std::vector<std::string>{"Tiny Train Town"});
    EXPECT_LT(name->getFitScale(), 1);
    EXPECT_FALSE(name->isCut());
    expectInsideTheBox(*name);

    Text* broken = fitted("Tiny\nTrain", 19, box, TextFit::LINE);
    // Wrapping would give two lines here; a LINE fit has to keep one, so the break turns into a
    // space.
    EXPECT_EQ(broken->getLines(), std::vector<std::string>{"Tiny Train"});

    Text* longName = fitted("Pony Stables and the Great Carousel Fair", 19, box, TextFit::LINE);
    ASSERT_EQ(longName->getLines().size(), 1u);
    ASSERT_TRUE(longName->isCut());
    // 0.6 x 19 is 11.4, so 12 is the smallest whole size allowed: 12 / 19 is about 0.63, while 11
    // / 19 is about 0.58 and too small.
    EXPECT_FLOAT_EQ(longName->getFitScale(), 12.0f / 19) << "the whole-point size nearest above 0.6";
    EXPECT_TRUE(endsWithEllipsis(longName->getLines()[0]));
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(longName->getLines()[0].rfind("Pony Stables", 0), 0u);
    expectInsideTheBox(*longName);
    // The longest start that fits: one more letter would not.
    const std::string kept = shownText(*longName);
    // One more byte is one more letter because the name is plain ASCII. The ellipsis is added
    // again since it has to fit in the box too.
    const std::string longer =
        std::string("Pony Stables and the Great Carousel Fair").substr(0, kept.size() + 1) + Text::ELLIPSIS;
    EXPECT_GT(FontLibrary::getInstance()->fontFor("", 12, longer)->measure(longer).width, box.width);
}

TEST_F(TextFitTest, AWordIsKeptWholeAtASmallerSizeRatherThanBrokenAtALargerOne) {
    Text* word = fitted("Schmetterlingsgarten", 30, {240, 200});
    // Shows the test is a real choice: at 30 points the word would be split over several lines,
    // and the box is high enough to take them.
    EXPECT_GT(wrapped("Schmetterlingsgarten", 30, 240)->getLines().size(), 1u) << "too wide at its size";
    EXPECT_EQ(word->getLines(), std::vector<std::string>{"Schmetterlingsgarten"});
    EXPECT_LT(word->getFitScale(), 1);

    // A word too wide even at the smallest size is broken at the largest size whose lines fit.
    Text* narrow = fitted("Schmetterlingsgarten", 30, {90, 200});
    // Shrinking to the floor of 18 points would still not make the word fit in 90, so nothing is
    // gained by it and the full 30 points are kept, with the word broken.
    EXPECT_FLOAT_EQ(narrow->getFitScale(), 1);
    EXPECT_FALSE(narrow->isCut());
    EXPECT_GT(narrow->getLines().size(), 1u);
    expectInsideTheBox(*narrow);

    // Chinese breaks between any two characters, which is no reason to shrink.
    const std::string chinese = "\xE8\x9D\xB4\xE8\x9D\xB6\xE5\x9C\xA8\xE8\x8A\xB1\xE5\x9B\xAD\xE9\x87\x8C"
                                "\xE8\xB7\xB3\xE8\x88\x9E\xE5\x91\xA2";
    Text* cjk = fitted(chinese, 30, {120, 200});
    EXPECT_GT(cjk->getLines().size(), 1u);
    EXPECT_FLOAT_EQ(cjk->getFitScale(), 1);
}

TEST_F(TextFitTest, ARightToLeftLineIsCutAtItsLogicalEndWhichIsDrawnAtTheLeft) {
    const Size box(150, 40);
    Text* text = fitted(ARABIC, 24, box, TextFit::LINE);
    ASSERT_TRUE(text->isCut());
    // One entry for the one line, true for right to left.
    ASSERT_EQ(text->getLineDirections(), std::vector<bool>{true});
    const std::string& line = text->getLines()[0];
    ASSERT_TRUE(endsWithEllipsis(line));
    EXPECT_EQ(ARABIC.compare(0, shownText(*text).size(), shownText(*text)), 0) << "the text's start is kept";
    // The runs come in the order they are drawn, from the left, while the text inside a run stays
    // in reading order. That is why the ellipsis is looked for at the end of the first run.
    const std::vector<Font::Run> runs = Font::visualRuns(line, ParagraphDirection::RIGHT_TO_LEFT);
    ASSERT_FALSE(runs.empty());
    EXPECT_TRUE(runs.front().rightToLeft);
    EXPECT_TRUE(endsWithEllipsis(runs.front().text)) << "the leftmost run, drawn turned round, ends with it";

    // Drawn: the first word at the box's right edge, the ellipsis's three dots at its left end
    // on the baseline, with no letter above or among them.
    const Image& picture = *text->getRenderedTexture()->getImage();
    EXPECT_EQ(picture.getWidth(), int(box.width));
    // Reads the alpha byte, the last of four per pixel. In a picture 150 wide, pixel (2, 1) is
    // number 152, so its alpha is at byte 152 x 4 + 3 = 611.
    const auto inked = [](const Image& image, int x, int y) {
        return image.getData()[(size_t(y) * size_t(image.getWidth()) + size_t(x)) * 4 + 3] > 0;
    };
    // Both start beyond the opposite edge so that the first inked pixel replaces them. A blank
    // picture leaves `rightmost` at -1 and fails the check below.
    int leftmost = picture.getWidth(), rightmost = -1;
    for (int x = 0; x < picture.getWidth(); ++x)
        for (int y = 0; y < picture.getHeight(); ++y)
            if (inked(picture, x, y)) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    // The box is 150 wide, so the first word must have ink in columns 145 to 149.
    EXPECT_GT(rightmost, picture.getWidth() - 6);
    // The font at the size really drawn, so that its measures and its dots can be compared with
    // the picture.
    const Font& font = *FontLibrary::getInstance()->fontFor("", 24 * text->getFitScale(), ARABIC);
    RefPtr<Image> dots(font.render(Text::ELLIPSIS, Color4::WHITE, 0, Color4::BLACK));
    ASSERT_TRUE(dots);
    // Rows of the ellipsis drawn alone, found with the same crossed start values. They are
    // compared directly with rows of the text's picture, with two rows of slack either way.
    int dotsTop = dots->getHeight(), dotsBottom = -1;
    for (int y = 0; y < dots->getHeight(); ++y)
        for (int x = 0; x < dots->getWidth(); ++x)
            if (inked(*dots, x, y)) {
                dotsTop = std::min(dotsTop, y);
                dotsBottom = std::max(dotsBottom, y);
            }
    const int left = picture.getWidth() - int(font.measure(line, ParagraphDirection::RIGHT_TO_LEFT).width);
    EXPECT_NEAR(leftmost, left, 4);
    int inkedRows = 0;
    for (int y = 0; y < picture.getHeight(); ++y) {
        bool any = false;
        // Looks at only the first three quarters of the ellipsis's width, to stay clear of the
        // letter to its right. For dots 16 wide that is 12 columns.
        for (int x = leftmost; x < leftmost + dots->getWidth() * 3 / 4; ++x) any = any || inked(picture, x, y);
        // Rows without ink say nothing about where the dots are and would fail the range checks.
        if (!any) continue;
        ++inkedRows;
        EXPECT_GE(y, dotsTop - 2) << "ink above the dots";
        EXPECT_LE(y, dotsBottom + 2) << "ink below the dots";
    }
    // Keeps the loop from passing without having tested a single row.
    EXPECT_GT(inkedRows, 0);
}

TEST_F(TextFitTest, CutsAndLineBreaksNeverPartALetterFromItsMarks) {
    for (const std::string& string : {THAI, DECOMPOSED}) {
        // Widths 30, 37 and so on up to 324 move the cut and the breaks along the string, so that
        // they meet many different letters.
        for (float width = 30; width <= 330; width += 7) {
            SCOPED_TRACE(width);
            Text* line = fitted(string, 20, {width, 40}, TextFit::LINE);
            // At the wider widths the line may fit whole, and then there is no cut to examine.
            if (line->isCut()) {
                // Once this is known to be the start of the string, its length in bytes is also
                // the offset of the cut in the source.
                const std::string shown = shownText(*line);
                ASSERT_EQ(string.compare(0, shown.size(), shown), 0);
                EXPECT_TRUE(isWholeLetterCut(string, shown.size())) << line->getLines()[0];
            }
            // Lines wrapped between letters, fitted or not, each start with a whole letter.
            for (Text* text : {wrapped(string, 20, width), fitted(string, 20, {width, 400})}) {
                size_t offset = 0;
                for (const std::string& wrappedLine : text->getLines()) {
                    // Searching on from the end of the previous line skips a space dropped at the
                    // break and cannot match an earlier repeat. After a line of 10 bytes found at
                    // 0, the search starts at 10 and may find the next at 11.
                    offset = string.find(wrappedLine, offset);
                    // The ellipsis is not in the source, so this also fails if the 400-high box
                    // cuts the text.
                    ASSERT_NE(offset, std::string::npos);
                    EXPECT_TRUE(isWholeLetterCut(string, offset)) << wrappedLine;
                    offset += wrappedLine.size();
                }
            }
        }
    }
}

TEST_F(TextFitTest, NoLineOfJapaneseBeginsWithAClosingMarkALongVowelOrASmallKana) {
    // Kept as code points so that one find() compares whole characters, not single bytes of their
    // UTF-8 form.
    const std::u32string closers = U"\uFF01\u3002\u3001\u30FC\u3063\u30A3";
    for (float width = 40; width <= 400; width += 9) {
        SCOPED_TRACE(width);
        const Text* text = wrapped(JAPANESE, 20, width);
        std::string rejoined;
        for (const std::string& line : text->getLines()) {
            // Joined with nothing between, unlike shownText(), because this text has no spaces for
            // wrapping to drop.
            rejoined += line;
            EXPECT_EQ(closers.find(utf8::codePoints(line)[0]), std::u32string::npos) << line;
        }
        EXPECT_EQ(rejoined, JAPANESE) << "no letter is lost";
    }
}

TEST_F(TextFitTest, TheFitEndsWhenTheSizeFollowsTheTextAgain) {
    Text* text = fitted(STORY, 20, {240, 45});
    ASSERT_TRUE(text->isCut());
    // Going back to a size that follows the text gives up the box, so the mode, cut, scale and
    // lines must all return to their unfitted state.
    text->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(text->getFit(), TextFit::NONE);
    EXPECT_FALSE(text->isCut());
    EXPECT_FLOAT_EQ(text->getFitScale(), 1);
    // The story has no line breaks of its own, so without a width to wrap to it is one line.
    EXPECT_EQ(text->getLines(), std::vector<std::string>{STORY});
    EXPECT_EQ(text->getContentSize(), Text::create(STORY, "", 20)->getContentSize());

    // With NONE the box still supplies the width of 240 to wrap to, but its height of 45 neither
    // shrinks nor cuts the text.
    Text* fixed = fitted(STORY, 20, {240, 45}, TextFit::NONE);
    EXPECT_EQ(fixed->getLines(), wrapped(STORY, 20, 240)->getLines()) << "a box without fitting only wraps";
    EXPECT_FALSE(fixed->isCut());
}
