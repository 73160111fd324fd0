#include "engine/ui/Utf8.h"

namespace engine {
namespace utf8 {
namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

size_t declaredLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC0 && lead < 0xE0) return 2;
    if (lead >= 0xE0 && lead < 0xF0) return 3;
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    return 1; // a stray continuation byte or an invalid lead stands alone
}

} // namespace

size_t characterLength(const std::string& text, size_t offset) {
    if (offset >= text.size()) return 0;
    const size_t declared = declaredLength(static_cast<unsigned char>(text[offset]));
    // A sequence cut short ends at the first byte that cannot continue it, so one bad byte
    // never swallows the characters after it.
    size_t n = 1;
    while (n < declared && offset + n < text.size() && isContinuation(static_cast<unsigned char>(text[offset + n])))
        ++n;
    return n;
}

size_t length(const std::string& text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += characterLength(text, i)) ++count;
    return count;
}

std::string prefix(const std::string& text, size_t count) {
    size_t end = 0;
    for (size_t i = 0; i < count && end < text.size(); ++i) end += characterLength(text, end);
    return text.substr(0, end);
}

std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> result;
    for (size_t i = 0; i < text.size();) {
        const size_t n = characterLength(text, i);
        result.push_back(text.substr(i, n));
        i += n;
    }
    return result;
}

std::u32string codePoints(const std::string& text) {
    std::u32string result;
    for (size_t i = 0; i < text.size();) {
        const size_t n = characterLength(text, i);
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t c = 0xFFFD;
        if (n == 1 && lead < 0x80) {
            c = lead;
        } else if (n > 1 && n == declaredLength(lead)) {
            c = lead & (0xFF >> (n + 1));
            for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            // Overlong forms, surrogates and values past Unicode are not characters.
            static const char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
            if (c < least[n] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
        }
        result.push_back(c);
        i += n;
    }
    return result;
}

} // namespace utf8
} // namespace engine
