/*
 * Holds one value of a changing type and converts between types on request. Scalars are stored
 * inline, while text, bytes, arrays and dictionaries live on the heap and are owned by the value;
 * the type tag decides which member may be read and what is deleted. Copies are deep, and moves
 * hand over the storage and leave the source null. The conversions do not fail: text is read by
 * its leading number, results out of range are clamped or become infinite, and types that do not
 * convert give zero, false or an empty result.
 */
#include "engine/data/Value.h"

#include "engine/base/NumberText.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <limits>
#include <system_error>

namespace engine {
namespace {

// Also skips one plus sign, which fromChars() would refuse.
const char* skipSpace(const char* begin, const char* end) {
    while (begin != end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    if (begin != end && *begin == '+') ++begin;
    return begin;
}

// Reads the number at the start and ignores what follows, so "12px" gives 12 and "px" gives 0.
// "1e400" gives infinity and "-1e400" minus infinity.
double parseLeadingReal(const std::string& text) {
    const char* end = text.data() + text.size();
    const char* begin = skipSpace(text.data(), end);
    double number = 0.0;
    auto result = fromChars(begin, end, number);
    if (result.ec == std::errc::result_out_of_range) {
        // fromChars leaves the number unset both for overflow and for underflow.
        const char* exponent = std::find_if(begin, result.ptr, [](char c) { return c == 'e' || c == 'E'; });
        const bool tiny = exponent != result.ptr && exponent + 1 != result.ptr && exponent[1] == '-';
        const double magnitude = tiny ? 0.0 : HUGE_VAL;
        return *begin == '-' ? -magnitude : magnitude;
    }
    return result.ec == std::errc() ? number : 0.0;
}

// Casting a double that does not fit is undefined behaviour, so the range is checked first. The
// cast itself drops the fraction: -2.7 becomes -2.
std::int64_t clampToInt64(double number) {
    if (std::isnan(number)) return 0;
    // 2^63 is exact as a double; anything at or beyond it does not fit.
    if (number >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (number <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(number);
}

// The text is tried as an integer first, because a double would lose digits above 2^53:
// 9007199254740993 stays exact. "1e3" stops at the "e" and is read again as a real, giving 1000. A
// number too long for 64 bits also takes that way and is clamped.
std::int64_t parseLeadingInteger(const std::string& text) {
    const char* end = text.data() + text.size();
    const char* begin = skipSpace(text.data(), end);
    std::int64_t number = 0;
    auto result = fromChars(begin, end, number);
    const bool fractionFollows = result.ptr != end && (*result.ptr == '.' || *result.ptr == 'e' || *result.ptr == 'E');
    if (result.ec == std::errc() && !fractionFollows) return number;
    return clampToInt64(parseLeadingReal(text));
}

// `word` must be in lower case. Both must end together, so "yesterday" does not match "yes".
bool equalsIgnoringCase(const std::string& text, const char* word) {
    size_t i = 0;
    for (; i < text.size() && word[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return i == text.size() && !word[i];
}

template <class Number>
std::string formatNumber(Number number) {
    // Enough for the longest results: 20 characters for a 64-bit integer and 24 for a double.
    char buffer[32];
    auto result = toChars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

} // namespace

// A null pointer makes a Null value, not an empty string.
Value::Value(const char* value) : _type(value ? Type::String : Type::Null) {
    if (value) {
        _string = new std::string(value);
    } else {
        _scalar.integer = 0;
    }
}

Value::Value(std::string value) : _type(Type::String) { _string = new std::string(std::move(value)); }

Value::Value(ValueVector value) : _type(Type::Array) { _vector = new ValueVector(std::move(value)); }

Value::Value(ValueMap value) : _type(Type::Dictionary) { _map = new ValueMap(std::move(value)); }

Value Value::data(ValueBytes bytes) {
    Value value;
    // The type is set after the allocation, so if that throws, the value is still Null and its
    // destructor deletes nothing.
    value._bytes = new ValueBytes(std::move(bytes));
    value._type = Type::Data;
    return value;
}

Value Value::date(std::string iso8601) {
    // Dates are stored like strings, in the same member; only the tag differs.
    Value value(std::move(iso8601));
    value._type = Type::Date;
    return value;
}

Value::Value(const Value& other) : _type(Type::Null) { copyFrom(other); }

// Only the scalar and the tag are copied, which relies on the owning pointers sharing the scalar's
// storage. The source must become Null, or both destructors would delete the same object.
Value::Value(Value&& other) noexcept : _scalar(other._scalar), _type(other._type) { other._type = Type::Null; }

Value& Value::operator=(const Value& other) {
    // The copy is finished before the old contents are destroyed, so a failed allocation changes
    // nothing, and `other` may even be an element inside this value.
    if (this != &other) *this = Value(other);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        destroy();
        _scalar = other._scalar;
        _type = other._type;
        other._type = Type::Null;
    }
    return *this;
}

Value::~Value() { destroy(); }

void Value::destroy() noexcept {
    switch (_type) {
    case Type::String:
    case Type::Date: delete _string; break;
    case Type::Data: delete _bytes; break;
    case Type::Array: delete _vector; break;
    case Type::Dictionary: delete _map; break;
    default: break;
    }
    // With the tag reset, a second call deletes nothing.
    _type = Type::Null;
}

// Overwrites the storage without freeing it, so this value must own nothing when called. The tag
// is set last, so a throwing allocation leaves it unchanged.
void Value::copyFrom(const Value& other) {
    switch (other._type) {
    case Type::String:
    case Type::Date: _string = new std::string(*other._string); break;
    case Type::Data: _bytes = new ValueBytes(*other._bytes); break;
    case Type::Array: _vector = new ValueVector(*other._vector); break;
    case Type::Dictionary: _map = new ValueMap(*other._map); break;
    default: _scalar = other._scalar; break;
    }
    _type = other._type;
}

bool Value::asBool() const {
    switch (_type) {
    case Type::Bool: return _scalar.boolean;
    case Type::Integer: return _scalar.integer != 0;
    case Type::Real: return _scalar.real != 0.0;
    case Type::String:
        // Other words, such as "no" or "false", have no leading number and so come out false.
        if (equalsIgnoringCase(*_string, "true") || equalsIgnoringCase(*_string, "yes")) return true;
        return parseLeadingReal(*_string) != 0.0;
    default: return false;
    }
}

std::int64_t Value::asInt64() const {
    switch (_type) {
    case Type::Bool: return _scalar.boolean ? 1 : 0;
    case Type::Integer: return _scalar.integer;
    case Type::Real: return clampToInt64(_scalar.real);
    case Type::String: return parseLeadingInteger(*_string);
    default: return 0;
    }
}

int Value::asInt() const {
    const std::int64_t number = asInt64();
    // Clamped, not wrapped: with a 32-bit int, 3000000000 becomes 2147483647.
    if (number < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (number > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(number);
}

double Value::asDouble() const {
    switch (_type) {
    case Type::Bool: return _scalar.boolean ? 1.0 : 0.0;
    case Type::Integer: return static_cast<double>(_scalar.integer);
    case Type::Real: return _scalar.real;
    case Type::String: return parseLeadingReal(*_string);
    default: return 0.0;
    }
}

float Value::asFloat() const {
    const double number = asDouble();
    // Converting a double beyond the float range is undefined, so 1e39 is turned into infinity by
    // hand. NaN fails both tests and passes through.
    if (number > FLT_MAX) return HUGE_VALF;
    if (number < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(number);
}

std::string Value::asString() const {
    switch (_type) {
    case Type::Bool: return _scalar.boolean ? "true" : "false";
    case Type::Integer: return formatNumber(_scalar.integer);
    // A whole real loses its fraction in text: 1.0 becomes "1".
    case Type::Real: return formatNumber(_scalar.real);
    case Type::String:
    case Type::Date: return *_string;
    default: return std::string();
    }
}

const ValueVector& Value::asVector() const {
    // Shared by all values of another type, so a reference can be returned without a null case. A
    // reference to real contents lasts only until this value is changed or destroyed.
    static const ValueVector empty;
    return _type == Type::Array ? *_vector : empty;
}

const ValueMap& Value::asMap() const {
    static const ValueMap empty;
    return _type == Type::Dictionary ? *_map : empty;
}

const ValueBytes& Value::asData() const {
    static const ValueBytes empty;
    return _type == Type::Data ? *_bytes : empty;
}

bool Value::operator==(const Value& other) const {
    // Types are not converted for the comparison: integer 1 differs from real 1.0, and a date from
    // a string with the same text.
    if (_type != other._type) return false;
    switch (_type) {
    case Type::Null: return true;
    case Type::Bool: return _scalar.boolean == other._scalar.boolean;
    case Type::Integer: return _scalar.integer == other._scalar.integer;
    case Type::Real: return _scalar.real == other._scalar.real;
    case Type::String:
    case Type::Date: return *_string == *other._string;
    case Type::Data: return *_bytes == *other._bytes;
    case Type::Array: return *_vector == *other._vector;
    case Type::Dictionary: return *_map == *other._map;
    }
    return false;
}

} // namespace engine
