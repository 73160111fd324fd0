/*
 * Checks that UTF-8 text is counted, cut and split by character, for valid and for broken input.
 * Each table row gives a string or count with its expected result, and splitting must always give
 * pieces that join back to the same bytes.
 */
#include "engine/ui/Utf8.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// "aé中😀": one character of each encoded length.
const std::string MIXED = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";

TEST(Utf8, PrefixesEndOnCharacterBoundaries) {
    struct Case {
        size_t count;
        std::string expected;
    };
    // MIXED takes 1 + 2 + 3 + 4 = 10 bytes, so the cuts fall after bytes 0, 1, 3, 6 and 10. A
    // count beyond the end returns the whole string.
    const Case cases[] = {
        {0, ""}, {1, "a"}, {2, "a\xC3\xA9"}, {3, "a\xC3\xA9\xE4\xB8\xAD"}, {4, MIXED}, {99, MIXED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(utf8::prefix(MIXED, c.count), c.expected);
    }
    EXPECT_EQ(utf8::length(MIXED), 4u);
}

TEST(Utf8, MalformedBytesCountAsOneCharacterEachAndLoseNothing) {
    struct Case {
        const char* what;
        std::string text;
        size_t length;
    };
    // A sequence cut short counts once with the continuation bytes it did get: 0xE4 0xB8 is one
    // character and `b` the second.
    const Case cases[] = {
        {"stray continuation byte",
         "a\x80"
         "b",
         3},
        {"lead byte cut short by ASCII",
         "\xE4\xB8"
         "b",
         2},
        {"lead byte at the end", "ab\xF0", 3},
        {"invalid lead byte", "\xFF\xFE", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8::length(c.text), c.length);
        std::string joined;
        for (const std::string& character : utf8::characters(c.text)) joined += character;
        EXPECT_EQ(joined, c.text);
        EXPECT_EQ(utf8::characters(c.text).size(), c.length);
    }
}

} // namespace
