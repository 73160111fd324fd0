#include "desktop/Script.h"

#include "engine/base/RapidJson.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>

namespace desktop {

std::string NodeTarget::text() const { return tag ? name + ":" + std::to_string(*tag) : name; }

namespace {

using Kind = ScriptCommand::Kind;

// A line's words, up to a "#" outside a quoted JSON string; `rest` keeps, for each word, the
// line from that word on (an expected value is the rest of its line).
struct Words {
    std::vector<std::string> words;
    std::vector<std::string> rest;
};

Words splitLine(const std::string& line) {
    std::string text;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (!quoted && c == '#') break;
        if (c == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
        text += c;
    }
    Words result;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    size_t at = 0;
    while (true) {
        while (at < text.size() && blank(text[at])) ++at;
        if (at >= text.size()) break;
        size_t end = at;
        while (end < text.size() && !blank(text[end])) ++end;
        result.words.push_back(text.substr(at, end - at));
        size_t last = text.size();
        while (last > at && blank(text[last - 1])) --last;
        result.rest.push_back(text.substr(at, last - at));
        at = end;
    }
    return result;
}

std::optional<float> number(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value)) return std::nullopt;
    return float(value);
}

std::optional<NodeTarget> nodeTarget(const std::string& text) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) return NodeTarget{text, std::nullopt};
    errno = 0;
    char* end = nullptr;
    const std::string tagText = text.substr(colon + 1);
    const long tag = std::strtol(tagText.c_str(), &end, 10);
    if (colon == 0 || tagText.empty() || *end != '\0' || errno != 0 || tag < INT32_MIN || tag > INT32_MAX)
        return std::nullopt;
    return NodeTarget{text.substr(0, colon), int(tag)};
}

// A picture name stays inside the output folder.
bool pictureName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

struct Grammar {
    Kind kind;
    size_t arguments; // words after the command's own
};

const std::map<std::string, Grammar>& grammar() {
    static const std::map<std::string, Grammar> commands = {
        {"wait", {Kind::WAIT, 1}},           {"tap", {Kind::TAP, 2}},
        {"tap-node", {Kind::TAP_NODE, 1}},   {"drag", {Kind::DRAG, 5}},
        {"drag-node", {Kind::DRAG_NODE, 3}}, {"key", {Kind::KEY_BACK, 1}},
        {"platform", {Kind::PLATFORM, 1}},   {"shot", {Kind::SHOT, 1}},
        {"state", {Kind::STATE, 0}},         {"tree", {Kind::TREE, 0}},
        {"expect", {Kind::EXPECT, 2}},
    };
    return commands;
}

const std::map<std::string, PlatformEvent>& platformEvents() {
    static const std::map<std::string, PlatformEvent> events = {
        {"banner-loaded", PlatformEvent::BANNER_LOADED},
        {"video-loaded", PlatformEvent::VIDEO_LOADED},
        {"video-complete", PlatformEvent::VIDEO_COMPLETE},
        {"video-closed", PlatformEvent::VIDEO_CLOSED},
    };
    return events;
}

// Fills the command from its words; returns what is wrong, or "".
std::string readArguments(ScriptCommand& command, const Words& line) {
    const std::vector<std::string>& words = line.words;
    switch (command.kind) {
    case Kind::WAIT:
    case Kind::TAP:
    case Kind::DRAG:
        for (size_t i = 1; i < words.size(); ++i) {
            const auto value = number(words[i]);
            if (!value) return "\"" + words[i] + "\" is not a number";
            command.numbers.push_back(*value);
        }
        if (command.kind != Kind::TAP && command.numbers.back() < 0) return "seconds may not be negative";
        return "";
    case Kind::TAP_NODE:
    case Kind::DRAG_NODE: {
        const size_t nodes = command.kind == Kind::TAP_NODE ? 1 : 2;
        for (size_t i = 1; i <= nodes; ++i) {
            const auto target = nodeTarget(words[i]);
            if (!target) return "\"" + words[i] + "\" is not NAME or NAME:TAG";
            command.targets.push_back(*target);
        }
        if (command.kind == Kind::DRAG_NODE) {
            const auto seconds = number(words[3]);
            if (!seconds || *seconds < 0) return "\"" + words[3] + "\" is not a number of seconds";
            command.numbers.push_back(*seconds);
        }
        return "";
    }
    case Kind::KEY_BACK: return words[1] == "back" ? "" : "the only key is back";
    case Kind::PLATFORM: {
        const auto event = platformEvents().find(words[1]);
        if (event == platformEvents().end())
            return "platform wants banner-loaded, video-loaded, video-complete or video-closed";
        command.event = event->second;
        return "";
    }
    case Kind::SHOT:
        command.word = words[1];
        return pictureName(words[1]) ? "" : "a picture name is letters, digits, '-', '_' and '.'";
    case Kind::STATE:
    case Kind::TREE: return "";
    case Kind::EXPECT: {
        command.word = words[1];
        command.value = line.rest[2];
        rapidjson::Document value;
        value.Parse(command.value.c_str(), command.value.size());
        return value.HasParseError() ? "the expected value is not JSON: " + command.value : "";
    }
    }
    return "";
}

} // namespace

ParsedScript parseScript(const std::string& text) {
    ParsedScript script;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const Words words = splitLine(line);
        if (words.words.empty()) continue;
        const auto found = grammar().find(words.words[0]);
        if (found == grammar().end()) {
            script.error = ScriptError{number, "unknown command \"" + words.words[0] + "\""};
            return script;
        }
        const Grammar& rule = found->second;
        const size_t given = words.words.size() - 1;
        // An expected value may hold spaces: it is the rest of the line.
        const bool countFits = rule.kind == Kind::EXPECT ? given >= rule.arguments : given == rule.arguments;
        if (!countFits) {
            script.error = ScriptError{number,
                                       words.words[0] + " takes " + std::to_string(rule.arguments) + " argument" +
                                           (rule.arguments == 1 ? "" : "s")};
            return script;
        }
        ScriptCommand command;
        command.kind = rule.kind;
        command.line = number;
        const std::string problem = readArguments(command, words);
        if (!problem.empty()) {
            script.error = ScriptError{number, problem};
            return script;
        }
        script.commands.push_back(std::move(command));
    }
    return script;
}

} // namespace desktop
