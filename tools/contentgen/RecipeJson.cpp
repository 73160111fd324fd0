/*
 * Reads values out of a parsed rapidjson document, checking type and range at each step and
 * throwing RecipeError at the first mismatch. The text goes through parseRecipe first; a Field
 * then wraps the root, and operator[] and elements hand out further Fields whose paths grow by
 * ".name" or "[i]". The readers convert the value at the end of such a path, and fail puts that
 * path before the message. A Field holds only a pointer into the document, so the document must
 * outlive it unchanged.
 */
#include "RecipeJson.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

// std::to_string writes six decimals, so 0.05 arrives as "0.050000" and leaves as "0.05"; for
// 20000 the trimming stops at the point, which then goes too.
std::string format(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string describe(const rapidjson::Value& value) {
    if (value.IsNull()) return "null";
    if (value.IsBool()) return "a boolean";
    if (value.IsNumber()) return "a number";
    if (value.IsString()) return "a string";
    if (value.IsArray()) return "an array";
    return "an object";
}

} // namespace

// False for a value that is no object, so numberOr and its siblings give their fallback there
// instead of failing; allowOnly is what catches the wrong type. A member set to null counts as
// present.
bool Field::has(const char* name) const { return _value->IsObject() && _value->HasMember(name); }

Field Field::operator[](const char* name) const {
    if (!_value->IsObject()) fail("expected an object, found " + describe(*_value));
    auto member = _value->FindMember(name);
    if (member == _value->MemberEnd()) fail(std::string("missing \"") + name + "\"");
    // Top-level members get no leading dot: "voices", then "voices[0].notes".
    return Field(member->value, _path.empty() ? name : _path + "." + name);
}

void Field::allowOnly(std::initializer_list<const char*> allowed) const {
    allowOnly(std::vector<std::string>(allowed.begin(), allowed.end()));
}

void Field::allowOnly(const std::vector<std::string>& allowed) const {
    if (!_value->IsObject()) fail("expected an object, found " + describe(*_value));
    for (auto member = _value->MemberBegin(); member != _value->MemberEnd(); ++member) {
        const std::string name(member->name.GetString(), member->name.GetStringLength());
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) fail("unknown member \"" + name + "\"");
    }
}

double Field::number(double min, double max) const {
    if (!_value->IsNumber()) fail("expected a number, found " + describe(*_value));
    const double value = _value->GetDouble();
    // NaN is false in both comparisons, so it needs the finite test.
    if (!std::isfinite(value) || value < min || value > max)
        fail("number " + format(value) + " out of range " + format(min) + " … " + format(max));
    return value;
}

int Field::integer(int min, int max) const {
    // Also refuses 3.0, which rapidjson stores as a double, and whole numbers beyond 32 bits.
    if (!_value->IsInt()) fail("expected an integer, found " + describe(*_value));
    const int value = _value->GetInt();
    if (value < min || value > max)
        fail("integer " + std::to_string(value) + " out of range " + std::to_string(min) + " … " + std::to_string(max));
    return value;
}

bool Field::boolean() const {
    if (!_value->IsBool()) fail("expected a boolean, found " + describe(*_value));
    return _value->GetBool();
}

std::string Field::string() const {
    if (!_value->IsString()) fail("expected a string, found " + describe(*_value));
    return std::string(_value->GetString(), _value->GetStringLength());
}

std::vector<Field> Field::elements(size_t minCount, size_t maxCount) const {
    if (!_value->IsArray()) fail("expected an array, found " + describe(*_value));
    const size_t count = _value->Size();
    // Equal bounds print as one number: "expected 2 elements".
    if (count < minCount || count > maxCount)
        fail("expected " + std::to_string(minCount) + (minCount == maxCount ? "" : " … " + std::to_string(maxCount)) +
             " elements, found " + std::to_string(count));
    std::vector<Field> result;
    result.reserve(count);
    for (rapidjson::SizeType i = 0; i < count; ++i)
        result.emplace_back((*_value)[i], _path + "[" + std::to_string(i) + "]");
    return result;
}

std::array<double, 2> Field::pair(double min, double max) const {
    const std::vector<Field> both = elements(2, 2);
    return {both[0].number(min, max), both[1].number(min, max)};
}

std::array<double, 2> Field::numberOrPair(double min, double max) const {
    if (_value->IsNumber()) {
        const double value = number(min, max);
        return {value, value};
    }
    // Anything but a number ends up here, so a string is reported as not being an array.
    return pair(min, max);
}

double Field::numberOr(const char* name, double fallback, double min, double max) const {
    // The fallback is returned without a range check.
    return has(name) ? (*this)[name].number(min, max) : fallback;
}

bool Field::booleanOr(const char* name, bool fallback) const { return has(name) ? (*this)[name].boolean() : fallback; }

std::string Field::stringOr(const char* name, const std::string& fallback) const {
    return has(name) ? (*this)[name].string() : fallback;
}

void Field::fail(const std::string& why) const { throw RecipeError((_path.empty() ? "top" : _path) + ": " + why); }

void parseRecipe(const std::string& text, rapidjson::Document& document) {
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError())
        throw RecipeError("not JSON at offset " + std::to_string(document.GetErrorOffset()) + ": " +
                          rapidjson::GetParseError_En(document.GetParseError()));
}

} // namespace contentgen
