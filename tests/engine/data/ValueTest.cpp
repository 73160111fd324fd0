/*
 * Checks the variant type that holds parsed data: its conversions between types, its container
 * accessors, its copies and moves, and its equality. Conversions do not fail; a value with no
 * sensible counterpart in the wanted type gives false, zero or empty text, and numbers too large
 * for an integer stop at its limits. Accessors for the wrong container give an empty one, so a
 * caller can read without asking for the type first. Equality is strict and converts nothing.
 */
#include "engine/data/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using engine::Value;
using engine::ValueBytes;
using engine::ValueMap;
using engine::ValueVector;

namespace {

static_assert(sizeof(Value) <= 16, "a value stays two words so that containers of values stay compact");

TEST(Value, ConvertsBetweenScalarTypes) {
    struct Case {
        Value value;
        bool asBool;
        int asInt;
        double asDouble;
        std::string asString;
    };
    // Fractions are cut towards zero, so 2.75 gives 2 and -2.75 gives -2. Two to the power of 40
    // does not fit an int and gives INT_MAX. Text is read as the number it starts with, so "12px"
    // is 12. As a bool, "true" and "YES" hold although their number is 0, while "abc" does not.
    // The float 0.1f is printed after widening to double, hence its long digits.
    const std::vector<Case> cases = {
        {Value(), false, 0, 0.0, ""},
        {Value(true), true, 1, 1.0, "true"},
        {Value(false), false, 0, 0.0, "false"},
        {Value(42), true, 42, 42.0, "42"},
        {Value(-7), true, -7, -7.0, "-7"},
        {Value(0), false, 0, 0.0, "0"},
        {Value(std::int64_t(1) << 40), true, INT_MAX, 1099511627776.0, "1099511627776"},
        {Value(2.75), true, 2, 2.75, "2.75"},
        {Value(-2.75), true, -2, -2.75, "-2.75"},
        {Value(0.1f), true, 0, double(0.1f), "0.10000000149011612"},
        {Value(-1e300), true, INT_MIN, -1e300, "-1e+300"},
        {Value(0.0), false, 0, 0.0, "0"},
        {Value("1"), true, 1, 1.0, "1"},
        {Value("0"), false, 0, 0.0, "0"},
        {Value("true"), true, 0, 0.0, "true"},
        {Value("YES"), true, 0, 0.0, "YES"},
        {Value("false"), false, 0, 0.0, "false"},
        {Value("12px"), true, 12, 12.0, "12px"},
        {Value("3.9"), true, 3, 3.9, "3.9"},
        {Value(" -4"), true, -4, -4.0, " -4"},
        {Value("+5"), true, 5, 5.0, "+5"},
        {Value("2e3"), true, 2000, 2000.0, "2e3"},
        {Value("99999999999"), true, INT_MAX, 99999999999.0, "99999999999"},
        {Value("abc"), false, 0, 0.0, "abc"},
        {Value(""), false, 0, 0.0, ""},
        {Value::date("2024-05-01T10:00:00Z"), false, 0, 0.0, "2024-05-01T10:00:00Z"},
        {Value::data({1, 2, 3}), false, 0, 0.0, ""},
        {Value(ValueVector{Value(1)}), false, 0, 0.0, ""},
    };
    for (const Case& c : cases) {
        // The expected text labels a failing row; rows whose text is empty share the same label.
        SCOPED_TRACE("value " + c.asString);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_FLOAT_EQ(c.value.asFloat(), static_cast<float>(c.asDouble));
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(Value, ExtremeNumbersClampInsteadOfOverflowing) {
    EXPECT_EQ(Value(1e30).asInt64(), INT64_MAX);
    EXPECT_EQ(Value(-1e30).asInt64(), INT64_MIN);
    // NaN has no place between the integer limits, so it gets a value of its own, zero.
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    // Floating-point results are not held at the largest finite number: too large gives infinity
    // with its sign, and text too small to represent gives zero.
    EXPECT_EQ(Value(1e300).asFloat(), HUGE_VALF);
    EXPECT_EQ(Value("1e999").asDouble(), HUGE_VAL);
    EXPECT_EQ(Value("-1e999").asDouble(), -HUGE_VAL);
    EXPECT_EQ(Value("1e-999").asDouble(), 0.0);
    EXPECT_EQ(Value("9223372036854775807").asInt64(), INT64_MAX);
    EXPECT_EQ(Value("-99999999999999999999").asInt64(), INT64_MIN);
}

TEST(Value, AccessorsGiveTheHeldContainerOrAnEmptyOne) {
    const Value vector(ValueVector{Value(1), Value("two")});
    const Value map(ValueMap{{"id", Value("0_6_4")}});
    const Value bytes = Value::data({0, 255});
    const Value text("text");

    EXPECT_TRUE(vector.isVector());
    EXPECT_EQ(vector.asVector().size(), 2u);
    EXPECT_TRUE(map.isMap());
    EXPECT_EQ(map.asMap().at("id").asString(), "0_6_4");
    EXPECT_TRUE(bytes.isData());
    EXPECT_EQ(bytes.asData(), (ValueBytes{0, 255}));

    // Each loop leaves out the one value that does hold the wanted container.
    for (const Value* other : {&text, &bytes, &map}) EXPECT_TRUE(other->asVector().empty());
    for (const Value* other : {&text, &bytes, &vector}) EXPECT_TRUE(other->asMap().empty());
    for (const Value* other : {&text, &vector, &map}) EXPECT_TRUE(other->asData().empty());
    EXPECT_TRUE(Value().isNull());
    // A null C string makes a null value and not an empty string; the cast selects the constructor
    // for text.
    EXPECT_TRUE(Value(static_cast<const char*>(nullptr)).isNull());
    EXPECT_TRUE(Value::date("2024-05-01T10:00:00Z").isDate());
    EXPECT_FALSE(Value::date("2024-05-01T10:00:00Z").isString());
    EXPECT_TRUE(Value(3u).isInteger());
    EXPECT_TRUE(Value(3.0f).isReal());
}

TEST(Value, CopiesAreDeepAndMovesLeaveNull) {
    Value original(
        ValueMap{{"list", Value(ValueVector{Value("a"), Value::data({7}), Value(ValueMap{{"x", Value(1)}})})}});
    // A second copy made before the move is the yardstick for the checks below. The nested list,
    // bytes and map mean that a copy sharing its inner parts could show up when another value is
    // overwritten.
    const Value snapshot = original;

    Value copy = original;
    Value moved = std::move(original);
    EXPECT_TRUE(original.isNull()); // NOLINT(bugprone-use-after-move): a moved-from value is null
    EXPECT_EQ(copy, snapshot);
    EXPECT_EQ(moved, snapshot);

    moved = Value("replaced");
    EXPECT_EQ(copy, snapshot);
    // The reference names the same object, so the next line assigns the value to itself, which
    // must not free the contents before they are copied.
    const Value& same = copy;
    copy = same;
    EXPECT_EQ(copy, snapshot);
    copy = moved;
    EXPECT_EQ(copy.asString(), "replaced");
    moved = std::move(copy);
    EXPECT_EQ(moved.asString(), "replaced");
}

TEST(Value, EqualityComparesTypeAndContents) {
    EXPECT_EQ(Value(1), Value(1));
    // An integer and a real differ even where their numbers agree. The same holds for a bool and
    // an integer, and for a string and a date with the same text.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(true), Value(1));
    EXPECT_NE(Value("2024"), Value::date("2024"));
    EXPECT_EQ(Value(ValueMap{{"a", Value(1)}}), Value(ValueMap{{"a", Value(1)}}));
    EXPECT_NE(Value(ValueMap{{"a", Value(1)}}), Value(ValueMap{{"a", Value(2)}}));
    EXPECT_NE(Value(ValueVector{Value(1)}), Value(ValueVector{Value(1), Value(1)}));
}

} // namespace
