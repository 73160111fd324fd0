/*
 * Draws pictures described in JSON with cairo and returns them as PNG bytes. renderAll either
 * passes the source straight to render or lays each item of a series over a shared base and
 * renders the merged text as a recipe of its own. render reads the size, the background and the
 * named definitions, then hands the shapes to a Painter, which walks groups, uses and repeats
 * recursively. All drawing goes through one cairo context, so each element saves its state, places
 * itself, builds its path, paints and restores. Problems in a recipe are reported with the field
 * they concern and end the drawing.
 */
#include "PictureRecipe.h"

#include "PathData.h"
#include "RecipeJson.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>

namespace contentgen {

namespace {

// Groups inside groups and definitions using definitions; far more than any picture needs, and
// a bound on the drawing's recursion.
constexpr int MAX_DEPTH = 32;
// Repeats multiply; this bounds what a small recipe can ask of the build.
constexpr long MAX_SHAPES = 20000;
constexpr double PI = 3.14159265358979323846;

// These lists are copied into the table that allowedMembers builds on its first call, so a member
// added here is accepted by each type that takes the list.
const std::vector<std::string> COMMON = {"type", "translate", "rotate", "scale", "about", "opacity", "repeat"};
const std::vector<std::string> PAINT = {"fill", "stroke", "strokeWidth", "lineJoin", "lineCap", "dash"};
// Serves two checks: which members a shape may have, and which types clipTo accepts. A type added
// here also needs a branch in buildGeometry, or it would pass the checks and add nothing to the
// path.
const std::map<std::string, std::vector<std::string>> GEOMETRY = {
    {"rect", {"at", "size", "radius"}},
    {"circle", {"center", "radius"}},
    {"ellipse", {"center", "radii"}},
    {"polygon", {"points"}},
    {"line", {"points"}},
    {"path", {"d"}},
    {"star", {"center", "tips", "radius", "inner"}},
};

// The members each type of element may have.
const std::map<std::string, std::vector<std::string>>& allowedMembers() {
    static const std::map<std::string, std::vector<std::string>> table = [] {
        std::map<std::string, std::vector<std::string>> t;
        auto add = [&](const std::string& type, const std::vector<std::string>& own, bool painted) {
            std::vector<std::string>& members = t[type];
            members = COMMON;
            members.insert(members.end(), own.begin(), own.end());
            if (painted) members.insert(members.end(), PAINT.begin(), PAINT.end());
        };
        for (const auto& [type, members] : GEOMETRY) add(type, members, true);
        add("text", {"text", "at", "size", "font", "bold", "italic", "align", "valign"}, true);
        add("group", {"shapes", "clip"}, true);
        add("use", {"ref"}, true);
        return t;
    }();
    return table;
}

// Channels run from 0 to 1 and are not multiplied by alpha, which is the form cairo's rgba calls
// take.
struct Rgba {
    double r, g, b, a;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Rgba parseColor(const Field& field) {
    if (field.isString()) {
        const std::string text = field.string();
        // For an empty text this wraps round to a huge number, which does no harm because the next
        // test looks at text.empty() first.
        const size_t digits = text.size() - 1;
        if (text.empty() || text[0] != '#' || (digits != 3 && digits != 6 && digits != 8))
            field.fail("a colour is \"#rgb\", \"#rrggbb\" or \"#rrggbbaa\"");
        std::vector<int> values;
        for (size_t i = 1; i < text.size(); ++i) {
            if (hexDigit(text[i]) < 0) field.fail("\"" + text + "\" is not a hexadecimal colour");
            values.push_back(hexDigit(text[i]));
        }
        std::vector<double> channels;
        if (digits == 3) {
            // Multiplying by 17 repeats the digit, as the short form means: "8" becomes 0x88,
            // which is 136. So "#f80" gives 255, 136 and 0, the same as "#ff8800".
            for (int v : values) channels.push_back((v * 17) / 255.0);
        } else {
            // Takes the digits in pairs: in "#ff800040" the last pair is 4 * 16 + 0 = 64, an alpha
            // of about 0.25. Six digits leave three channels, and the line after the loop makes
            // those opaque.
            for (size_t i = 0; i + 1 < values.size(); i += 2)
                channels.push_back((values[i] * 16 + values[i + 1]) / 255.0);
        }
        if (channels.size() == 3) channels.push_back(1.0);
        return {channels[0], channels[1], channels[2], channels[3]};
    }
    if (field.isArray()) {
        const std::vector<Field> parts = field.elements(3, 4);
        // Alpha starts at 255, so an array of three numbers is an opaque colour.
        double c[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < parts.size(); ++i) c[i] = parts[i].integer(0, 255);
        return {c[0] / 255, c[1] / 255, c[2] / 255, c[3] / 255};
    }
    field.fail("expected a colour (\"#rrggbb\" or [r, g, b, a])");
}

using Pattern = std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)>;

// A value that is not an object is taken as a plain colour; an object is a gradient. Gradient
// points are in the coordinates in force when the pattern becomes the source. For a shape that is
// after its placement, so the gradient moves, turns and scales with it.
Pattern parsePaint(const Field& field) {
    if (!field.isObject()) {
        const Rgba c = parseColor(field);
        return Pattern(cairo_pattern_create_rgba(c.r, c.g, c.b, c.a), cairo_pattern_destroy);
    }
    field.allowOnly({"type", "from", "to", "center", "radius", "focus", "stops", "extend"});
    const std::string type = field["type"].string();
    Pattern pattern(nullptr, cairo_pattern_destroy);
    if (type == "linear") {
        if (field.has("center") || field.has("radius") || field.has("focus"))
            field.fail("a linear gradient has \"from\" and \"to\"");
        const auto from = field["from"].pair();
        const auto to = field["to"].pair();
        // With both points equal the gradient would have no direction to run in.
        if (from == to) field["to"].fail("a gradient needs two different points");
        pattern.reset(cairo_pattern_create_linear(from[0], from[1], to[0], to[1]));
    } else if (type == "radial") {
        if (field.has("from") || field.has("to")) field.fail("a radial gradient has \"center\" and \"radius\"");
        const auto center = field["center"].pair();
        const double radius = field["radius"].number(0.01);
        const auto focus = field.has("focus") ? field["focus"].pair() : center;
        // The inner circle has radius 0 and sits at the focus, so the first stop's colour starts
        // there and the last is reached on the outer circle. Without a focus the rings are
        // concentric.
        pattern.reset(cairo_pattern_create_radial(focus[0], focus[1], 0, center[0], center[1], radius));
    } else {
        field["type"].fail("a gradient is \"linear\" or \"radial\", not \"" + type + "\"");
    }
    double last = 0;
    for (const Field& stop : field["stops"].elements(2, 64)) {
        const std::vector<Field> parts = stop.elements(2, 2);
        const double offset = parts[0].number(0, 1);
        // Equal offsets are allowed and give a hard edge: two stops at 0.5 switch colour there
        // without a blend.
        if (offset < last) parts[0].fail("stops go from 0 to 1 in order");
        last = offset;
        const Rgba c = parseColor(parts[1]);
        cairo_pattern_add_color_stop_rgba(pattern.get(), offset, c.r, c.g, c.b, c.a);
    }
    const std::string extend = field.stringOr("extend", "pad");
    if (extend == "pad")
        cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    else if (extend == "repeat")
        cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
    else if (extend == "reflect")
        cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REFLECT);
    else
        field["extend"].fail("\"pad\", \"repeat\" or \"reflect\"");
    return pattern;
}

// translate · about · rotate · scale · −about, the placement shared by shapes and repeats.
cairo_matrix_t placement(const Field& field, std::array<double, 2> pivot) {
    const auto move = field.has("translate") ? field["translate"].pair() : std::array<double, 2>{0, 0};
    const double degrees = field.numberOr("rotate", 0, -36000, 36000);
    const auto scale = field.has("scale") ? field["scale"].numberOrPair(-1000, 1000) : std::array<double, 2>{1, 1};
    // Beyond hiding the shape, a zero scale gives a matrix that cannot be inverted, which puts a
    // cairo context into an error state. Negative scales pass and mirror the shape.
    if (std::fabs(scale[0]) < 0.001 || std::fabs(scale[1]) < 0.001)
        field["scale"].fail("a scale of 0 makes the shape vanish");
    if (field.has("about")) pivot = field["about"].pair();
    cairo_matrix_t m;
    // Each call puts its step in front of those already in the matrix, so a point meets them in
    // reverse order: pivot to the origin, scale, rotate, then back with the move added. With the
    // pivot at (10, 10) and a quarter turn, (20, 10) becomes (10, 0), then (0, 10), and ends at
    // (10, 20). The pivot itself moves only by "translate".
    cairo_matrix_init_translate(&m, move[0] + pivot[0], move[1] + pivot[1]);
    cairo_matrix_rotate(&m, degrees * PI / 180);
    cairo_matrix_scale(&m, scale[0], scale[1]);
    cairo_matrix_translate(&m, -pivot[0], -pivot[1]);
    return m;
}

// Draws elements onto a context it does not own. Besides the context it keeps the definitions
// being drawn, the paints that surrounding groups and uses offer, and the count of elements so
// far. One Painter serves one picture, since the count is not reset.
class Painter {
public:
    Painter(cairo_t* cr, std::map<std::string, Field> defs) : _cr(cr), _defs(std::move(defs)) {}

    void drawList(const Field& list, int depth) {
        for (const Field& element : list.elements()) draw(element, depth);
    }

    // Handles the depth limit and "repeat", and leaves the element itself to drawOnce. The top
    // list starts at depth 0, and each group or use adds one.
    void draw(const Field& element, int depth) {
        if (depth > MAX_DEPTH) element.fail("nested more than " + std::to_string(MAX_DEPTH) + " deep");
        if (!element.has("repeat")) {
            drawOnce(element, depth);
            return;
        }
        const Field repeat = element["repeat"];
        repeat.allowOnly({"count", "translate", "rotate", "scale", "about"});
        const int count = repeat["count"].integer(1, 1000);
        // A repeat has no outline of its own to take a centre from, so it turns and scales about
        // the origin unless "about" is given.
        const cairo_matrix_t step = placement(repeat, {0, 0});
        cairo_save(_cr);
        for (int i = 0; i < count; ++i) {
            // The steps add up, because drawOnce restores the matrix to what it was after this
            // line. A count of 12 with a rotation of 30 draws copies at 0, 30, 60 and so on to 330
            // degrees. The first copy stays where the element puts it.
            if (i > 0) cairo_transform(_cr, &step);
            drawOnce(element, depth);
        }
        cairo_restore(_cr);
    }

private:
    void drawOnce(const Field& element, int depth) {
        // Groups and uses count too, and each copy of a repeat counts again: a group repeated 100
        // times around a circle repeated 100 times adds 100 + 10000 = 10100.
        if (++_shapes > MAX_SHAPES)
            element.fail("the picture draws more than " + std::to_string(MAX_SHAPES) + " shapes");
        const std::string type = element["type"].string();
        auto allowed = allowedMembers().find(type);
        if (allowed == allowedMembers().end()) element["type"].fail("unknown shape type \"" + type + "\"");
        element.allowOnly(allowed->second);
        // Checked here because a group or use without fill or stroke is not offered to paint(),
        // which makes the same check for the elements it paints with.
        if ((type == "group" || type == "use") && !element.has("stroke"))
            for (const char* name : {"strokeWidth", "lineJoin", "lineCap", "dash"})
                if (element.has(name)) element[name].fail("only a stroke has this");
        const double opacity = element.numberOr("opacity", 1, 0, 1);

        cairo_save(_cr);
        if (type == "group") {
            // A group turns and scales about the origin of its own coordinates unless "about" is
            // given, and so does a use. The order of the next steps matters: the placement must
            // cover the clip and the content, and the clip belongs inside the opacity layer so
            // that it ends with it.
            place(element, {0, 0});
            beginOpacity(opacity);
            if (element.has("clip")) clipTo(element["clip"]);
            const bool gives = givesPaint(element);
            if (gives) _inherited.push_back(element);
            drawList(element["shapes"], depth + 1);
            if (gives) _inherited.pop_back();
        } else if (type == "use") {
            const Field ref = element["ref"];
            const std::string name = ref.string();
            auto def = _defs.find(name);
            if (def == _defs.end()) ref.fail("no definition named \"" + name + "\"");
            // Only definitions still being drawn are in the list, so using one twice side by side
            // is fine, while a definition that reaches itself, directly or through others, is
            // stopped with a clear message.
            if (std::find(_using.begin(), _using.end(), name) != _using.end()) ref.fail("\"" + name + "\" uses itself");
            place(element, {0, 0});
            beginOpacity(opacity);
            const bool gives = givesPaint(element);
            if (gives) _inherited.push_back(element);
            _using.push_back(name);
            // Goes through draw, not drawOnce, so a definition may carry its own "repeat".
            draw(def->second, depth + 1);
            _using.pop_back();
            if (gives) _inherited.pop_back();
        } else if (type == "text") {
            // The first call only reads where the text sits, because that point is the pivot and
            // must be known before placing. The outlines are built by the second call, under the
            // placed matrix.
            const auto at = textPath(element, false);
            place(element, at);
            beginOpacity(opacity);
            textPath(element, true);
            paint(element, false);
        } else {
            // The outline is built twice. The first is measured to find the centre of its box,
            // which is the default pivot, and then dropped: cairo fixes path points when they are
            // added, so a later change of matrix would not move them. For a five-tipped star of
            // radius 10 the box runs from -10 to about 8.1, so the pivot lies about 1 above
            // "center".
            buildGeometry(element, type);
            double x1, y1, x2, y2;
            cairo_path_extents(_cr, &x1, &y1, &x2, &y2);
            cairo_new_path(_cr);
            place(element, {(x1 + x2) / 2, (y1 + y2) / 2});
            beginOpacity(opacity);
            buildGeometry(element, type);
            paint(element, type == "line");
        }
        // Must be the same test as in beginOpacity, so that each pushed layer is popped. The
        // element is drawn whole on the layer and then blended once: at 0.5, two overlapping
        // shapes of a group show no darker patch where they meet, and neither do a fill and its
        // stroke.
        if (opacity < 1) {
            cairo_pop_group_to_source(_cr);
            cairo_paint_with_alpha(_cr, opacity);
        }
        cairo_restore(_cr);
    }

    void place(const Field& element, std::array<double, 2> pivot) {
        const cairo_matrix_t m = placement(element, pivot);
        cairo_transform(_cr, &m);
    }

    void beginOpacity(double opacity) {
        if (opacity < 1) cairo_push_group(_cr);
    }

    void clipTo(const Field& clip) {
        const std::string type = clip["type"].string();
        auto geometry = GEOMETRY.find(type);
        // A line is in GEOMETRY as well but encloses no area, so it is refused by name.
        if (geometry == GEOMETRY.end() || type == "line")
            clip["type"].fail("a clip is a closed shape, not \"" + type + "\"");
        std::vector<std::string> allowed = {"type", "translate", "rotate", "scale", "about"};
        allowed.insert(allowed.end(), geometry->second.begin(), geometry->second.end());
        clip.allowOnly(allowed);
        buildGeometry(clip, type);
        double x1, y1, x2, y2;
        cairo_path_extents(_cr, &x1, &y1, &x2, &y2);
        cairo_new_path(_cr);
        cairo_matrix_t saved;
        cairo_get_matrix(_cr, &saved);
        place(clip, {(x1 + x2) / 2, (y1 + y2) / 2});
        buildGeometry(clip, type);
        // The matrix goes back before clipping, so the clip's own placement does not reach the
        // shapes of the group. The path keeps its place, since its points were fixed when added.
        // cairo_clip narrows the clip already in force and uses up the path; the group's restore
        // lifts it again.
        cairo_set_matrix(_cr, &saved);
        cairo_clip(_cr);
    }

    // Adds the shape's outline to the current path under the current matrix and paints nothing. It
    // is called twice for each shape and clip, so it must leave the matrix as it found it.
    void buildGeometry(const Field& element, const std::string& type) {
        if (type == "rect") {
            const auto at = element["at"].pair();
            const auto size = element["size"].pair(0);
            // A radius over half the shorter side is cut to that half: a 100 by 40 rectangle
            // asking for 30 gets 20, which makes its short ends half circles. A side of 0 leads to
            // radius 0 and the plain rectangle.
            const double radius = std::min(element.numberOr("radius", 0, 0), std::min(size[0], size[1]) / 2);
            if (radius <= 0) {
                cairo_rectangle(_cr, at[0], at[1], size[0], size[1]);
                return;
            }
            const double x = at[0], y = at[1], w = size[0], h = size[1];
            cairo_new_sub_path(_cr);
            // Four quarter circles from the top right corner round to the top left; cairo_arc adds
            // the straight edge from the end of one to the start of the next. Since y grows
            // downwards, rising angles run clockwise on the picture.
            cairo_arc(_cr, x + w - radius, y + radius, radius, -PI / 2, 0);
            cairo_arc(_cr, x + w - radius, y + h - radius, radius, 0, PI / 2);
            cairo_arc(_cr, x + radius, y + h - radius, radius, PI / 2, PI);
            cairo_arc(_cr, x + radius, y + radius, radius, PI, 3 * PI / 2);
            cairo_close_path(_cr);
        } else if (type == "circle") {
            const auto c = element["center"].pair();
            cairo_new_sub_path(_cr);
            cairo_arc(_cr, c[0], c[1], element["radius"].number(0.01), 0, 2 * PI);
            cairo_close_path(_cr);
        } else if (type == "ellipse") {
            const auto c = element["center"].pair();
            const auto r = element["radii"].pair(0.01);
            // A unit circle is drawn through a stretched matrix. The matrix is put back before
            // anyone strokes the path, or the pen would be stretched too and the outline would
            // vary in width.
            cairo_matrix_t saved;
            cairo_get_matrix(_cr, &saved);
            cairo_translate(_cr, c[0], c[1]);
            cairo_scale(_cr, r[0], r[1]);
            cairo_new_sub_path(_cr);
            cairo_arc(_cr, 0, 0, 1, 0, 2 * PI);
            cairo_close_path(_cr);
            cairo_set_matrix(_cr, &saved);
        } else if (type == "polygon" || type == "line") {
            const std::vector<Field> points = element["points"].elements(type == "line" ? 2 : 3);
            for (size_t i = 0; i < points.size(); ++i) {
                const auto p = points[i].pair();
                if (i == 0)
                    cairo_move_to(_cr, p[0], p[1]);
                else
                    cairo_line_to(_cr, p[0], p[1]);
            }
            if (type == "polygon") cairo_close_path(_cr);
        } else if (type == "path") {
            const Field d = element["d"];
            std::vector<PathData::Segment> segments;
            std::string error;
            if (!PathData::parse(d.string(), segments, error)) d.fail(error);
            for (const PathData::Segment& s : segments) {
                switch (s.kind) {
                case PathData::Segment::MOVE: cairo_move_to(_cr, s.x, s.y); break;
                case PathData::Segment::LINE: cairo_line_to(_cr, s.x, s.y); break;
                case PathData::Segment::CURVE: cairo_curve_to(_cr, s.x1, s.y1, s.x2, s.y2, s.x, s.y); break;
                case PathData::Segment::CLOSE: cairo_close_path(_cr); break;
                }
            }
        } else if (type == "star") {
            const auto c = element["center"].pair();
            const int tips = element["tips"].integer(3, 100);
            const double radius = element["radius"].number(0.01);
            const double inner = element.numberOr("inner", radius / 2, 0.01);
            // Corners alternate between tip and notch, beginning with a tip straight up at -PI /
            // 2. Five tips make ten corners, 36 degrees apart.
            for (int k = 0; k < 2 * tips; ++k) {
                const double angle = -PI / 2 + k * PI / tips;
                const double r = k % 2 == 0 ? radius : inner;
                if (k == 0)
                    cairo_move_to(_cr, c[0] + r * std::cos(angle), c[1] + r * std::sin(angle));
                else
                    cairo_line_to(_cr, c[0] + r * std::cos(angle), c[1] + r * std::sin(angle));
            }
            cairo_close_path(_cr);
        }
    }

    // Sets the font and, with `build`, appends the glyph outlines to the path; returns the point
    // the text is placed at (its pivot).
    std::array<double, 2> textPath(const Field& element, bool build) {
        const std::string text = element["text"].string();
        if (text.empty()) element["text"].fail("empty text");
        const auto at = element["at"].pair();
        const std::string font = element.stringOr("font", "DejaVu Sans");
        cairo_select_font_face(_cr, font.c_str(),
                               element.booleanOr("italic", false) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                               element.booleanOr("bold", false) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(_cr, element["size"].number(1, 2000));
        if (!build) return at;
        double advance = 0;
        // Size and advance are in the element's own units, the same as the glyph positions, so the
        // alignment below needs no conversion.
        std::vector<cairo_glyph_t> glyphs = shape(element, text, element["size"].number(1, 2000), advance);
        cairo_text_extents_t extents;
        cairo_glyph_extents(_cr, glyphs.data(), int(glyphs.size()), &extents);
        double x = at[0], y = at[1];
        const std::string align = element.stringOr("align", "left");
        // Uses the pen's whole advance, not the inked width, so side spacing counts: at x = 100
        // with an advance of 60, centred text starts at 70 and right-aligned text at 40.
        if (align == "center")
            x -= advance / 2;
        else if (align == "right")
            x -= advance;
        else if (align != "left")
            element["align"].fail("\"left\", \"center\" or \"right\"");
        const std::string valign = element.stringOr("valign", "baseline");
        if (valign == "middle")
            y -= extents.y_bearing + extents.height / 2;
        else if (valign != "baseline")
            element["valign"].fail("\"baseline\" or \"middle\"");
        for (cairo_glyph_t& glyph : glyphs) {
            glyph.x += x;
            glyph.y += y;
        }
        cairo_glyph_path(_cr, glyphs.data(), int(glyphs.size()));
        return at;
    }

    // Lays the text out by the rules of its script, so Arabic letters join and run right to left
    // and marks sit on their letters; the glyphs come back in drawing order from a pen at
    // [0, 0]. A letter the chosen font lacks would print as an empty box: that stops the build.
    std::vector<cairo_glyph_t> shape(const Field& element, const std::string& text, double size, double& advance) {
        cairo_scaled_font_t* scaled = cairo_get_scaled_font(_cr);
        FT_Face ftFace =
            cairo_scaled_font_get_type(scaled) == CAIRO_FONT_TYPE_FT ? cairo_ft_scaled_font_lock_face(scaled) : nullptr;
        // Covers both a font that is not drawn by FreeType and a face that could not be locked.
        // From a successful lock to the unlock below nothing may call fail(), or the face would
        // stay locked; that is why a missing letter is only noted in the loop and reported
        // afterwards.
        if (!ftFace) element.fail("cannot open the font");
        std::vector<cairo_glyph_t> glyphs;
        size_t missing = std::string::npos;
        {
            std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> face(hb_ft_face_create_referenced(ftFace),
                                                                        hb_face_destroy);
            std::unique_ptr<hb_font_t, decltype(&hb_font_destroy)> font(hb_font_create(face.get()), hb_font_destroy);
            std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(), hb_buffer_destroy);
            hb_buffer_add_utf8(buffer.get(), text.data(), int(text.size()), 0, int(text.size()));
            // Takes script and direction from the letters themselves, so the recipe does not state
            // them.
            hb_buffer_guess_segment_properties(buffer.get());
            hb_shape(font.get(), buffer.get(), nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
            const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer.get(), &count);
            // Positions come in font units; the font size is the em in picture pixels.
            const double unit = size / double(hb_face_get_upem(face.get()));
            double pen = 0;
            for (unsigned i = 0; i < count; ++i) {
                // After shaping, codepoint holds a glyph number, and 0 is the font's "missing"
                // glyph. The cluster is the byte offset in the text where the letter starts; only
                // the first one found is kept for the message.
                if (info[i].codepoint == 0 && missing == std::string::npos) missing = info[i].cluster;
                // HarfBuzz counts y upwards and cairo downwards, hence the minus sign.
                glyphs.push_back({info[i].codepoint, pen + position[i].x_offset * unit, -position[i].y_offset * unit});
                pen += position[i].x_advance * unit;
            }
            advance = pen;
        }
        cairo_ft_scaled_font_unlock_face(scaled);
        if (missing != std::string::npos) {
            // Bytes of the form 10xxxxxx continue a UTF-8 letter, so the end moves past them and
            // the message quotes the whole letter. For one stored as C3 A9, it takes both bytes.
            size_t end = missing + 1;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
            element["text"].fail("the font \"" + element.stringOr("font", "DejaVu Sans") + "\" has no letter \"" +
                                 text.substr(missing, end - missing) + "\"");
        }
        return glyphs;
    }

    static bool givesPaint(const Field& element) { return element.has("fill") || element.has("stroke"); }

    // A shape without paint of its own takes the paint of the innermost group or use around it
    // that gives one, so one outline can be drawn several times in different paints.
    void paint(const Field& shape, bool lineOnly) {
        if (!givesPaint(shape) && _inherited.empty()) shape.fail("draws nothing: give it a \"fill\" or a \"stroke\"");
        // Paint is taken from one element as a whole and not mixed: a shape with just a fill does
        // not pick up the stroke of a group around it.
        const Field& element = givesPaint(shape) ? shape : _inherited.back();
        const bool fill = element.has("fill"), stroke = element.has("stroke");
        // Comparing addresses tells the line's own fill, which is a mistake, from one inherited
        // from a group that also holds closed shapes. The inherited fill is simply not used for
        // the line.
        if (lineOnly && fill && &element == &shape) element["fill"].fail("a line has no inside to fill");
        if (!stroke) {
            for (const char* name : {"strokeWidth", "lineJoin", "lineCap", "dash"})
                if (element.has(name)) element[name].fail("only a stroke has this");
        }
        if (lineOnly && !stroke) shape.fail("a line needs a \"stroke\"");
        if (fill && !lineOnly) {
            Pattern pattern = parsePaint(element["fill"]);
            cairo_set_source(_cr, pattern.get());
            // Keeps the path for the stroke, which is drawn second and so covers the inner half of
            // its width over the fill. The source holds its own reference to the pattern, so the
            // local one may go at the end of the block.
            cairo_fill_preserve(_cr);
        }
        if (stroke) {
            Pattern pattern = parsePaint(element["stroke"]);
            cairo_set_source(_cr, pattern.get());
            cairo_set_line_width(_cr, element.numberOr("strokeWidth", 1, 0.01, 1000));
            const std::string join = element.stringOr("lineJoin", "round");
            if (join == "round")
                cairo_set_line_join(_cr, CAIRO_LINE_JOIN_ROUND);
            else if (join == "miter")
                cairo_set_line_join(_cr, CAIRO_LINE_JOIN_MITER);
            else if (join == "bevel")
                cairo_set_line_join(_cr, CAIRO_LINE_JOIN_BEVEL);
            else
                element["lineJoin"].fail("\"round\", \"miter\" or \"bevel\"");
            const std::string cap = element.stringOr("lineCap", "round");
            if (cap == "round")
                cairo_set_line_cap(_cr, CAIRO_LINE_CAP_ROUND);
            else if (cap == "butt")
                cairo_set_line_cap(_cr, CAIRO_LINE_CAP_BUTT);
            else if (cap == "square")
                cairo_set_line_cap(_cr, CAIRO_LINE_CAP_SQUARE);
            else
                element["lineCap"].fail("\"round\", \"butt\" or \"square\"");
            if (element.has("dash")) {
                std::vector<double> dashes;
                for (const Field& d : element["dash"].elements(1, 16)) dashes.push_back(d.number(0.01, 10000));
                // Set only when asked for. The restore in drawOnce takes the dash away again, so
                // the next shape starts with a solid line.
                cairo_set_dash(_cr, dashes.data(), int(dashes.size()), 0);
            }
            cairo_stroke_preserve(_cr);
        }
        // The path is not part of what cairo saves and restores. Without this the outline, kept by
        // the two calls above, would be joined to that of the next shape.
        cairo_new_path(_cr);
    }

    cairo_t* _cr;
    std::map<std::string, Field> _defs;
    // Names of the definitions now being drawn, outermost first.
    std::vector<std::string> _using;
    // Groups and uses around the current element that give paint, innermost last.
    std::vector<Field> _inherited;
    long _shapes = 0;
};

// Cairo hands over the PNG in pieces and calls this for each, so the bytes are added at the end
// and the closure is the vector that collects them.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

std::vector<uint8_t> PictureRecipe::render(const std::string& recipe) {
    rapidjson::Document document;
    parseRecipe(recipe, document);
    const Field top(document, "");
    top.allowOnly({"size", "background", "defs", "shapes"});
    const std::vector<Field> size = top["size"].elements(2, 2);
    const int width = size[0].integer(1, MAX_SIZE);
    const int height = size[1].integer(1, MAX_SIZE);

    std::map<std::string, Field> defs;
    if (top.has("defs")) {
        const Field all = top["defs"];
        if (!all.isObject()) all.fail("expected an object of named shapes");
        for (auto m = all.raw().MemberBegin(); m != all.raw().MemberEnd(); ++m) {
            const std::string name(m->name.GetString(), m->name.GetStringLength());
            // Definitions are not examined here but when a use draws them. The path given to the
            // field makes messages name the definition.
            defs.emplace(name, Field(m->value, "defs." + name));
        }
    }

    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    // A new image surface is fully transparent, so without a background the picture stays so
    // wherever nothing is drawn.
    if (top.has("background")) {
        Pattern background = parsePaint(top["background"]);
        cairo_set_source(cr.get(), background.get());
        cairo_paint(cr.get());
    }
    Painter painter(cr.get(), std::move(defs));
    painter.drawList(top["shapes"], 0);
    // A cairo context keeps its first error and ignores drawing after it, so one check at the end
    // covers all the calls made by the Painter.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        throw RecipeError(std::string("cannot draw the picture: ") + cairo_status_to_string(cairo_status(cr.get())));
    cr.reset();

    std::vector<uint8_t> png;
    if (cairo_surface_write_to_png_stream(surface.get(), appendBytes, &png) != CAIRO_STATUS_SUCCESS)
        throw RecipeError("cannot encode the picture");
    return png;
}

namespace {

// A series item's name ends a file name: letters, digits, "_" and "-" only.
bool isItemName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

// The base with the item's members laid over it; named shapes are merged one by one, so an
// item replaces only the definitions it gives.
std::string mergedRecipe(const Field& base, const Field& item) {
    // Values are deep-copied with the merged document's allocator, because base and item belong to
    // another document. The result is returned as text so that render checks it just like a recipe
    // written by hand.
    rapidjson::Document merged;
    merged.SetObject();
    auto& alloc = merged.GetAllocator();
    if (base.isObject())
        for (auto m = base.raw().MemberBegin(); m != base.raw().MemberEnd(); ++m)
            merged.AddMember(rapidjson::Value(m->name, alloc), rapidjson::Value(m->value, alloc), alloc);
    for (auto m = item.raw().MemberBegin(); m != item.raw().MemberEnd(); ++m) {
        auto existing = merged.FindMember(m->name);
        if (existing == merged.MemberEnd()) {
            merged.AddMember(rapidjson::Value(m->name, alloc), rapidjson::Value(m->value, alloc), alloc);
        } else if (std::string(m->name.GetString()) == "defs" && existing->value.IsObject() && m->value.IsObject()) {
            // If the base defines a and b and the item gives only b, the result has the base's a
            // and the item's b. Other members, "shapes" among them, are replaced whole.
            for (auto d = m->value.MemberBegin(); d != m->value.MemberEnd(); ++d) {
                auto old = existing->value.FindMember(d->name);
                if (old != existing->value.MemberEnd())
                    old->value.CopyFrom(d->value, alloc);
                else
                    existing->value.AddMember(rapidjson::Value(d->name, alloc), rapidjson::Value(d->value, alloc),
                                              alloc);
            }
        } else {
            existing->value.CopyFrom(m->value, alloc);
        }
    }
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    merged.Accept(writer);
    return text.GetString();
}

} // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> PictureRecipe::renderAll(const std::string& source) {
    rapidjson::Document document;
    parseRecipe(source, document);
    const Field top(document, "");
    // A plain recipe gives one picture with an empty name; the pictures of a series carry their
    // items' names.
    if (!top.has("series")) return {{"", render(source)}};
    top.allowOnly({"series"});
    const Field series = top["series"];
    series.allowOnly({"base", "items"});
    // Used when the series has no base: an empty object adds nothing, so each item must then be a
    // full recipe.
    const rapidjson::Value noBase(rapidjson::kObjectType);
    const Field base = series.has("base") ? series["base"] : Field(noBase, "series.base");
    if (series.has("base") && !base.isObject()) base.fail("expected a recipe object");
    const Field items = series["items"];
    if (!items.isObject() || items.raw().MemberCount() == 0 || items.raw().MemberCount() > MAX_SERIES)
        items.fail("expected an object of 1 to " + std::to_string(MAX_SERIES) + " named pictures");
    std::vector<std::pair<std::string, std::vector<uint8_t>>> pictures;
    for (auto m = items.raw().MemberBegin(); m != items.raw().MemberEnd(); ++m) {
        const std::string name(m->name.GetString(), m->name.GetStringLength());
        const Field item(m->value, items.path() + "." + name);
        if (!isItemName(name)) item.fail("a picture's name is letters, digits, \"_\" and \"-\"");
        if (!item.isObject()) item.fail("expected the members that differ from the base");
        try {
            // An item cannot hold a series of its own, because render does not accept that member.
            pictures.emplace_back(name, render(mergedRecipe(base, item)));
        } catch (const RecipeError& e) {
            // The inner message locates the problem within the merged recipe only, so the item's
            // path is put in front. One bad item ends the whole series.
            throw RecipeError(item.path() + ": " + e.what());
        }
    }
    return pictures;
}

// Call this only when no cairo object is left, since cairo's reset does not allow for live ones.
// Cairo goes first because its font caches hold fontconfig data, which FcFini then frees.
void PictureRecipe::releaseCaches() {
    cairo_debug_reset_static_data();
    FcFini();
}

} // namespace contentgen
