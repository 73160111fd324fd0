// Strict reading of recipe documents: every value is reached through a Field that knows its path
// ("shapes[2].fill.stops[0]"), so a complaint about a malformed recipe names the exact spot.
// Recipes are written by hand, so unknown members are errors rather than silently ignored.
#pragma once

#include "engine/base/RapidJson.h"

#include <array>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace contentgen {

// A recipe that cannot be used; the message starts with the path of the offending field.
class RecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Field {
public:
    // Numbers larger than this are refused everywhere: they are typing mistakes, and they keep
    // the arithmetic of the drawing and the synthesis finite.
    static constexpr double MAX_MAGNITUDE = 1e6;

    Field(const rapidjson::Value& value, std::string path) : _value(&value), _path(std::move(path)) {}

    const std::string& path() const { return _path; }
    const rapidjson::Value& raw() const { return *_value; }

    bool isObject() const { return _value->IsObject(); }
    bool isArray() const { return _value->IsArray(); }
    bool isString() const { return _value->IsString(); }
    bool isNumber() const { return _value->IsNumber(); }

    bool has(const char* name) const;
    // The member; a missing one is an error.
    Field operator[](const char* name) const;
    // Rejects members other than `allowed`; also requires this to be an object.
    void allowOnly(std::initializer_list<const char*> allowed) const;
    void allowOnly(const std::vector<std::string>& allowed) const;

    double number(double min = -MAX_MAGNITUDE, double max = MAX_MAGNITUDE) const;
    int integer(int min, int max) const;
    bool boolean() const;
    std::string string() const;
    // Elements of an array of `minCount` to `maxCount` values.
    std::vector<Field> elements(size_t minCount = 0, size_t maxCount = 100000) const;
    // [x, y]
    std::array<double, 2> pair(double min = -MAX_MAGNITUDE, double max = MAX_MAGNITUDE) const;
    // A number or [x, y]; a number stands for both.
    std::array<double, 2> numberOrPair(double min = -MAX_MAGNITUDE, double max = MAX_MAGNITUDE) const;

    // The optional member or `fallback` when it is absent.
    double numberOr(const char* name, double fallback, double min = -MAX_MAGNITUDE, double max = MAX_MAGNITUDE) const;
    bool booleanOr(const char* name, bool fallback) const;
    std::string stringOr(const char* name, const std::string& fallback) const;

    [[noreturn]] void fail(const std::string& why) const;

private:
    const rapidjson::Value* _value;
    std::string _path;
};

// Parses a whole recipe; a syntax error becomes a RecipeError with its offset.
void parseRecipe(const std::string& text, rapidjson::Document& document);

} // namespace contentgen
