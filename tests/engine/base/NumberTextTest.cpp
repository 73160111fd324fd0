/*
 * Checks how floating-point numbers are turned into text and back, both through engine::toChars
 * and fromChars and through the fallback in engine::number_text. Tables fix the exact spelling,
 * the place where reading stops and the error reported. If the standard library has its own
 * floating-point conversions, random bit patterns are also run through the fallback and the
 * results compared with the standard ones. All of these functions follow the to_chars and
 * from_chars convention: they work on a character range without a terminator and return a pointer
 * and an error code.
 */
#include "engine/base/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Real is worked out from both the value and the function, so the two must agree: a float cannot
// slip into the double formatter and pick up extra digits.
template <class Real>
std::string formatted(Real value, std::to_chars_result (*format)(char*, char*, Real)) {
    char buffer[64];
    const std::to_chars_result result = format(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(result.ec, std::errc());
    // The output has no terminating zero; its end is known only from the returned pointer.
    return std::string(buffer, result.ptr);
}

// Wrappers with one exact signature each, so that formatted() can take the engine's and the
// fallback's formatter as plain function pointers.
std::to_chars_result engineDouble(char* b, char* e, double v) { return engine::toChars(b, e, v); }
std::to_chars_result engineFloat(char* b, char* e, float v) { return engine::toChars(b, e, v); }
std::to_chars_result fallbackDouble(char* b, char* e, double v) { return engine::number_text::format(b, e, v); }
std::to_chars_result fallbackFloat(char* b, char* e, float v) { return engine::number_text::format(b, e, v); }

template <class Real>
Real parsed(const std::string& text) {
    // A start value that shows up if the parser reports success without storing anything.
    Real value = -1;
    const std::from_chars_result result = engine::fromChars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(result.ec, std::errc()) << text;
    // The whole text must be consumed, so a parser that stopped early on a good prefix fails here.
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    return value;
}

// The numbers the store and the property lists hold (scores, volumes, positions, times) are
// written in their shortest spelling, which the saved files and the tests read.
TEST(NumberText, WritesTheShortestSpellingAndReadsItBack) {
    struct Case {
        double value;
        const char* text;
    };
    // The shorter of plain and scientific notation wins, and plain wins a tie: 0.001 and 1e-03
    // both take five characters, but 0.0001 takes six against five for 1e-04. 2^53 + 1 has no
    // double of its own and rounds to 9007199254740992. Doubles near 3e19 lie 4096 apart, so 3e19
    // + 4096 is the next one up, and its 20 plain digits beat 22 characters in scientific form.
    const Case doubles[] = {
        {0.5, "0.5"},
        {0.1, "0.1"},
        {-2.25, "-2.25"},
        {100, "100"},
        {1e20, "1e+20"},
        {1e21, "1e+21"},
        {0.001, "0.001"},
        {0.0001, "1e-04"},
        {1e-5, "1e-05"},
        {123456.789, "123456.789"},
        {1.0 / 3, "0.3333333333333333"},
        {-0.0, "-0"},
        {0, "0"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {9007199254740993.0, "9007199254740992"},
        {3e19 + 4096, "30000000000000004096"},
        {2.5e-7, "2.5e-07"},
        {1234567.0, "1234567"},
    };
    for (const Case& c : doubles) {
        EXPECT_EQ(formatted(c.value, engineDouble), c.text);
        EXPECT_EQ(formatted(c.value, fallbackDouble), c.text);
        // Equality treats 0 and -0 as the same, so for that row the sign is checked by the
        // spelling "-0" above.
        EXPECT_EQ(parsed<double>(c.text), c.value) << c.text;
    }
    struct FloatCase {
        float value;
        const char* text;
    };
    // A float needs fewer digits to be told from its neighbours: a third is 0.33333334 here,
    // against sixteen digits for the double. Formatting it as a double would print the longer
    // form.
    const FloatCase floats[] = {
        {0.1f, "0.1"},     {0.75f, "0.75"},           {1.0f / 3, "0.33333334"}, {3.4028235e38f, "3.4028235e+38"},
        {1e-45f, "1e-45"}, {16777216.0f, "16777216"}, {-12.5f, "-12.5"},
    };
    for (const FloatCase& c : floats) {
        EXPECT_EQ(formatted(c.value, engineFloat), c.text);
        EXPECT_EQ(formatted(c.value, fallbackFloat), c.text);
        EXPECT_EQ(parsed<float>(c.text), c.value) << c.text;
    }
}

// Infinity and NaN have no digits to shorten, and the random comparison further down skips them,
// so the fallback's spelling is fixed here.
TEST(NumberText, SpellsTheValuesWithoutDigits) {
    EXPECT_EQ(formatted(std::numeric_limits<double>::infinity(), fallbackDouble), "inf");
    EXPECT_EQ(formatted(-std::numeric_limits<double>::infinity(), fallbackDouble), "-inf");
    EXPECT_EQ(formatted(std::numeric_limits<double>::quiet_NaN(), fallbackDouble), "nan");
    EXPECT_EQ(formatted(std::numeric_limits<float>::infinity(), fallbackFloat), "inf");
}

TEST(NumberText, ReportsABufferTooSmall) {
    // "0.125" needs five characters and there is room for four. The error must come with the end
    // of the buffer as pointer, as std::to_chars does.
    char buffer[4];
    const std::to_chars_result result = engine::number_text::format(buffer, buffer + sizeof buffer, 0.125);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
    EXPECT_EQ(result.ptr, buffer + sizeof buffer);
}

// Where a text stops being a number, and what the number is: the same on every platform.
TEST(NumberText, ReadsTheGeneralFormatOnly) {
    // stop is the number of characters consumed. It is zero if no number was found, but covers the
    // whole number when the value is out of range.
    struct Case {
        const char* text;
        size_t stop;
        std::errc error;
        double value;
    };
    // On any error the caller's variable must keep its old value, so the failing rows expect this
    // one back.
    const double untouched = -1;
    const double inf = std::numeric_limits<double>::infinity();
    // An exponent counts only if digits follow, so "1e+" is 1 and stops after one character. A
    // leading plus, a space and hex are not part of the format: "0x10" reads as 0 and stops at the
    // x. "0e-400" is exactly zero and so no underflow, unlike "1e-400". The last row is the exact
    // decimal value of the double nearest 0.1.
    const Case cases[] = {
        {"", 0, std::errc::invalid_argument, untouched},
        {"-", 0, std::errc::invalid_argument, untouched},
        {".", 0, std::errc::invalid_argument, untouched},
        {"+1", 0, std::errc::invalid_argument, untouched},
        {" 1", 0, std::errc::invalid_argument, untouched},
        {"e5", 0, std::errc::invalid_argument, untouched},
        {"1e", 1, std::errc(), 1},
        {"1e+", 1, std::errc(), 1},
        {"2.5x", 3, std::errc(), 2.5},
        {".5", 2, std::errc(), 0.5},
        {"5.", 2, std::errc(), 5},
        {"-1.5E+3", 7, std::errc(), -1500},
        {"0x10", 1, std::errc(), 0},
        {"007", 3, std::errc(), 7},
        {"1,5", 1, std::errc(), 1},
        {"inf", 3, std::errc(), inf},
        {"-Infinity", 9, std::errc(), -inf},
        {"infin", 3, std::errc(), inf},
        {"1e400", 5, std::errc::result_out_of_range, untouched},
        {"-1e400", 6, std::errc::result_out_of_range, untouched},
        {"1e-400", 6, std::errc::result_out_of_range, untouched},
        {"0e-400", 6, std::errc(), 0},
        {"0.1000000000000000055511151231257827021181583404541015625", 57, std::errc(), 0.1},
    };
    using Parse = std::from_chars_result (*)(const char*, const char*, double&);
    // Both take every row, so the result cannot depend on which one the engine uses on a platform.
    const Parse parsers[] = {&engine::fromChars, &engine::number_text::parse};
    for (const Case& c : cases) {
        for (Parse parse : parsers) {
            double value = untouched;
            const std::from_chars_result result = parse(c.text, c.text + std::strlen(c.text), value);
            EXPECT_EQ(result.ptr - c.text, static_cast<std::ptrdiff_t>(c.stop)) << c.text;
            EXPECT_EQ(result.ec, c.error) << c.text;
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // NaN is kept out of the table because it is unequal even to itself. The text in brackets
    // belongs to the number, so all eight characters must be consumed.
    double value = 0;
    const char nan[] = "-nan(x1)";
    const std::from_chars_result result = engine::number_text::parse(nan, nan + 8, value);
    EXPECT_EQ(result.ptr, nan + 8);
    EXPECT_TRUE(std::isnan(value));
}

#if defined(__cpp_lib_to_chars)
// Where the standard library has the real thing, the fallback agrees with it on every kind of
// number: random bit patterns cover the normal, subnormal, huge and tiny ones alike.
template <class Real, class Bits>
void expectFallbackAgrees(std::uint64_t seed) {
    // With a fixed seed the same numbers come up on each run, so a mismatch can be reproduced.
    std::mt19937_64 random(seed);
    for (int i = 0; i < 20000; ++i) {
        const Bits bits = static_cast<Bits>(random());
        Real value;
        std::memcpy(&value, &bits, sizeof value);
        // Infinities and NaNs are left out; for float that is about one pattern in 256.
        if (!std::isfinite(value)) continue;
        char expected[64], actual[64];
        char* expectedEnd = std::to_chars(expected, expected + sizeof expected, value).ptr;
        char* actualEnd = engine::number_text::format(actual, actual + sizeof actual, value).ptr;
        const std::string text(expected, expectedEnd);
        ASSERT_EQ(std::string(actual, actualEnd), text);
        // Both parsers read the standard library's text, so a fault in the fallback's formatter
        // cannot hide one in its parser.
        Real standard = 0, fallback = 0;
        const std::from_chars_result a = std::from_chars(text.data(), text.data() + text.size(), standard);
        const std::from_chars_result b = engine::number_text::parse(text.data(), text.data() + text.size(), fallback);
        ASSERT_EQ(b.ptr, a.ptr) << text;
        ASSERT_EQ(b.ec, a.ec) << text;
        // The same bits, so a negative zero stays negative.
        Bits standardBits = 0, fallbackBits = 0;
        std::memcpy(&standardBits, &standard, sizeof standard);
        std::memcpy(&fallbackBits, &fallback, sizeof fallback);
        ASSERT_EQ(fallbackBits, standardBits) << text;
    }
}

TEST(NumberText, FallbackAgreesWithTheStandardLibrary) {
    // Bits must be as wide as Real, since the patterns are copied byte for byte in both
    // directions.
    expectFallbackAgrees<double, std::uint64_t>(17);
    expectFallbackAgrees<float, std::uint32_t>(18);
}
#endif

} // namespace
