// Reads the outline of a "path" shape: the move, line and curve commands of SVG path data
// (M L H V C S Q T Z, absolute and relative), reduced to moves, lines and cubic curves in
// absolute coordinates. Arcs are not supported: a circle or ellipse shape draws those.
#pragma once

#include <string>
#include <vector>

namespace contentgen {

class PathData {
public:
    struct Segment {
        enum Kind { MOVE, LINE, CURVE, CLOSE } kind;
        // The end point; CURVE adds its two control points.
        double x = 0, y = 0;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    };

    // False, with a message giving the offset, when the data is malformed: an unknown command,
    // a missing or unreadable number, or not starting with a move.
    static bool parse(const std::string& data, std::vector<Segment>& segments, std::string& error);

    PathData() = delete;
};

} // namespace contentgen
