// An engine value: null, bool, integer, real, string, bytes, date, array or dictionary, as read
// from property lists. Sixteen bytes: scalars live inline, strings and containers on the heap,
// so moving is a pointer swap.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueBytes = std::vector<unsigned char>;

class Value {
public:
    enum class Type : std::uint8_t { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary };

    Value() noexcept : _type(Type::Null) { _scalar.integer = 0; }
    Value(bool value) noexcept : _type(Type::Bool) { _scalar.boolean = value; }
    template <class Integer, std::enable_if_t<std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>, int> = 0>
    Value(Integer value) noexcept : _type(Type::Integer) {
        _scalar.integer = static_cast<std::int64_t>(value);
    }
    Value(float value) noexcept : _type(Type::Real) { _scalar.real = value; }
    Value(double value) noexcept : _type(Type::Real) { _scalar.real = value; }
    Value(const char* value); // a null pointer gives a null value
    Value(std::string value);
    Value(ValueVector value);
    Value(ValueMap value);
    static Value data(ValueBytes bytes);
    // An ISO 8601 date and time, kept as written.
    static Value date(std::string iso8601);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::Null; }
    bool isBool() const { return _type == Type::Bool; }
    bool isInteger() const { return _type == Type::Integer; }
    bool isReal() const { return _type == Type::Real; }
    bool isNumber() const { return _type == Type::Integer || _type == Type::Real; }
    bool isString() const { return _type == Type::String; }
    bool isData() const { return _type == Type::Data; }
    bool isDate() const { return _type == Type::Date; }
    bool isVector() const { return _type == Type::Array; }
    bool isMap() const { return _type == Type::Dictionary; }

    // Conversions never fail. Numbers read from strings take the leading number ("12px" is 12);
    // a string is true when it is "true" or "yes" (any case) or a nonzero number. Reals are
    // truncated toward zero and clamped to the integer range. Data, dates and containers read
    // as false, zero and "" except that a date reads as its string.
    bool asBool() const;
    int asInt() const;
    std::int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;

    // The held container or bytes; a shared empty one for any other type.
    const ValueVector& asVector() const;
    const ValueMap& asMap() const;
    const ValueBytes& asData() const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

private:
    void destroy() noexcept;
    void copyFrom(const Value& other);

    union Scalar {
        bool boolean;
        std::int64_t integer;
        double real;
    };
    union {
        Scalar _scalar;
        std::string* _string; // String and Date
        ValueBytes* _bytes;
        ValueVector* _vector;
        ValueMap* _map;
    };
    Type _type;
};

} // namespace engine
