#include "desktop/BoundedInput.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace desktop {

FileText readBoundedFile(const std::string& path, size_t maxBytes) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return {std::nullopt, path + " is a folder"};
    std::ifstream file(path, std::ios::binary);
    if (!file) return {std::nullopt, "cannot read " + path};
    // Read in pieces rather than by the size the file claims: a pipe or a device has none.
    std::string text;
    char piece[64 * 1024];
    while (file) {
        file.read(piece, sizeof piece);
        text.append(piece, size_t(file.gcount()));
        if (text.size() > maxBytes)
            return {std::nullopt, path + " is larger than " + std::to_string(maxBytes) + " bytes"};
    }
    if (file.bad()) return {std::nullopt, "cannot read " + path};
    return {std::move(text), ""};
}

namespace {

// The deepest nesting of arrays and objects, brackets inside strings not counted. For valid
// JSON this is the depth the parser would build; for anything else the parser refuses it anyway.
int nestingDepth(const std::string& text, int stopAbove) {
    int depth = 0;
    int deepest = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size() && deepest <= stopAbove; ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

std::string parseBoundedJson(const std::string& text, rapidjson::Document& document) {
    if (text.find('\0') != std::string::npos) return "holds a NUL byte";
    if (nestingDepth(text, MAX_JSON_DEPTH) > MAX_JSON_DEPTH)
        return "nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
    // Iterative: the parser's own stack is on the heap.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError())
        return std::string(rapidjson::GetParseError_En(document.GetParseError())) + " at byte " +
            std::to_string(document.GetErrorOffset());
    return "";
}

} // namespace desktop
