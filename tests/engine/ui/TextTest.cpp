/*
 * Checks how text is measured, wrapped and outlined, mostly through the content size a `Text`
 * reports. The tests compare sizes with one another instead of with fixed numbers, since glyph
 * widths depend on the installed fonts; only the estimate used when no font loads has exact
 * values. Font choice goes through the shared `FontLibrary`, whose default one test replaces, so
 * the fixture restores it after every test.
 */
#include "support/HeadlessFixture.h"

#include "engine/ui/Font.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// The monospaced comparison needs this file to be present on the machine that runs the tests.
const std::string MONO = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

class TextTest : public testsupport::HeadlessTest {
protected:
    // The library is a singleton, so a default font changed in one test would otherwise carry over
    // to the next.
    void TearDown() override { FontLibrary::getInstance()->setDefaultFontFile(FontLibrary::DEFAULT_FONT_FILE); }
    static Size measure(const std::string& text, float size, const std::string& font = "") {
        return Text::create(text, font, size)->getContentSize();
    }
};

TEST_F(TextTest, MeasuredSizeGrowsWithTheStringAndTheFontSize) {
    const Size short20 = measure("Party", 20);
    const Size long20 = measure("Party Salon", 20);
    const Size short40 = measure("Party", 40);
    EXPECT_GT(short20.width, 0);
    EXPECT_GT(short20.height, 0);
    EXPECT_GT(long20.width, short20.width);
    EXPECT_EQ(long20.height, short20.height);
    // The bound is 1.8 and not 2, which leaves room for glyph metrics that do not double exactly
    // with the font size.
    EXPECT_GT(short40.width, short20.width * 1.8f);
    EXPECT_GT(short40.height, short20.height * 1.8f);

    Text* text = Text::create("Party", "", 20);
    text->setString("Party Salon");
    // A changed string is measured at once: the size must equal that of a new text made with the
    // same string, with no frame run in between.
    EXPECT_EQ(text->getContentSize(), long20);
    text->setFontSize(40);
    EXPECT_GT(text->getContentSize().width, long20.width);
    text->setString("");
    EXPECT_EQ(text->getContentSize(), Size::ZERO);
}

TEST_F(TextTest, NonLatinAndMalformedStringsMeasure) {
    // The last but one entry is not valid UTF-8: 0xFF can never occur in it, and 0xC3 opens a
    // two-byte sequence that the string ends without finishing.
    for (const std::string s : {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", // Cyrillic
                                "\xE4\xBD\xA0\xE5\xA5\xBD",                         // CJK
                                "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",         // Arabic
                                "\xF0\x9F\x8E\x80",                                 // emoji
                                "ok\xFF\xC3", "line one\nline two"}) {
        SCOPED_TRACE(s);
        const Size size = measure(s, 24);
        EXPECT_GT(size.width, 0);
        EXPECT_GT(size.height, 0);
    }
    EXPECT_GT(measure("one\ntwo\nthree", 24).height, 2 * measure("one", 24).height);
}

TEST_F(TextTest, AFontFileIsUsedAndAFamilyNameFallsBackToTheDefault) {
    // Narrow letters are far wider in a monospaced face than in the proportional default.
    EXPECT_GT(measure("iiiiiiii", 20, MONO).width, 1.5f * measure("iiiiiiii", 20).width);
    EXPECT_EQ(measure("iiiiiiii", 20, "Helvetica"), measure("iiiiiiii", 20));
}

TEST_F(TextTest, WithoutAnyFontTheSizeIsEstimatedPerCharacter) {
    FontLibrary::getInstance()->setDefaultFontFile("/nonexistent/font.ttf");
    EXPECT_TRUE(FontLibrary::getInstance()->fontFor("", 20, "x")->isEstimate());
    // Four characters, one of them two bytes long.
    const Size size = measure("ab\xC3\xA9"
                              "c",
                              20);
    // Each character counts 0.6 of the font size, so the width is 4 × 12 = 48. Counting bytes
    // would give 5 × 12 = 60.
    EXPECT_NEAR(size.width, 4 * 0.6f * 20, 1e-3);
    EXPECT_NEAR(size.height, 1.2f * 20, 1e-3);
}

TEST_F(TextTest, AnOutlineAddsItsWidthOnEverySide) {
    Text* text = Text::create("x5", "", 23);
    const Size plain = text->getContentSize();
    text->enableOutline(Color4(128, 128, 128, 255), 1);
    EXPECT_TRUE(text->isOutlineEnabled());
    // A width of 1 is added on the left and right and again at the top and bottom, hence 2 on each
    // axis.
    EXPECT_EQ(text->getContentSize(), Size(plain.width + 2, plain.height + 2));
    text->disableOutline();
    EXPECT_EQ(text->getContentSize(), plain);
}

TEST_F(TextTest, ContentAdaptationFollowsTheTextOrKeepsTheSetSizeAndWraps) {
    const std::string sentence = "the quick brown fox jumps over the lazy dog";
    Text* text = Text::create(sentence, "", 20);
    const Size natural = text->getContentSize();
    EXPECT_TRUE(text->isIgnoreContentAdaptWithSize());
    text->setContentSize({120, 300});
    EXPECT_EQ(text->getContentSize(), natural) << "remembered only while adapting";
    ASSERT_EQ(text->getLines().size(), 1u);

    // Leaving adaptation applies the 120 × 300 set earlier, without another call to
    // `setContentSize`, and wraps the sentence to that width.
    text->ignoreContentAdaptWithSize(false);
    EXPECT_EQ(text->getContentSize(), Size(120, 300));
    EXPECT_GT(text->getLines().size(), 2u);
    std::string rejoined;
    for (const std::string& line : text->getLines()) {
        // Each line is measured again as a text of its own, so the check does not rely on the
        // widths used while wrapping.
        EXPECT_LE(Text::create(line, "", 20)->getContentSize().width, 120);
        // A break uses up the space it falls on, so one is put back between lines to rebuild the
        // sentence.
        rejoined += (rejoined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(rejoined, sentence) << "lines break at spaces and keep every word";
    text->setString("short");
    EXPECT_EQ(text->getContentSize(), Size(120, 300));

    text->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(text->getContentSize(), text->getTextSize());
    EXPECT_EQ(text->getLines().size(), 1u);
}

TEST_F(TextTest, AWordLongerThanTheBoxBreaksBetweenCharacters) {
    // Six characters of three bytes each and no space, so the wrapping has no word boundary to
    // use; a break inside a character would split its bytes.
    Text* text = Text::create("\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xBD\xA0\xE5\xA5\xBD", "", 20);
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize({45, 100});
    ASSERT_GT(text->getLines().size(), 1u);
    std::string rejoined;
    // Nothing is put between the lines here, since a break inside a word uses up no character.
    for (const std::string& line : text->getLines()) rejoined += line;
    EXPECT_EQ(rejoined, text->getString()) << "no character is cut or lost";
}

} // namespace
