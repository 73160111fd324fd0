// The order the text widgets draw a line in, against the Unicode bidi conformance cases
// (BidiCharacterTest.txt of the Unicode data, installed by tools/deps.sh): every case is one
// line of one paragraph, read left to right, right to left, or the way its first strong
// letter reads. The characters must come out in the case's visual order, each in a run of the
// direction its resolved level gives.
#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

const char* const CASES_FILE = "/usr/share/unicode/BidiCharacterTest.txt";
// A level the algorithm removes the character for (explicit embeddings and boundary neutrals).
constexpr int REMOVED = -1;

struct Case {
    int lineNumber = 0;
    std::u32string text;
    int direction = 0; // 0 left to right, 1 right to left, 2 its first strong letter's
    int paragraphLevel = 0;
    std::vector<int> levels;
    std::vector<size_t> order; // logical indices, left to right, removed characters skipped
};

std::string toUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> result;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ';');) result.push_back(field);
    return result;
}

std::vector<Case> readCases(int direction) {
    std::vector<Case> cases;
    std::ifstream in(CASES_FILE);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = fields(line);
        if (f.size() < 5 || std::stoi(f[1]) != direction) continue;
        Case c;
        c.lineNumber = lineNumber;
        c.direction = direction;
        c.paragraphLevel = std::stoi(f[2]);
        std::stringstream points(f[0]), levels(f[3]), order(f[4]);
        for (std::string point; points >> point;) c.text += char32_t(std::stoul(point, nullptr, 16));
        for (std::string level; levels >> level;) c.levels.push_back(level == "x" ? REMOVED : std::stoi(level));
        for (size_t index; order >> index;) c.order.push_back(index);
        cases.push_back(std::move(c));
    }
    return cases;
}

ParagraphDirection paragraphOf(int direction) {
    if (direction == 0) return ParagraphDirection::LEFT_TO_RIGHT;
    if (direction == 1) return ParagraphDirection::RIGHT_TO_LEFT;
    return ParagraphDirection::AUTO;
}

// What is wrong with the runs of `c`, or "" when they show it right.
std::string compare(const Case& c) {
    if (c.direction == 2 && Font::isRightToLeft(toUtf8(c.text)) != (c.paragraphLevel == 1))
        return "paragraph direction";
    // The visual order of the line's characters, the ones the algorithm removes left out, and
    // the direction of the run each one lies in.
    std::u32string seen;
    std::vector<bool> rightToLeft;
    std::u32string removed;
    for (size_t i = 0; i < c.text.size(); ++i)
        if (c.levels[i] == REMOVED) removed += c.text[i];
    for (const Font::Run& run : Font::visualRuns(toUtf8(c.text), paragraphOf(c.direction))) {
        std::u32string points = utf8::codePoints(run.text);
        // The shaper draws a right-to-left run turned round.
        if (run.rightToLeft) points.assign(points.rbegin(), points.rend());
        for (char32_t point : points) {
            if (removed.find(point) != std::u32string::npos) continue;
            seen += point;
            rightToLeft.push_back(run.rightToLeft);
        }
    }
    std::u32string expected;
    for (size_t index : c.order) expected += c.text[index];
    if (seen != expected) return "order";
    for (size_t k = 0; k < c.order.size(); ++k)
        if (rightToLeft[k] != (c.levels[c.order[k]] % 2 == 1)) return "run direction";
    return "";
}

class BidiConformance : public ::testing::TestWithParam<int> {};

TEST_P(BidiConformance, EveryCaseShowsItsCharactersInTheVisualOrder) {
    const std::vector<Case> cases = readCases(GetParam());
    ASSERT_FALSE(cases.empty()) << "no cases in " << CASES_FILE << " (the unicode-data package, tools/deps.sh)";
    size_t wrong = 0;
    for (const Case& c : cases) {
        const std::string fault = compare(c);
        if (fault.empty()) continue;
        if (++wrong <= 10) ADD_FAILURE() << "line " << c.lineNumber << ": " << fault;
    }
    EXPECT_EQ(wrong, 0u) << "of " << cases.size();
}

std::string directionName(const ::testing::TestParamInfo<int>& direction) {
    const char* const names[] = {"LeftToRight", "RightToLeft", "FirstStrongLetter"};
    return names[direction.param];
}

INSTANTIATE_TEST_SUITE_P(ParagraphDirections, BidiConformance, ::testing::Values(0, 1, 2), directionName);

} // namespace
