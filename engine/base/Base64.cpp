/*
 * Turns Base64 text into bytes, skipping white space and accepting both padded and unpadded input.
 * Digits are collected six bits at a time and a byte is written once eight are there. On failure
 * the output is left empty, not partly filled.
 */
#include "engine/base/Base64.h"

namespace engine {
namespace {

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool decode(const std::string& text, std::vector<uint8_t>& out) {
    unsigned bits = 0;
    int bitCount = 0;
    size_t digits = 0;
    size_t padding = 0;
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int digit = base64Digit(c);
        // Once padding has begun, only more padding or white space may follow.
        if (digit < 0 || padding > 0) return false;
        ++digits;
        // Bytes already written move up and out of the unsigned value; only the lowest bitCount
        // bits still matter.
        bits = (bits << 6) | static_cast<unsigned>(digit);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(static_cast<uint8_t>((bits >> bitCount) & 0xff));
        }
    }
    // A lone sixth of a byte cannot be valid.
    if (digits % 4 == 1) return false;
    // "TQ" and "TQ==" both give the byte 0x4D, while "TQ=" fails because 2 + 1 is not a multiple
    // of 4.
    return padding == 0 || (padding <= 2 && (digits + padding) % 4 == 0);
}

} // namespace

bool decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    if (decode(text, out)) return true;
    out.clear();
    return false;
}

} // namespace engine
