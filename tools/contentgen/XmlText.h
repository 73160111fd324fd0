// Text written into the property-list files the generator makes (particles, languages).
#pragma once

#include <string>

namespace contentgen {

// Escapes what XML character data cannot hold as it is.
inline std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace contentgen
