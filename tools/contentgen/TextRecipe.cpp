/*
 * Turns a JSON object of texts into property-list XML in one pass over its members. Each id and
 * text is checked in its raw form, then escaped and appended to a growing body. The header and
 * footer go on only after the last member has passed, so a refused source yields no partial list.
 */
#include "TextRecipe.h"

#include "RecipeJson.h"
#include "XmlText.h"

#include <set>

namespace contentgen {

namespace {

// Well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF) without control
// characters other than a line break, which XML could not carry or the game would show as junk.
bool isCleanText(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if ((lead < 0x20 && lead != '\n') || lead == 0x7F) return false;
            ++i;
            continue;
        }
        // The lead byte fixes the sequence length and supplies the top bits of the code point. C0,
        // C1 and F5 to FF can start no valid sequence, so they fall through to the refusal.
        size_t length;
        unsigned codePoint;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07u;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        // Indexed by sequence length, so a value that fits a shorter form is refused. The bytes E0
        // 80 AF decode to 0x2F, which is below 0x800 for length 3.
        const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        if (codePoint >= 0x80 && codePoint <= 0x9F) return false;
        i += length;
    }
    return true;
}

} // namespace

std::string TextRecipe::toPropertyList(const std::string& recipe) {
    rapidjson::Document document;
    parseRecipe(recipe, document);
    const Field top(document, "");
    if (!top.isObject()) top.fail("expected an object from text id to text");
    if (top.raw().MemberCount() == 0) top.fail("no texts");

    // Parsing keeps repeated members, so this set is what catches an id given twice. The body
    // follows member order, not the set's sorted order.
    std::set<std::string> ids;
    std::string body;
    for (auto m = top.raw().MemberBegin(); m != top.raw().MemberEnd(); ++m) {
        const std::string id(m->name.GetString(), m->name.GetStringLength());
        const Field value(m->value, id);
        if (id.empty()) top.fail("an empty text id");
        if (!isCleanText(id) || id.find('\n') != std::string::npos) value.fail("the id is not clean text");
        if (!ids.insert(id).second) value.fail("the id is given twice");
        const std::string text = value.string();
        if (text.empty()) value.fail("an empty text");
        if (!isCleanText(text)) value.fail("not clean UTF-8 text");
        body += "\t<dict>\n\t\t<key>id</key>\n\t\t<string>" + escapeXml(id) +
            "</string>\n\t\t<key>info</key>\n\t\t<string>" + escapeXml(text) + "</string>\n\t</dict>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n" + body +
        "</array>\n</plist>\n";
}

} // namespace contentgen
