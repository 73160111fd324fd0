// Numbers to and from text exactly, in the C locale, as std::to_chars and std::from_chars do:
// the shortest text that reads back as the same number, and the nearest number to a text. Some
// standard libraries (the web build's) have no floating-point forms of either, so those
// come from an exact fallback there.
#pragma once

#include <charconv>
#include <type_traits>

namespace engine {

// As std::from_chars in its general format: an optional '-', then decimal digits with an
// optional fraction and exponent, or "inf", "infinity" or "nan" in any case; no leading
// whitespace or '+'. A number too large or too small for the type is result_out_of_range and
// leaves `out` as it was.
std::from_chars_result fromChars(const char* begin, const char* end, double& out);
std::from_chars_result fromChars(const char* begin, const char* end, float& out);
// As std::to_chars without a format: the fewest digits that read back as `value`, in fixed or
// scientific notation, whichever is shorter (fixed on a tie).
std::to_chars_result toChars(char* begin, char* end, double value);
std::to_chars_result toChars(char* begin, char* end, float value);

template <class Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
std::from_chars_result fromChars(const char* begin, const char* end, Integer& out) {
    return std::from_chars(begin, end, out);
}
template <class Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
std::to_chars_result toChars(char* begin, char* end, Integer value) {
    return std::to_chars(begin, end, value);
}

namespace number_text {
// The fallback itself, built on every platform so that it is tested against the standard
// library wherever that has the real thing.
std::from_chars_result parse(const char* begin, const char* end, double& out);
std::from_chars_result parse(const char* begin, const char* end, float& out);
std::to_chars_result format(char* begin, char* end, double value);
std::to_chars_result format(char* begin, char* end, float value);
} // namespace number_text

} // namespace engine
