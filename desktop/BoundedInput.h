// What the runner reads from outside (scripts, the settings file, expected values, its own
// state report) is read with bounds: whole files up to a size, JSON up to a depth. A bad input
// is refused with a reason; none can exhaust the memory or the stack.
#pragma once

#include "engine/base/RapidJson.h"

#include <cstddef>
#include <optional>
#include <string>

namespace desktop {

struct FileText {
    std::optional<std::string> text;
    // Why the file was refused; empty when it was read.
    std::string error;
};

// The whole of a file, a pipe or a device, when it holds at most `maxBytes`.
FileText readBoundedFile(const std::string& path, size_t maxBytes);

// Deeper nesting than any state, setting or expected value has.
constexpr int MAX_JSON_DEPTH = 64;

// Parses all of `text` into `document`, refusing NUL bytes and nesting deeper than
// MAX_JSON_DEPTH; returns what is wrong, or "" when `document` holds the value.
std::string parseBoundedJson(const std::string& text, rapidjson::Document& document);

} // namespace desktop
