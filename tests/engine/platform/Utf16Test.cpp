/*
 * Checks the conversions between UTF-8 and UTF-16: well-formed text must come back unchanged from
 * a round trip, and malformed input on either side must turn into U+FFFD while the good text
 * around it stays. The tests are tables of literal bytes and code units, with no shared state.
 */
#include "engine/platform/Utf16.h"

#include <gtest/gtest.h>

namespace {

using engine::utf16ToUtf8;
using engine::utf8ToUtf16;

TEST(Utf16, WellFormedTextSurvivesTheRoundTrip) {
    const std::string texts[] = {
        "",
        "salon",
        std::string("a\0b", 3),
        "h\xC3\xA9",
        "\xE4\xB8\xAD\xE6\x96\x87",
        "\xEF\xBF\xBF",
        "\xF0\x9F\x8E\x89",
        "\xF4\x8F\xBF\xBF", // U+10FFFF
    };
    for (const std::string& text : texts) EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), text);
    // The round trip alone would pass if both directions were wrong in the same way, so one pair
    // is pinned: U+1F389 less 0x10000 is 0xF389, whose upper ten bits 0x3C give D83C and lower ten
    // 0x389 give DF89.
    EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x8E\x89"), std::u16string(u"\xD83C\xDF89"));
}

TEST(Utf16, MalformedUtf8BecomesReplacementCharacters) {
    const struct {
        std::string bytes;
        std::u16string units;
    } cases[] = {
        {"a\x80"
         "b",
         u"a\uFFFDb"},                                     // stray continuation byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong '/'
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},           // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // past U+10FFFF
        {"\xE4\xB8", u"\uFFFD\uFFFD"},                     // cut short at the end
        {"\xE4\xB8"
         "a",
         u"\uFFFD\uFFFDa"}, // cut short before a letter
        {"\xFF\xFE", u"\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8ToUtf16(c.bytes), c.units) << testing::PrintToString(c.bytes);
}

TEST(Utf16, UnpairedSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(utf16ToUtf8(u"a\xD83D"
                          "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");
    EXPECT_EQ(utf16ToUtf8(u"\xD83D"), "\xEF\xBF\xBD");
}

} // namespace
