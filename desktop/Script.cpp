/*
 * Turns the text of a script into a list of commands, or stops at the first line that cannot be
 * read and says why. Each line is cut into words, its first word is looked up in a table that
 * gives the kind and the number of arguments, and only when the count fits are the arguments read
 * into the command. The argument readers share one convention: they return the problem as text, or
 * an empty string, and append what they read to the command, so the order of the calls is the
 * order of its numbers and targets.
 */
#include "desktop/Script.h"

#include "desktop/BoundedInput.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>

namespace desktop {

// Writes a target the way nodeTarget() reads it: "clock:3" with a tag, "clock" without.
std::string NodeTarget::text() const { return tag ? name + ":" + std::to_string(*tag) : name; }

// The parser compares script words with these names as well, so changing one changes what scripts
// must say.
const char* presenceName(NodePresence presence) {
    switch (presence) {
    case NodePresence::VISIBLE: return "visible";
    case NodePresence::HIDDEN: return "hidden";
    case NodePresence::ABSENT: return "absent";
    }
    return "absent";
}

namespace {

using Kind = ScriptCommand::Kind;

// A line's words, up to a "#" outside a quoted JSON string; `rest` keeps, for each word, the
// line from that word on (an expected value is the rest of its line).
struct Words {
    // Both lists have the same length: rest[i] starts where words[i] does and runs to the end of
    // the line, without trailing blanks.
    std::vector<std::string> words;
    std::vector<std::string> rest;
};

// Quotes only protect a "#"; they do not hold a word together. The line: expect x "a # b" # note,
// loses its note and gives five words, while rest[2] is the whole "a # b" with its quotes.
Words splitLine(const std::string& line) {
    std::string text;
    bool quoted = false;
    bool escaped = false;
    for (const char c : line) {
        if (!quoted && c == '#') break;
        if (quoted && !escaped && c == '"')
            quoted = false;
        else if (!quoted && c == '"')
            quoted = true;
        // A backslash escapes just the next character, so after two of them a quote still closes
        // the string. This is updated after the quote tests because they need the state left by
        // the previous character.
        escaped = quoted && !escaped && c == '\\';
        text += c;
    }
    Words result;
    // The carriage return counts as blank because getline() leaves it at the end of lines that end
    // in CR LF.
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

// Far beyond any screen, yet small enough that no arithmetic on it overflows a float.
constexpr double MAX_COORDINATE = 1e6;
// A day of game time; more would take hours to play even headless.
constexpr double MAX_SECONDS = 24 * 60 * 60;

// Takes the text only when all of it is one finite number, so "1.5s", "nan" and "1e999" are
// refused. The empty text needs its own test: strtod() stops at its end at once, which looks like
// a complete read of 0.
std::optional<double> decimal(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Reads a coordinate into `out`; returns what is wrong, or "".
std::string coordinate(const std::string& text, std::vector<float>& out) {
    const auto value = decimal(text);
    if (!value) return "\"" + text + "\" is not a number";
    if (std::fabs(*value) > MAX_COORDINATE) return "\"" + text + "\" is too far off the screen";
    out.push_back(float(*value));
    return "";
}

// Appends to the same list as coordinate(); zero is allowed, and so is exactly one day.
std::string seconds(const std::string& text, std::vector<float>& out) {
    const auto value = decimal(text);
    if (!value) return "\"" + text + "\" is not a number of seconds";
    if (*value < 0) return "seconds may not be negative";
    if (*value > MAX_SECONDS) return "\"" + text + "\" seconds is more than a day";
    out.push_back(float(*value));
    return "";
}

std::optional<NodeTarget> nodeTarget(const std::string& text) {
    // The last colon parts name and tag, so "a:b:2" is the name "a:b" with tag 2. Once there is a
    // colon, both sides must be present and the tag a whole number: ":5", "clock:" and "clock:x"
    // are refused.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) return NodeTarget{text, std::nullopt};
    errno = 0;
    char* end = nullptr;
    const std::string tagText = text.substr(colon + 1);
    const long tag = std::strtol(tagText.c_str(), &end, 10);
    // A long may be wider than the int the tag is stored in, so the range is tested before the
    // cast below.
    if (colon == 0 || tagText.empty() || *end != '\0' || errno != 0 || tag < INT32_MIN || tag > INT32_MAX)
        return std::nullopt;
    return NodeTarget{text.substr(0, colon), int(tag)};
}

// A picture name stays inside the output folder.
bool pictureName(const std::string& name) {
    // Refusing a leading dot rules out "." and ".."; the loop below lets no path separator
    // through.
    if (name.empty() || name[0] == '.') return false;
    // The cast matters because isalnum() is undefined for negative values, which a plain char can
    // hold.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

// The start of a long text, for a message that has to stay one readable line.
std::string excerpt(const std::string& text) {
    constexpr size_t MAX_SHOWN = 60;
    return text.size() <= MAX_SHOWN ? text : text.substr(0, MAX_SHOWN) + "...";
}

struct Grammar {
    Kind kind;
    size_t arguments; // words after the command's own
};

// The counts here are what lets readArguments() index a line's words without testing their number,
// so a count and the matching case there must change together.
const std::map<std::string, Grammar>& grammar() {
    static const std::map<std::string, Grammar> commands = {
        {"wait", {Kind::WAIT, 1}},
        {"tap", {Kind::TAP, 2}},
        {"tap-node", {Kind::TAP_NODE, 1}},
        {"drag", {Kind::DRAG, 5}},
        {"drag-node", {Kind::DRAG_NODE, 3}},
        {"key", {Kind::KEY_BACK, 1}},
        {"platform", {Kind::PLATFORM, 1}},
        {"shot", {Kind::SHOT, 1}},
        {"state", {Kind::STATE, 0}},
        {"tree", {Kind::TREE, 0}},
        {"expect", {Kind::EXPECT, 2}},
        {"expect-node", {Kind::EXPECT_NODE, 2}},
        {"fit", {Kind::FIT, 0}},
    };
    return commands;
}

// The message for an unknown event in readArguments() spells these names out again and has to
// follow any change here.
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
    case Kind::WAIT: return seconds(words[1], command.numbers);
    case Kind::TAP:
    case Kind::DRAG: {
        // How many coordinates follow the command word. "drag 10 20 300 20 0.5" leaves the numbers
        // 10, 20, 300, 20, 0.5, with the seconds last.
        const size_t points = command.kind == Kind::TAP ? 2 : 4;
        for (size_t i = 1; i <= points; ++i)
            if (std::string problem = coordinate(words[i], command.numbers); !problem.empty()) return problem;
        return command.kind == Kind::DRAG ? seconds(words[5], command.numbers) : "";
    }
    case Kind::TAP_NODE:
    case Kind::DRAG_NODE: {
        // "drag-node a b:2 1" leaves two targets, a and then b with tag 2, and the single number
        // 1.
        const size_t nodes = command.kind == Kind::TAP_NODE ? 1 : 2;
        for (size_t i = 1; i <= nodes; ++i) {
            const auto target = nodeTarget(words[i]);
            if (!target) return "\"" + words[i] + "\" is not NAME or NAME:TAG";
            command.targets.push_back(*target);
        }
        return command.kind == Kind::DRAG_NODE ? seconds(words[3], command.numbers) : "";
    }
    case Kind::EXPECT_NODE: {
        const auto target = nodeTarget(words[1]);
        if (!target) return "\"" + words[1] + "\" is not NAME or NAME:TAG";
        command.targets.push_back(*target);
        for (NodePresence presence : {NodePresence::VISIBLE, NodePresence::HIDDEN, NodePresence::ABSENT})
            if (words[2] == presenceName(presence)) {
                command.presence = presence;
                return "";
            }
        return "expect-node wants visible, hidden or absent";
    }
    // Nothing is stored: the kind alone says which key it is.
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
    case Kind::TREE:
    case Kind::FIT: return "";
    case Kind::EXPECT: {
        command.word = words[1];
        // Taken from the rest of the line because JSON may hold spaces: for [1, 2] the word alone
        // would be "[1,".
        command.value = line.rest[2];
        rapidjson::Document value;
        // Parsed here only to report bad JSON with its line number; the document is thrown away
        // and the command keeps the text.
        const std::string problem = parseBoundedJson(command.value, value);
        return problem.empty() ? "" : "the expected value is not JSON (" + problem + "): " + excerpt(command.value);
    }
    }
    return "";
}

} // namespace

// On an error the commands read before it stay in the result, so a caller has to look at the error
// before playing them.
ParsedScript parseScript(const std::string& text) {
    ParsedScript script;
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the numbers match what an editor shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        const Words words = splitLine(line);
        if (words.words.empty()) continue;
        const auto found = grammar().find(words.words[0]);
        if (found == grammar().end()) {
            script.error = ScriptError{number, "unknown command \"" + words.words[0] + "\""};
            return script;
        }
        const Grammar& rule = found->second;
        // Leaves out the command word. For: expect x [1, 2], this is 3 against the 2 in the table,
        // which is why that command alone may exceed its count.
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
