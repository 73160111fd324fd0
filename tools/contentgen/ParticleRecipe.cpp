/*
 * Converts one JSON object into property-list text in a single pass. A table built on first use
 * gives each accepted key its kind and range; toPropertyList walks the members in the order they
 * are written, looks each one up, checks its value and appends a key and its element to the body.
 * Colour arrays are split into four channel entries, which go through the same duplicate check as
 * channels written singly. The first problem ends the conversion, so no partial list is returned.
 */
#include "ParticleRecipe.h"

#include "RecipeJson.h"
#include "XmlText.h"

#include <cstdio>
#include <map>

namespace contentgen {

namespace {

// REAL and COLOR_PART are written as the same kind of element and differ only in the range the
// table gives them. TEXT has no range, so its min and max are not read.
enum class Kind { REAL, INTEGER, COLOR_PART, TEXT };

struct Key {
    Kind kind;
    double min, max;
};

constexpr double BIG = Field::MAX_MAGNITUDE;

// The keys of docs/particle-format.md.
const std::map<std::string, Key>& keys() {
    static const std::map<std::string, Key> table = [] {
        std::map<std::string, Key> t = {
            {"maxParticles", {Kind::INTEGER, 1, 10000}},
            {"duration", {Kind::REAL, -1, BIG}},
            {"emissionRate", {Kind::REAL, 0, BIG}},
            {"particleLifespan", {Kind::REAL, 0, BIG}},
            {"particleLifespanVariance", {Kind::REAL, 0, BIG}},
            {"emitterType", {Kind::INTEGER, 0, 1}},
            {"positionType", {Kind::INTEGER, 0, 2}},
            {"blendFuncSource", {Kind::INTEGER, 0, 0x308}},
            {"blendFuncDestination", {Kind::INTEGER, 0, 0x308}},
            {"textureFileName", {Kind::TEXT, 0, 0}},
        };
        for (const char* name : {"sourcePositionVariancex",
                                 "sourcePositionVariancey",
                                 "angle",
                                 "angleVariance",
                                 "speed",
                                 "speedVariance",
                                 "gravityx",
                                 "gravityy",
                                 "radialAcceleration",
                                 "radialAccelVariance",
                                 "tangentialAcceleration",
                                 "tangentialAccelVariance",
                                 "maxRadius",
                                 "maxRadiusVariance",
                                 "minRadius",
                                 "minRadiusVariance",
                                 "rotatePerSecond",
                                 "rotatePerSecondVariance",
                                 "startParticleSize",
                                 "startParticleSizeVariance",
                                 "finishParticleSize",
                                 "finishParticleSizeVariance",
                                 "rotationStart",
                                 "rotationStartVariance",
                                 "rotationEnd",
                                 "rotationEndVariance"})
            t[name] = {Kind::REAL, -BIG, BIG};
        // Four colours by four channels give sixteen keys, from startColorRed to
        // finishColorVarianceAlpha. They must match the names toPropertyList joins from COLOURS
        // and CHANNELS, or the array form would write keys that the single form refuses.
        for (const char* colour : {"startColor", "startColorVariance", "finishColor", "finishColorVariance"})
            for (const char* channel : {"Red", "Green", "Blue", "Alpha"})
                t[std::string(colour) + channel] = {Kind::COLOR_PART, 0, 1};
        return t;
    }();
    return table;
}

const char* const COLOURS[] = {"startColor", "startColorVariance", "finishColor", "finishColorVariance"};
const char* const CHANNELS[] = {"Red", "Green", "Blue", "Alpha"};

// Nine significant digits are enough to bring a 32-bit float back unchanged, and %g drops trailing
// zeros, so 0.50 becomes 0.5 and 1.0 becomes 1.
std::string real(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

bool isColourArray(const std::string& name) {
    for (const char* colour : COLOURS)
        if (name == colour) return true;
    return false;
}

} // namespace

std::string ParticleRecipe::toPropertyList(const std::string& recipe) {
    rapidjson::Document document;
    parseRecipe(recipe, document);
    const Field top(document, "");
    if (!top.isObject()) top.fail("expected an object of particle keys");
    if (!top.has("maxParticles")) top.fail("missing \"maxParticles\"");

    std::string body;
    std::map<std::string, bool> written;
    // Looking up a new name in the map adds it as false, so only a second sighting fails. That
    // catches a key repeated in the JSON as well as a colour given both ways, such as a startColor
    // array beside startColorRed.
    auto entry = [&](const Field& at, const std::string& name, const std::string& element) {
        if (written[name]) at.fail("\"" + name + "\" is given twice");
        written[name] = true;
        body += "\t<key>" + name + "</key>\n\t" + element + "\n";
    };
    for (auto m = top.raw().MemberBegin(); m != top.raw().MemberEnd(); ++m) {
        const std::string name(m->name.GetString(), m->name.GetStringLength());
        const Field value(m->value, name);
        if (isColourArray(name)) {
            // With startColor as [1, 0.5, 0, 1], the entries are startColorRed 1, startColorGreen
            // 0.5, startColorBlue 0 and startColorAlpha 1.
            const std::vector<Field> parts = value.elements(4, 4);
            for (int i = 0; i < 4; ++i)
                entry(parts[i], name + CHANNELS[i], "<real>" + real(parts[i].number(0, 1)) + "</real>");
            continue;
        }
        auto key = keys().find(name);
        if (key == keys().end()) top.fail("unknown particle key \"" + name + "\"");
        switch (key->second.kind) {
        case Kind::INTEGER:
            // The casts lose nothing, because the limits of the INTEGER keys are whole numbers
            // that fit an int.
            entry(value, name,
                  "<integer>" + std::to_string(value.integer(int(key->second.min), int(key->second.max))) +
                      "</integer>");
            break;
        case Kind::REAL:
        case Kind::COLOR_PART:
            entry(value, name, "<real>" + real(value.number(key->second.min, key->second.max)) + "</real>");
            break;
        case Kind::TEXT: {
            const std::string text = value.string();
            if (text.empty()) value.fail("empty file name");
            entry(value, name, "<string>" + escapeXml(text) + "</string>");
            break;
        }
        }
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
        "</dict>\n</plist>\n";
}

} // namespace contentgen
