/*
 * Turns the bytes of a JSON layout into a Document of plain data, or into nullptr and one logged
 * line saying what is wrong. parseDocument parses the text into a JSON tree, checks the format
 * number, then has one Reader walk first the root node and then the timeline. The Reader's small
 * methods each check and convert one value, and node, kindFields, track and keyframe are built
 * from them. They all answer false on a fault and pass that straight up, so the first fault ends
 * the walk. What was filled in by then is dropped, and callers get a complete document or none.
 */
#include "engine/layout/LayoutDocument.h"

#include "engine/base/Log.h"

#include "engine/base/RapidJson.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace engine {
namespace layout {

namespace {

using Json = rapidjson::Value;

// Compared for equality in parseDocument, so raising it makes files with the old number fail to
// load.
constexpr int FORMAT_VERSION = 1;
// Positions, sizes and scales beyond this are mistakes, and would not fit a float.
constexpr double MAX_NUMBER = 1e9;

// Walks the JSON tree and keeps the first fault, named by the path of members that led to it.
class Reader {
public:
    // Empty until the first fault. It holds the path, a colon and the reason, for example
    // "root.children[2].position: wrong number of numbers".
    std::string error;

    // Returns false in every case so that a check can record its fault and leave in one statement.
    // A later call does not replace the text, which keeps the message at the place where reading
    // first went wrong.
    bool fail(const std::string& where, const char* what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }

    // The range is checked on the double, before the cast: a value such as 1e300 has no float to
    // become. Exactly 1e9 or -1e9 still passes. On failure `out` is untouched.
    bool number(const Json& v, const std::string& where, float& out) {
        if (!v.IsNumber()) return fail(where, "not a number");
        const double d = v.GetDouble();
        if (!std::isfinite(d) || std::fabs(d) > MAX_NUMBER) return fail(where, "number out of range");
        out = float(d);
        return true;
    }

    // Both ends of the range are allowed. IsInt holds only for numbers written without fraction or
    // exponent that fit 32 bits, so 5 is accepted while 5.0 and 3000000000 are refused as not
    // integers.
    bool integer(const Json& v, const std::string& where, int lo, int hi, int& out) {
        if (!v.IsInt()) return fail(where, "not an integer");
        const int i = v.GetInt();
        if (i < lo || i > hi) return fail(where, "integer out of range");
        out = i;
        return true;
    }

    bool boolean(const Json& v, const std::string& where, bool& out) {
        if (!v.IsBool()) return fail(where, "not true or false");
        out = v.GetBool();
        return true;
    }

    bool string(const Json& v, const std::string& where, std::string& out) {
        if (!v.IsString()) return fail(where, "not a string");
        out.assign(v.GetString(), v.GetStringLength());
        return true;
    }

    // `out` must have room for `count` floats. The array must have exactly that many elements;
    // when a later one is bad, the earlier ones have already been written, so callers use `out`
    // only after true.
    bool numbers(const Json& v, const std::string& where, float* out, unsigned count) {
        if (!v.IsArray() || v.Size() != count) return fail(where, "wrong number of numbers");
        for (unsigned i = 0; i < count; ++i)
            if (!number(v[i], where, out[i])) return false;
        return true;
    }

    bool vec2(const Json& v, const std::string& where, Vec2& out) {
        float xy[2];
        if (!numbers(v, where, xy, 2)) return false;
        out = Vec2(xy[0], xy[1]);
        return true;
    }

    // Zero is a valid width or height here; callers that need a real area check for it themselves,
    // as a fitted text does in kindFields.
    bool size(const Json& v, const std::string& where, Size& out) {
        float wh[2];
        if (!numbers(v, where, wh, 2)) return false;
        if (wh[0] < 0 || wh[1] < 0) return fail(where, "negative size");
        out = Size(wh[0], wh[1]);
        return true;
    }

    // Each channel is held to 0 to 255 before the cast, so 256 is a fault instead of wrapping
    // round to 0.
    bool bytes(const Json& v, const std::string& where, uint8_t* out, unsigned count) {
        if (!v.IsArray() || v.Size() != count) return fail(where, "wrong number of colour channels");
        for (unsigned i = 0; i < count; ++i) {
            int channel = 0;
            if (!integer(v[i], where, 0, 255, channel)) return false;
            out[i] = uint8_t(channel);
        }
        return true;
    }

    bool color3(const Json& v, const std::string& where, Color3& out) {
        uint8_t c[3];
        if (!bytes(v, where, c, 3)) return false;
        out = Color3(c[0], c[1], c[2]);
        return true;
    }

    // Alpha is 255 when left out.
    bool color4(const Json& v, const std::string& where, Color4& out) {
        uint8_t c[4] = {0, 0, 0, 255};
        // Three elements fill only red, green and blue and leave the preset 255: [10, 20, 30]
        // becomes 10, 20, 30, 255. Anything else, including a value that is no array, is read as
        // four channels and gets its fault from bytes.
        if (!bytes(v, where, c, v.IsArray() && v.Size() == 3 ? 3 : 4)) return false;
        out = Color4(c[0], c[1], c[2], c[3]);
        return true;
    }

    // Reads member `key` of `object` with `read` when present; absent members are fine.
    template <class T, class F>
    bool optional(const Json& object, const char* key, const std::string& where, std::optional<T>& out, F read) {
        // `out` is set only after a successful read, so an empty optional means the file did not
        // mention the member. A member written as null counts as present and fails in `read` for
        // its type.
        auto it = object.FindMember(key);
        if (it == object.MemberEnd()) return true;
        T value{};
        if (!(this->*read)(it->value, where + "." + key, value)) return false;
        out = value;
        return true;
    }

    // For fields that have a default: an absent member leaves `out` as the caller set it, so the
    // initial values in the Desc structs, and of the local strings in kindFields and keyframe, are
    // the defaults of the file format. `read` must be a Reader method taking the value, the path
    // and the output.
    template <class T, class F>
    bool member(const Json& object, const char* key, const std::string& where, T& out, F read) {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd()) return true;
        return (this->*read)(it->value, where + "." + key, out);
    }

    // Has the three-argument shape that optional and member call through a method pointer, and
    // reads by way of an int because integer cannot write to a uint8_t.
    bool opacity(const Json& v, const std::string& where, uint8_t& out) {
        int value = 0;
        if (!integer(v, where, 0, 255, value)) return false;
        out = uint8_t(value);
        return true;
    }

    // Gives integer the three-argument shape that optional and member need. The limits are the
    // whole int range, so tags and z orders may be negative.
    bool anyInt(const Json& v, const std::string& where, int& out) {
        return integer(v, where, INT32_MIN, INT32_MAX, out);
    }

    bool node(const Json& v, const std::string& where, int depth, NodeDesc& out, size_t& count);
    bool kindFields(const Json& v, const std::string& where, NodeDesc& out);
    bool timeline(const Json& v, TimelineData& out);
    bool track(const Json& v, const std::string& where, Track& out);
    bool keyframe(const Json& v, const std::string& where, Property property, Keyframe& out);
};

// Matches the whole name, case included. `kind` is left alone when nothing matches; a new Kind
// needs a row here and a case in kindFields.
bool kindFromName(const std::string& name, Kind& kind) {
    static const struct {
        const char* name;
        Kind kind;
    } kinds[] = {{"node", Kind::Node},         {"sprite", Kind::Sprite},
                 {"text", Kind::Text},         {"loadingBar", Kind::LoadingBar},
                 {"panel", Kind::Panel},       {"scrollView", Kind::ScrollView},
                 {"particle", Kind::Particle}, {"layout", Kind::Layout}};
    for (const auto& k : kinds)
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    return false;
}

// Calls itself for each child with depth + 1. The root comes in at depth 1, so 64 levels are
// accepted and a node on the 65th is a fault. `count` is shared by the whole walk and goes up once
// per node object, the root included.
bool Reader::node(const Json& v, const std::string& where, int depth, NodeDesc& out, size_t& count) {
    if (depth > MAX_TREE_DEPTH) return fail(where, "nodes nested too deeply");
    if (!v.IsObject()) return fail(where, "not an object");
    ++count;

    // The kind is settled before the other fields because kindFields switches on out.kind. A node
    // that names no kind is a plain one.
    std::string kind = "node";
    if (!member(v, "kind", where, kind, &Reader::string)) return false;
    if (!kindFromName(kind, out.kind)) return fail(where + ".kind", "unknown kind");

    // The chain stops at the first fault. kindFields has to stay last: for a fitted text it looks
    // at out.size, which is read just before it.
    if (!optional(v, "name", where, out.name, &Reader::string) ||
        !optional(v, "tag", where, out.tag, &Reader::anyInt) ||
        !optional(v, "position", where, out.position, &Reader::vec2) ||
        !optional(v, "anchor", where, out.anchor, &Reader::vec2) ||
        !optional(v, "scale", where, out.scale, &Reader::vec2) ||
        !optional(v, "rotation", where, out.rotation, &Reader::number) ||
        !optional(v, "rotationSkew", where, out.rotationSkew, &Reader::vec2) ||
        !optional(v, "visible", where, out.visible, &Reader::boolean) ||
        !optional(v, "opacity", where, out.opacity, &Reader::opacity) ||
        !optional(v, "color", where, out.color, &Reader::color3) ||
        !optional(v, "zOrder", where, out.zOrder, &Reader::anyInt) ||
        !optional(v, "size", where, out.size, &Reader::size) || !kindFields(v, where, out))
        return false;

    auto children = v.FindMember("children");
    if (children == v.MemberEnd()) return true;
    if (!children->value.IsArray()) return fail(where + ".children", "not an array");
    // Sized once before the loop, so the reference to children[i] handed to the recursive call
    // stays valid; that call resizes only the child's own list.
    out.children.resize(children->value.Size());
    for (unsigned i = 0; i < children->value.Size(); ++i)
        if (!node(children->value[i], where + ".children[" + std::to_string(i) + "]", depth + 1, out.children[i],
                  count))
            return false;
    return true;
}

// Reads the members that only some kinds have, into the part of `out` belonging to that kind.
// Members that the kind does not use are not looked at, so they cause no fault.
bool Reader::kindFields(const Json& v, const std::string& where, NodeDesc& out) {
    switch (out.kind) {
    case Kind::Node: return true;
    // The file may be left out for these two, which leaves out.file empty; a nested layout below
    // insists on one.
    case Kind::Sprite:
    case Kind::Particle: return member(v, "file", where, out.file, &Reader::string);
    case Kind::Layout:
        if (!member(v, "file", where, out.file, &Reader::string)) return false;
        if (out.file.empty()) return fail(where + ".file", "a nested layout needs a file");
        return true;
    case Kind::Text: {
        TextDesc& t = out.text;
        // Words are read into strings that start at their default, then checked and mapped to the
        // enum or flag, so an absent member and the default written out give the same result.
        std::string align = "start", fit = "none";
        if (!member(v, "text", where, t.text, &Reader::string) || !member(v, "font", where, t.font, &Reader::string) ||
            !member(v, "fontSize", where, t.fontSize, &Reader::number) ||
            !member(v, "textColor", where, t.textColor, &Reader::color4) ||
            !member(v, "outlineColor", where, t.outlineColor, &Reader::color4) ||
            !member(v, "outlineSize", where, t.outlineSize, &Reader::anyInt) ||
            !member(v, "ignoreSize", where, t.ignoreSize, &Reader::boolean) ||
            !member(v, "align", where, align, &Reader::string) || !member(v, "fit", where, fit, &Reader::string))
            return false;
        if (align != "start" && align != "center") return fail(where + ".align", "neither start nor center");
        t.centred = align == "center";
        if (fit != "none" && fit != "box" && fit != "line") return fail(where + ".fit", "neither none, box nor line");
        t.fit = fit == "box" ? TextFitting::Box : fit == "line" ? TextFitting::Line : TextFitting::None;
        // Wrapping or fitting on a line needs a box to fit into, so both sides must be above zero.
        // With fit "box", a size of [200, 0] is refused, as is no size at all.
        if (t.fit != TextFitting::None && !(out.size && out.size->width > 0 && out.size->height > 0))
            return fail(where + ".size", "a fitted text needs a width and a height");
        if (t.fontSize <= 0) return fail(where + ".fontSize", "not positive");
        if (t.outlineSize < 0 || t.outlineSize > 100) return fail(where + ".outlineSize", "not within 0 to 100");
        return true;
    }
    case Kind::LoadingBar: {
        std::string direction = "leftToRight";
        if (!member(v, "file", where, out.file, &Reader::string) ||
            !member(v, "percent", where, out.bar.percent, &Reader::number) ||
            !member(v, "direction", where, direction, &Reader::string))
            return false;
        // 0 and 100 are both allowed. The test needs no care for NaN, since number lets only
        // finite values through.
        if (out.bar.percent < 0 || out.bar.percent > 100) return fail(where + ".percent", "not within 0 to 100");
        if (direction != "leftToRight" && direction != "rightToLeft")
            return fail(where + ".direction", "neither leftToRight nor rightToLeft");
        out.bar.rightToLeft = direction == "rightToLeft";
        return true;
    }
    case Kind::Panel:
    case Kind::ScrollView: {
        // Panels and scroll views share these fields. Clipping and background colour stay empty
        // when the file is silent, so that whoever builds the node can tell "not set" from a
        // value; the background opacity falls back to 255 instead.
        PanelDesc& p = out.panel;
        if (!optional(v, "clipping", where, p.clipping, &Reader::boolean) ||
            !optional(v, "backgroundColor", where, p.backgroundColor, &Reader::color3) ||
            !member(v, "backgroundOpacity", where, p.backgroundOpacity, &Reader::opacity))
            return false;
        if (out.kind == Kind::Panel) {
            std::string type = "absolute";
            if (!member(v, "layoutType", where, type, &Reader::string)) return false;
            if (type == "absolute")
                p.layout = PanelLayout::Absolute;
            else if (type == "horizontal")
                p.layout = PanelLayout::Horizontal;
            else if (type == "vertical")
                p.layout = PanelLayout::Vertical;
            else
                return fail(where + ".layoutType", "unknown layout type");
            return true;
        }
        // Only scroll views get this far, as the panel branch has returned. They therefore keep
        // the default Absolute layout, and a layoutType written on one is not read.
        std::string direction = "vertical";
        ScrollViewDesc& s = out.scroll;
        if (!optional(v, "innerSize", where, s.innerSize, &Reader::size) ||
            !member(v, "direction", where, direction, &Reader::string))
            return false;
        if (direction == "none")
            s.direction = ScrollDirection::None;
        else if (direction == "vertical")
            s.direction = ScrollDirection::Vertical;
        else if (direction == "horizontal")
            s.direction = ScrollDirection::Horizontal;
        else if (direction == "both")
            s.direction = ScrollDirection::Both;
        else
            return fail(where + ".direction", "unknown scroll direction");
        return true;
    }
    }
    return true;
}

// Matches exactly, like kindFromName. The property found here decides what shape keyframe expects
// each value to have.
bool propertyFromName(const std::string& name, Property& property) {
    static const struct {
        const char* name;
        Property property;
    } properties[] = {{"position", Property::Position}, {"scale", Property::Scale},
                      {"rotation", Property::Rotation}, {"opacity", Property::Opacity},
                      {"visible", Property::Visible},   {"color", Property::Color},
                      {"texture", Property::Texture}};
    for (const auto& p : properties)
        if (name == p.name) {
            property = p.property;
            return true;
        }
    return false;
}

// "a/b#2/c": the child "a", its child "b" with tag 2, its child "c". A '#' followed by
// anything but an integer is part of the name.
bool parsePath(const std::string& text, std::vector<PathStep>& path) {
    path.clear();
    // No text gives no steps, which stands for the node the timeline runs on. It is a valid path,
    // unlike an empty step between slashes.
    if (text.empty()) return true;
    size_t begin = 0;
    while (true) {
        const size_t end = text.find('/', begin);
        std::string segment = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        // Catches "/a", "a//b" and "a/". In the last one `begin` equals the length of the text,
        // where substr still works and gives an empty string.
        if (segment.empty()) return false;
        PathStep step;
        // The last '#' counts, so "a#1#2" is the name "a#1" with tag 2. A '#' at the very end has
        // no digits after it and stays in the name.
        const size_t hash = segment.rfind('#');
        if (hash != std::string::npos && hash + 1 < segment.size()) {
            const std::string digits = segment.substr(hash + 1);
            char* stop = nullptr;
            // strtol reports overflow through errno and does not clear it on success, so an old
            // value has to be wiped first. Where long has 32 bits, an overflow comes back as the
            // largest long, which the range test alone would let through.
            errno = 0;
            const long tag = std::strtol(digits.c_str(), &stop, 10);
            // The whole rest must be used up, so "b#2x" stays a name. strtol would also skip
            // leading blanks and take a plus sign; the test of the first character keeps "b# 2"
            // and "b#+2" as names. A lone "-" converts nothing and leaves `stop` on the minus.
            if (*stop == '\0' && errno == 0 && tag >= INT32_MIN && tag <= INT32_MAX &&
                (std::isdigit(static_cast<unsigned char>(digits[0])) || digits[0] == '-')) {
                step.tag = int(tag);
                // Cuts off the '#' and the digits: "b#2" becomes the name "b" with tag 2.
                segment.resize(hash);
            }
        }
        step.name = segment;
        path.push_back(step);
        if (end == std::string::npos) return true;
        begin = end + 1;
    }
}

// Frame and value are required, the ease is not. `property` must already be known, because it
// decides whether the value is a pair, a number, a flag, three channels or a string.
bool Reader::keyframe(const Json& v, const std::string& where, Property property, Keyframe& out) {
    if (!v.IsObject()) return fail(where, "not an object");
    auto frame = v.FindMember("frame");
    if (frame == v.MemberEnd()) return fail(where, "no frame");
    if (!integer(frame->value, where + ".frame", 0, MAX_FRAME, out.frame)) return false;
    auto value = v.FindMember("value");
    if (value == v.MemberEnd()) return fail(where, "no value");
    const Json& val = value->value;
    const std::string at = where + ".value";
    switch (property) {
    case Property::Position:
    case Property::Scale:
        if (!numbers(val, at, out.value, 2)) return false;
        break;
    case Property::Rotation:
        if (!number(val, at, out.value[0])) return false;
        break;
    case Property::Opacity: {
        uint8_t o = 0;
        if (!opacity(val, at, o)) return false;
        // Stored as the plain number 0 to 255, not scaled to 0 to 1; the colour channels below are
        // kept the same way.
        out.value[0] = o;
        break;
    }
    case Property::Visible: {
        bool b = false;
        if (!boolean(val, at, b)) return false;
        // Flags share the float array with the other properties: true is 1 and false is 0.
        out.value[0] = b ? 1.f : 0.f;
        break;
    }
    case Property::Color: {
        uint8_t c[3];
        if (!bytes(val, at, c, 3)) return false;
        for (int i = 0; i < 3; ++i) out.value[i] = c[i];
        break;
    }
    case Property::Texture:
        // Textures are the one property kept outside the value array, whose three floats stay 0
        // here.
        if (!string(val, at, out.texture)) return false;
        break;
    }
    std::string ease = "linear";
    if (!member(v, "ease", where, ease, &Reader::string)) return false;
    if (ease == "linear")
        out.ease = Ease::Linear;
    else if (ease == "easeIn")
        out.ease = Ease::In;
    else if (ease == "easeOut")
        out.ease = Ease::Out;
    else if (ease == "easeInOut")
        out.ease = Ease::InOut;
    else
        return fail(where + ".ease", "unknown ease");
    return true;
}

bool Reader::track(const Json& v, const std::string& where, Track& out) {
    if (!v.IsObject()) return fail(where, "not an object");
    std::string path, property;
    if (!member(v, "node", where, path, &Reader::string)) return false;
    if (!parsePath(path, out.path)) return fail(where + ".node", "empty step in the node path");
    // Unlike the node path, the property has no default, and it is read before the keyframes
    // because each of them is checked against it.
    auto prop = v.FindMember("property");
    if (prop == v.MemberEnd()) return fail(where, "no property");
    if (!string(prop->value, where + ".property", property)) return false;
    if (!propertyFromName(property, out.property)) return fail(where + ".property", "unknown property");
    auto keys = v.FindMember("keyframes");
    // At least one keyframe is required; timeline takes the last one of every track without
    // checking again.
    if (keys == v.MemberEnd() || !keys->value.IsArray() || keys->value.Empty())
        return fail(where + ".keyframes", "not a non-empty array");
    out.keyframes.resize(keys->value.Size());
    for (unsigned i = 0; i < keys->value.Size(); ++i) {
        if (!keyframe(keys->value[i], where + ".keyframes[" + std::to_string(i) + "]", out.property, out.keyframes[i]))
            return false;
        // Each frame must lie after the one before it: 0, 10, 20 passes, while 0, 10, 10 does not.
        // No two keyframes share a frame, so the distance between neighbours is never zero, and
        // the last keyframe has the highest frame.
        if (i > 0 && out.keyframes[i].frame <= out.keyframes[i - 1].frame)
            return fail(where + ".keyframes", "frames not strictly increasing");
    }
    return true;
}

// The duration is the largest of the written one, the animation ends and the last keyframes. With
// a duration of 30, an animation ending at 60 and a track whose last keyframe is at 45, it comes
// out as 60. Each of these is capped at MAX_FRAME, so the result is too.
bool Reader::timeline(const Json& v, TimelineData& out) {
    if (!v.IsObject()) return fail("timeline", "not an object");
    int duration = 0;
    if (!member(v, "duration", "timeline", duration, &Reader::anyInt)) return false;
    if (duration < 0 || duration > MAX_FRAME) return fail("timeline.duration", "out of range");
    out.duration = duration;

    auto animations = v.FindMember("animations");
    if (animations != v.MemberEnd()) {
        if (!animations->value.IsArray()) return fail("timeline.animations", "not an array");
        for (unsigned i = 0; i < animations->value.Size(); ++i) {
            const Json& a = animations->value[i];
            const std::string where = "timeline.animations[" + std::to_string(i) + "]";
            if (!a.IsObject()) return fail(where, "not an object");
            Animation animation;
            auto name = a.FindMember("name");
            auto start = a.FindMember("start");
            auto end = a.FindMember("end");
            if (name == a.MemberEnd() || start == a.MemberEnd() || end == a.MemberEnd())
                return fail(where, "needs name, start and end");
            if (!string(name->value, where + ".name", animation.name) ||
                !integer(start->value, where + ".start", 0, MAX_FRAME, animation.start) ||
                !integer(end->value, where + ".end", 0, MAX_FRAME, animation.end))
                return false;
            // Start and end may be equal, which makes an animation of a single frame.
            if (animation.end < animation.start) return fail(where, "ends before it starts");
            // Names must be unique within the timeline, so a name picks out one animation. Only
            // earlier entries are compared, so the fault is put on the later of the two.
            for (const Animation& other : out.animations)
                if (other.name == animation.name) return fail(where + ".name", "used twice");
            out.duration = std::max(out.duration, animation.end);
            out.animations.push_back(animation);
        }
    }

    auto tracks = v.FindMember("tracks");
    if (tracks != v.MemberEnd()) {
        if (!tracks->value.IsArray()) return fail("timeline.tracks", "not an array");
        out.tracks.resize(tracks->value.Size());
        for (unsigned i = 0; i < tracks->value.Size(); ++i) {
            if (!track(tracks->value[i], "timeline.tracks[" + std::to_string(i) + "]", out.tracks[i])) return false;
            // The last keyframe is the latest one, since track has checked the order, and back()
            // is valid because track refuses an empty list.
            out.duration = std::max(out.duration, out.tracks[i].keyframes.back().frame);
        }
    }
    return true;
}

} // namespace

std::shared_ptr<const Document> parseDocument(const uint8_t* data, size_t size, const std::string& source) {
    // Tested before the parser sees the pointer, and it gives an empty file a clearer message than
    // a syntax error would.
    if (!data || size == 0) {
        diagnostic("layout %s: empty", source.c_str());
        return nullptr;
    }
    // Holds the JSON tree only while this function runs. The Reader copies strings and numbers out
    // of it, so nothing in the returned document points back here.
    rapidjson::Document json;
    // Iterative parsing: a deeply nested file must not exhaust the stack.
    json.Parse<rapidjson::kParseIterativeFlag>(reinterpret_cast<const char*>(data), size);
    if (json.HasParseError()) {
        diagnostic("layout %s: not JSON (%s at byte %zu)", source.c_str(),
                   rapidjson::GetParseError_En(json.GetParseError()), json.GetErrorOffset());
        return nullptr;
    }

    Reader reader;
    auto document = std::make_shared<Document>();
    auto timeline = std::make_shared<TimelineData>();
    // FindMember may only be called on an object, so this comes first and every later step runs
    // only while `ok` holds.
    bool ok = json.IsObject() || reader.fail("file", "not an object");
    if (ok) {
        auto format = json.FindMember("format");
        // Checked before any content, so a file with another number is reported as that and not as
        // some odd field further in. The number must be written as an integer: 1.0 is refused.
        if (format == json.MemberEnd() || !format->value.IsInt() || format->value.GetInt() != FORMAT_VERSION)
            ok = reader.fail("format", "missing or not 1");
    }
    if (ok) {
        auto root = json.FindMember("root");
        // The root is required and starts at depth 1. The path "root" given here is the beginning
        // of every node's path in a diagnostic.
        ok = root == json.MemberEnd() ? reader.fail("root", "missing")
                                      : reader.node(root->value, "root", 1, document->root, document->nodeCount);
    }
    if (ok) {
        auto tl = json.FindMember("timeline");
        // A file without a timeline is fine and keeps the empty one made above: duration 0, no
        // animations and no tracks.
        if (tl != json.MemberEnd()) ok = reader.timeline(tl->value, *timeline);
    }
    if (!ok) {
        diagnostic("layout %s: %s", source.c_str(), reader.error.c_str());
        return nullptr;
    }
    // Set in every document returned, so its users need not test for null. As a shared pointer of
    // its own, the timeline can be held and played without keeping the node tree alive.
    document->timeline = timeline;
    return document;
}

} // namespace layout
} // namespace engine
