/*
 * Converts floating-point numbers to and from text, either through the standard library or through
 * a hand-written fallback chosen at compile time. The fallback's parser scans the grammar itself
 * to find where the number ends, then leaves the rounding to strtod or strtof. Its formatter looks
 * for the fewest digits that survive a round trip through those same functions, lays them out in
 * both notations and keeps the shorter. The fallback is compiled in either case and is reachable
 * through number_text.
 */
#include "engine/base/NumberText.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace engine {
namespace number_text {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether [at, end) starts with `word`, in any case.
bool startsWithWord(const char* at, const char* end, const char* word) {
    // Only the text is lowered, so `word` must be given in lower case. The end is tested before
    // the character is read, as the range is not terminated.
    for (; *word; ++word, ++at) {
        if (at == end || std::tolower(static_cast<unsigned char>(*at)) != *word) return false;
    }
    return true;
}

// The unnamed last argument only selects the overload. Floats need strtof, because rounding to
// double first and then to float can give a different number.
double readReal(const char* text, char** stop, double) { return std::strtod(text, stop); }
float readReal(const char* text, char** stop, float) { return std::strtof(text, stop); }

template <class Real>
std::from_chars_result parseReal(const char* begin, const char* end, Real& out) {
    const char* at = begin;
    const bool negative = at != end && *at == '-';
    if (negative) ++at;
    if (startsWithWord(at, end, "inf")) {
        // The longer word is tried so that all of "infinity" is consumed; "info" still matches as
        // "inf" and stops before the "o".
        at += startsWithWord(at, end, "infinity") ? 8 : 3;
        out = negative ? -std::numeric_limits<Real>::infinity() : std::numeric_limits<Real>::infinity();
        return {at, std::errc()};
    }
    if (startsWithWord(at, end, "nan")) {
        at += 3;
        // A suffix such as "(123)" is consumed only when it is closed; otherwise parsing ends
        // right after "nan".
        if (at != end && *at == '(') {
            const char* close = at + 1;
            while (close != end && (std::isalnum(static_cast<unsigned char>(*close)) || *close == '_')) ++close;
            if (close != end && *close == ')') at = close + 1;
        }
        out = negative ? -std::numeric_limits<Real>::quiet_NaN() : std::numeric_limits<Real>::quiet_NaN();
        return {at, std::errc()};
    }
    // `nonZero` records whether a digit other than 0 was seen, which later tells a true zero such
    // as "0.00" from a number that underflowed to zero.
    bool anyDigit = false;
    bool nonZero = false;
    for (; at != end && isDigit(*at); ++at) anyDigit = true, nonZero |= *at != '0';
    if (at != end && *at == '.') {
        for (++at; at != end && isDigit(*at); ++at) anyDigit = true, nonZero |= *at != '0';
    }
    // A lone "-" or "." ends here, with the pointer back at the start to show that nothing was
    // consumed.
    if (!anyDigit) return {begin, std::errc::invalid_argument};
    if (at != end && (*at == 'e' || *at == 'E')) {
        // The exponent counts only if it has a digit. For "1e+" the number is 1 and the returned
        // pointer stays on the "e".
        const char* digits = at + 1;
        if (digits != end && (*digits == '+' || *digits == '-')) ++digits;
        if (digits != end && isDigit(*digits)) {
            while (digits != end && isDigit(*digits)) ++digits;
            at = digits;
        }
    }
    // strtod reads the locale's decimal point, and needs a terminated copy anyway.
    std::string text(begin, at);
    const char point = *std::localeconv()->decimal_point;
    if (point != '.') {
        for (char& c : text) {
            if (c == '.') c = point;
        }
    }
    const Real value = readReal(text.c_str(), nullptr, Real());
    // "1e400" reads as infinity and "1e-400" as zero with `nonZero` set. Both leave `out` alone
    // but still return the end of the number, which callers can use to look at its text.
    if (std::isinf(value) || (value == 0 && nonZero)) return {at, std::errc::result_out_of_range};
    out = value;
    return {at, std::errc()};
}

// A positive finite number as significant digits and the power of ten of the first one.
struct Decimal {
    // 1234.5 is held as digits 12345, count 5 and exponent 3, that is 1.2345 times 10^3.
    std::uint64_t digits = 0;
    int count = 0;
    int exponent = 0;
};

std::uint64_t powerOfTen(int n) {
    std::uint64_t power = 1;
    while (n-- > 0) power *= 10;
    return power;
}

template <class Real>
bool readsBack(const Decimal& decimal, Real value) {
    // An integer and an exponent, so that no decimal point of the locale's comes in.
    char text[48];
    // The exponent is shifted because the digits are written as a whole number: 12345 with count 5
    // and exponent 3 becomes "12345e-1".
    std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(decimal.digits),
                  decimal.exponent - decimal.count + 1);
    return readReal(text, nullptr, Real()) == value;
}

// The correctly rounded decimal of each length in turn, from one digit up; where the nearest
// one of a length misses, one of its neighbours may still read back (the numbers just above
// a power of two have a narrower gap below than above).
template <class Real>
Decimal shortest(Real value) {
    Decimal best;
    // max_digits10 digits (17 for double, 9 for float) are enough to tell any two values apart, so
    // the search is bounded.
    for (int count = 1; count <= std::numeric_limits<Real>::max_digits10; ++count) {
        char text[48];
        std::snprintf(text, sizeof text, "%.*e", count - 1, static_cast<double>(value));
        Decimal rounded;
        const char* at = text;
        // Only digits are gathered, so whatever decimal point the locale prints is skipped.
        for (; *at && *at != 'e'; ++at) {
            if (isDigit(*at)) rounded.digits = rounded.digits * 10 + static_cast<std::uint64_t>(*at - '0');
        }
        rounded.count = count;
        rounded.exponent = std::atoi(at + 1);
        if (readsBack(rounded, value)) {
            best = rounded;
            break;
        }
        Decimal below = rounded, above = rounded;
        --below.digits;
        // Stepping down past a power of ten would lose a digit, so 100 becomes 999 with the
        // exponent one lower, not 99.
        if (below.digits < powerOfTen(count - 1)) below.digits = below.digits * 10 + 9, --below.exponent;
        ++above.digits;
        // Stepping up from 999 gives 1000, which is stored as 100 with the exponent one higher to
        // keep the count.
        if (above.digits == powerOfTen(count)) above.digits /= 10, ++above.exponent;
        if (readsBack(below, value)) {
            best = below;
            break;
        }
        if (readsBack(above, value)) {
            best = above;
            break;
        }
        best = rounded;
    }
    while (best.count > 1 && best.digits % 10 == 0) best.digits /= 10, --best.count;
    return best;
}

std::to_chars_result put(char* begin, char* end, const std::string& text) {
    // Nothing is written when the text does not fit, so the buffer never holds part of a number.
    if (static_cast<size_t>(end - begin) < text.size()) return {end, std::errc::value_too_large};
    // Like the standard's, the text is not terminated.
    return {std::copy(text.begin(), text.end(), begin), std::errc()};
}

template <class Real>
std::to_chars_result formatReal(char* begin, char* end, Real value) {
    // signbit() also catches negative zero, which a comparison with 0 would miss; it is written as
    // "-0".
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return put(begin, end, sign + "nan");
    if (std::isinf(value)) return put(begin, end, sign + "inf");
    if (value == 0) return put(begin, end, sign + "0");
    const Decimal decimal = shortest(std::fabs(value));
    const std::string digits = std::to_string(decimal.digits);
    const int count = decimal.count, exponent = decimal.exponent;

    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    scientific += exponent < 0 ? "e-" : "e+";
    // The exponent has at least two digits, as in printf: "1e+05".
    if (magnitude < 10) scientific += "0";
    scientific += std::to_string(magnitude);

    std::string fixed;
    if (exponent < 0) {
        // For 0.001 the exponent is -3, so two zeros go between the point and the digit.
        fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 > count) {
        // A whole number too long for its shortest digits is written out exactly, as the
        // standard library does, rather than padded with zeros.
        char whole[320];
        // 2^70 has 17 shortest digits but 22 whole ones, so it is written as
        // 1180591620717411303424. The buffer is large enough for the largest double, which has 309
        // digits.
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
        fixed = whole;
    } else if (exponent + 1 == count) {
        fixed = digits;
    } else {
        // 1234.5 has exponent 3, so four digits go before the point.
        const size_t whole = static_cast<size_t>(exponent) + 1;
        fixed = digits.substr(0, whole) + "." + digits.substr(whole);
    }
    // 100000 becomes "1e+05", one character shorter; 0.001 ties with "1e-03" and stays fixed.
    return put(begin, end, sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

} // namespace

std::from_chars_result parse(const char* begin, const char* end, double& out) { return parseReal(begin, end, out); }
std::from_chars_result parse(const char* begin, const char* end, float& out) { return parseReal(begin, end, out); }
std::to_chars_result format(char* begin, char* end, double value) { return formatReal(begin, end, value); }
std::to_chars_result format(char* begin, char* end, float value) { return formatReal(begin, end, value); }

} // namespace number_text

#if defined(__cpp_lib_to_chars)
// The standard library defines this macro once it has the floating-point forms, so they are used
// directly here.
std::from_chars_result fromChars(const char* begin, const char* end, double& out) {
    return std::from_chars(begin, end, out);
}
std::from_chars_result fromChars(const char* begin, const char* end, float& out) {
    return std::from_chars(begin, end, out);
}
std::to_chars_result toChars(char* begin, char* end, double value) { return std::to_chars(begin, end, value); }
std::to_chars_result toChars(char* begin, char* end, float value) { return std::to_chars(begin, end, value); }
#else
std::from_chars_result fromChars(const char* begin, const char* end, double& out) {
    return number_text::parse(begin, end, out);
}
std::from_chars_result fromChars(const char* begin, const char* end, float& out) {
    return number_text::parse(begin, end, out);
}
std::to_chars_result toChars(char* begin, char* end, double value) { return number_text::format(begin, end, value); }
std::to_chars_result toChars(char* begin, char* end, float value) { return number_text::format(begin, end, value); }
#endif

} // namespace engine
