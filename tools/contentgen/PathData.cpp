/*
 * Turns path text into a flat list of absolute segments in one left-to-right pass. Reader holds
 * the position in the text and splits it into command letters and numbers; parse takes a letter,
 * then reads groups of arguments for as long as numbers follow. The current point, the sub-path's
 * start, the last control point and the previous command carry over from one segment to the next,
 * because relative, closing and smooth commands are defined by them. A failure empties the list,
 * so a caller does not see half an outline.
 */
#include "PathData.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace contentgen {

namespace {

// Applies to each number as written, before a relative command adds the current point.
constexpr double MAX_MAGNITUDE = 1e6;

class Reader {
public:
    explicit Reader(const std::string& text) : _text(text) {}

    void skipSeparators() {
        while (_at < _text.size() && (std::isspace(static_cast<unsigned char>(_text[_at])) || _text[_at] == ',')) ++_at;
    }
    bool done() {
        skipSeparators();
        return _at >= _text.size();
    }
    // Looks at one character only. A lone sign or point passes here and is then refused by
    // number(), which gives the clearer message.
    bool nextIsNumber() {
        skipSeparators();
        if (_at >= _text.size()) return false;
        const char c = _text[_at];
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
    }
    // Does no bounds check and skips nothing: call it only after done() has returned false, which
    // leaves the position on a character that is not a separator.
    char command() { return _text[_at++]; }
    size_t offset() const { return _at; }

    // A plain decimal number, optionally with an exponent; strtod alone would also take "inf",
    // "nan" and hexadecimal, which no path means.
    bool number(double& value) {
        skipSeparators();
        const size_t start = _at;
        size_t i = _at;
        if (i < _text.size() && (_text[i] == '+' || _text[i] == '-')) ++i;
        size_t digits = 0;
        while (i < _text.size() && std::isdigit(static_cast<unsigned char>(_text[i]))) ++i, ++digits;
        if (i < _text.size() && _text[i] == '.') {
            ++i;
            while (i < _text.size() && std::isdigit(static_cast<unsigned char>(_text[i]))) ++i, ++digits;
        }
        // Digits on either side of the point are enough, so "5." and ".5" both pass while "." does
        // not. A second point ends the number, so "1.5.5" reads as 1.5 and then 0.5.
        if (digits == 0) return false;
        if (i < _text.size() && (_text[i] == 'e' || _text[i] == 'E')) {
            size_t j = i + 1;
            if (j < _text.size() && (_text[j] == '+' || _text[j] == '-')) ++j;
            size_t exponentDigits = 0;
            while (j < _text.size() && std::isdigit(static_cast<unsigned char>(_text[j]))) ++j, ++exponentDigits;
            // An "e" without digits after it is left unread: "1e" gives 1, and the "e" is next met
            // as a command.
            if (exponentDigits > 0) i = j;
        }
        value = std::strtod(_text.substr(start, i - start).c_str(), nullptr);
        if (!std::isfinite(value) || std::fabs(value) > MAX_MAGNITUDE) return false;
        // The position moves only on success, so after a failure offset() still points at the
        // start of the bad number.
        _at = i;
        return true;
    }

private:
    const std::string& _text;
    size_t _at = 0;
};

// How many numbers one repetition of each command takes.
int argumentCount(char command) {
    switch (std::toupper(static_cast<unsigned char>(command))) {
    case 'M':
    case 'L':
    case 'T': return 2;
    case 'H':
    case 'V': return 1;
    case 'C': return 6;
    case 'S':
    case 'Q': return 4;
    case 'Z': return 0;
    default: return -1;
    }
}

} // namespace

bool PathData::parse(const std::string& data, std::vector<Segment>& segments, std::string& error) {
    segments.clear();
    Reader reader(data);
    double x = 0, y = 0;           // current point
    double startX = 0, startY = 0; // start of the current sub-path
    // The last control point, for the smooth forms S and T; they reflect it only after a
    // command of their own family.
    double controlX = 0, controlY = 0;
    char previous = 0;
    bool first = true;

    auto fail = [&](const std::string& why, size_t at) {
        error = why + " at offset " + std::to_string(at);
        segments.clear();
        return false;
    };

    while (!reader.done()) {
        const size_t at = reader.offset();
        const char command = reader.command();
        const int count = argumentCount(command);
        if (count < 0) return fail(std::string("unknown path command '") + command + "'", at);
        const char upper = char(std::toupper(static_cast<unsigned char>(command)));
        if (first && upper != 'M') return fail("a path starts with M", at);
        first = false;
        const bool relative = std::islower(static_cast<unsigned char>(command));
        char current = upper;
        bool once = true;
        // The first round always runs, which lets Z through with no arguments; later rounds repeat
        // the command without its letter. "m 10 10 5 0" gives a move to (10, 10) and then, still
        // relative, a line to (15, 10).
        while (once || (count > 0 && reader.nextIsNumber())) {
            once = false;
            double a[6] = {0, 0, 0, 0, 0, 0};
            for (int i = 0; i < count; ++i)
                if (!reader.number(a[i]))
                    return fail(std::string("expected a number after '") + command + "'", reader.offset());
            const double ox = relative ? x : 0, oy = relative ? y : 0;
            Segment s{Segment::LINE};
            switch (current) {
            case 'M':
                s.kind = Segment::MOVE;
                s.x = ox + a[0], s.y = oy + a[1];
                startX = s.x, startY = s.y;
                break;
            case 'L': s.x = ox + a[0], s.y = oy + a[1]; break;
            case 'H': s.x = ox + a[0], s.y = y; break;
            case 'V': s.x = x, s.y = oy + a[0]; break;
            case 'C':
                s.kind = Segment::CURVE;
                s.x1 = ox + a[0], s.y1 = oy + a[1], s.x2 = ox + a[2], s.y2 = oy + a[3], s.x = ox + a[4],
                s.y = oy + a[5];
                break;
            case 'S': {
                s.kind = Segment::CURVE;
                const bool smooth = previous == 'C' || previous == 'S';
                // Mirrors the last control point through the current point: from (10, 0) with the
                // control at (8, 4), the new one is (12, -4). After another kind of command the
                // control is the current point itself.
                s.x1 = smooth ? 2 * x - controlX : x, s.y1 = smooth ? 2 * y - controlY : y;
                s.x2 = ox + a[0], s.y2 = oy + a[1], s.x = ox + a[2], s.y = oy + a[3];
                break;
            }
            case 'Q':
            case 'T': {
                double qx, qy;
                if (current == 'Q') {
                    qx = ox + a[0], qy = oy + a[1];
                    s.x = ox + a[2], s.y = oy + a[3];
                } else {
                    const bool smooth = previous == 'Q' || previous == 'T';
                    qx = smooth ? 2 * x - controlX : x, qy = smooth ? 2 * y - controlY : y;
                    s.x = ox + a[0], s.y = oy + a[1];
                }
                // A quadratic curve is the cubic whose controls lie two thirds of the way to its
                // one control point.
                s.kind = Segment::CURVE;
                // From (0, 0) to (60, 0) with the control at (30, 60), the cubic's controls are
                // (20, 40) and (40, 40).
                s.x1 = x + 2.0 / 3 * (qx - x), s.y1 = y + 2.0 / 3 * (qy - y);
                s.x2 = s.x + 2.0 / 3 * (qx - s.x), s.y2 = s.y + 2.0 / 3 * (qy - s.y);
                // Keeps the quadratic's own control point, not the cubic ones, since a following T
                // must reflect that.
                controlX = qx, controlY = qy;
                break;
            }
            case 'Z':
                s.kind = Segment::CLOSE;
                // Closing moves the current point back to the sub-path's start, so a relative
                // command after Z counts from there.
                s.x = startX, s.y = startY;
                break;
            }
            if (current == 'C' || current == 'S') controlX = s.x2, controlY = s.y2;
            segments.push_back(s);
            x = s.x, y = s.y;
            previous = current;
            // Pairs after a move are lines.
            if (current == 'M') current = 'L';
        }
    }
    if (segments.empty()) return fail("empty path", 0);
    return true;
}

} // namespace contentgen
