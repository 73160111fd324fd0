/*
 * Turns XML bytes into values in two stages: pugixml builds a node tree with references left
 * unreplaced, then Reader walks that tree and fills the values. top() has to run first, since it
 * checks the attributes and finds the single node that read(), readDict() or readArray() starts
 * from. A rejection is logged with the source's name and travels up the recursion as false, so the
 * public calls return an empty result. Both parse() calls share parseDocument(); the two file
 * calls share containerFromFile(), which fills the container directly.
 */
#include "engine/data/PropertyList.h"

#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace engine {
namespace {

// XML's own four whitespace characters. std::isspace would follow the locale and is undefined for
// negative values, which UTF-8 bytes are where char is signed.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isBlank(const char* text) {
    for (; *text; ++text) {
        if (!isSpace(*text)) return false;
    }
    return true;
}

// A character XML lets a document hold.
bool isXmlCharacter(std::uint32_t c) {
    // Zero is left out, so "&#0;" cannot put a terminator inside a text, and so are the surrogates
    // 0xD800 to 0xDFFF, which UTF-8 cannot carry.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
        (c >= 0x10000 && c <= 0x10FFFF);
}

// Expects a code already passed by isXmlCharacter(), so three continuation bytes are enough. For
// 0x20AC there are two: the lead is 0xE0 | 0x2 = 0xE2, then the next six bits give 0x82 and the
// last six 0xAC.
void appendUtf8(std::uint32_t c, std::string& out) {
    if (c < 0x80) {
        out += char(c);
        return;
    }
    const int continuations = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    static const unsigned char leads[] = {0, 0xC0, 0xE0, 0xF0};
    out += char(leads[continuations] | (c >> (6 * continuations)));
    for (int k = continuations - 1; k >= 0; --k) out += char(0x80 | ((c >> (6 * k)) & 0x3F));
}

// The character a reference between '&' and ';' names; false for a name or number XML does
// not define without a document type of its own.
bool resolveReference(const std::string& name, std::string& out) {
    static const std::pair<const char*, char> predefined[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, character] : predefined) {
        if (name == entity) {
            out += character;
            return true;
        }
    }
    if (name.size() < 2 || name[0] != '#') return false;
    const bool hex = name[1] == 'x';
    const std::string digits = name.substr(hex ? 2 : 1);
    std::uint32_t code = 0;
    // No digits, as in "#x", or a code past 32 bits sets ec; trailing characters, as in "#65z",
    // leave ptr short of the end. An uppercase "#X41" is read as decimal and stops at the 'X'.
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || !isXmlCharacter(code)) return false;
    appendUtf8(code, out);
    return true;
}

// Character data with its references replaced. The parser leaves them alone, because it lets
// through a reference without its semicolon or with an unknown name; here either, or a bare
// '&', makes the document malformed.
bool unescape(const char* raw, std::string& out) {
    for (const char* at = raw; *at; ++at) {
        if (*at != '&') {
            out += *at;
            continue;
        }
        // The nearest ';' may lie far beyond a bare '&'. In "a & b;" the name becomes " b", which
        // resolveReference() refuses.
        const char* end = std::strchr(at, ';');
        if (!end) return false;
        if (!resolveReference(std::string(at + 1, end), out)) return false;
        // Leaves `at` on the ';', which the loop's increment then steps over.
        at = end;
    }
    return true;
}

// Attribute values follow the same rules, though the reader never uses them.
class AttributeCheck : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node& node) override {
        std::string ignored;
        for (pugi::xml_attribute attribute : node.attributes()) {
            if (!unescape(attribute.value(), ignored)) {
                // Kept for the report in top(); returning false stops the walk and makes
                // traverse() return false as well.
                malformed = node;
                return false;
            }
        }
        return true;
    }
    pugi::xml_node malformed;
};

std::string trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Keeps only a reference to the source name, so that string must outlive the reader.
class Reader {
public:
    explicit Reader(const std::string& source) : _source(source) {}

    // The depth counts the value itself, leaf or container, from 1 at the top. With a limit of
    // 128, a leaf may sit inside 127 nested arrays, while anything inside a 128th is at depth 129
    // and fails. `out` is assigned only on success.
    bool read(pugi::xml_node node, int depth, Value& out) {
        if (depth > PropertyList::kMaxDepth) return fail(node, "nested too deeply");
        const char* name = node.name();
        if (std::strcmp(name, "dict") == 0) {
            ValueMap map;
            if (!readDict(node, depth, map)) return false;
            out = Value(std::move(map));
            return true;
        }
        if (std::strcmp(name, "array") == 0) {
            ValueVector vector;
            if (!readArray(node, depth, vector)) return false;
            out = Value(std::move(vector));
            return true;
        }
        std::string text;
        // Runs before the element's name is known to be valid, so an unknown element with children
        // is reported as a leaf holding an element.
        if (!readText(node, text)) return false;
        if (std::strcmp(name, "string") == 0) {
            out = Value(std::move(text));
        } else if (std::strcmp(name, "integer") == 0) {
            std::int64_t number = 0;
            if (!parseWhole(trimmed(text), number)) return fail(node, "not an integer");
            out = Value(number);
        } else if (std::strcmp(name, "real") == 0) {
            double number = 0.0;
            if (!parseWhole(trimmed(text), number)) return fail(node, "not a real number");
            out = Value(number);
        } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            if (!isBlank(text.c_str())) return fail(node, "text inside a bool");
            out = Value(name[0] == 't');
        } else if (std::strcmp(name, "data") == 0) {
            ValueBytes bytes;
            if (!decodeBase64(text, bytes)) return fail(node, "bad base64");
            out = Value::data(std::move(bytes));
        } else if (std::strcmp(name, "date") == 0) {
            std::string date = trimmed(text);
            if (date.empty()) return fail(node, "empty date");
            out = Value::date(std::move(date));
        } else {
            return fail(node, "unexpected element");
        }
        return true;
    }

    bool readDict(pugi::xml_node node, int depth, ValueMap& out) {
        bool haveKey = false;
        std::string key;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (!isElement(child)) {
                // An otherwise empty container keeps its whitespace through the parse, so <dict>
                // </dict> brings a blank node here that must not count as text.
                if (!isBlank(child.value())) return fail(node, "text between entries");
                continue;
            }
            const bool isKey = std::strcmp(child.name(), "key") == 0;
            // Keys and values alternate. A separate flag tracks the turn because <key></key> is an
            // accepted key, which key.empty() could not tell from a missing one.
            if (!haveKey) {
                if (!isKey) return fail(child, "a value without a key");
                if (!readText(child, key)) return false;
                haveKey = true;
                continue;
            }
            if (isKey) return fail(child, "a key without a value");
            Value value;
            if (!read(child, depth + 1, value)) return false;
            // When a key is repeated, the later value replaces the earlier one.
            out.insert_or_assign(std::move(key), std::move(value));
            key.clear();
            haveKey = false;
        }
        if (haveKey) return fail(node, "a key without a value");
        return true;
    }

    bool readArray(pugi::xml_node node, int depth, ValueVector& out) {
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (!isElement(child)) {
                if (!isBlank(child.value())) return fail(node, "text between entries");
                continue;
            }
            // Read in place to save a move. The reference stays valid because the nested read
            // never touches this vector; a failure leaves a null at the end, and callers discard
            // the whole array.
            out.emplace_back();
            if (!read(child, depth + 1, out.back())) return false;
        }
        return true;
    }

    // The one value inside the one <plist>, or a null node after reporting why there is none.
    pugi::xml_node top(pugi::xml_document& document) {
        AttributeCheck attributes;
        if (!document.traverse(attributes)) {
            fail(attributes.malformed, "a malformed reference in an attribute");
            return {};
        }
        pugi::xml_node root;
        for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
            if (!isElement(child)) {
                if (isBlank(child.value())) continue;
                fail(document, "text outside <plist>");
                return {};
            }
            if (root) {
                fail(child, "a second root element");
                return {};
            }
            root = child;
        }
        // A null node's name is an empty string, so a document without a root element would be
        // refused here too.
        if (std::strcmp(root.name(), "plist") != 0) {
            fail(root, "the root is not <plist>");
            return {};
        }
        pugi::xml_node value;
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
            if (!isElement(child)) {
                if (isBlank(child.value())) continue;
                fail(root, "text in <plist>");
                return {};
            }
            if (value) {
                fail(child, "a second value in <plist>");
                return {};
            }
            value = child;
        }
        if (!value) fail(root, "an empty <plist>");
        return value;
    }

    // Returns false in each case, so a caller can report and reject in one return statement.
    bool fail(pugi::xml_node node, const char* why) {
        diagnostic("property list %s: %s at <%s>", _source.c_str(), why, node.name());
        return false;
    }

private:
    static bool isElement(pugi::xml_node node) { return node.type() == pugi::node_element; }

    // The character data of a leaf element; elements inside it make it malformed.
    bool readText(pugi::xml_node node, std::string& out) {
        out.clear();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (isElement(child)) return fail(child, "an element inside a leaf");
            // CDATA is taken literally, as XML gives '&' no meaning there, while plain text goes
            // through unescape(). The pieces join up: a<![CDATA[&]]>b reads as "a&b".
            if (child.type() == pugi::node_cdata) out += child.value();
            if (child.type() == pugi::node_pcdata && !unescape(child.value(), out))
                return fail(node, "a malformed reference");
        }
        return true;
    }

    // Succeeds only when the number takes up the whole text, unlike the lenient conversions in
    // Value: "12px" stops at the 'p' and fails, as do an empty text and an integer beyond 64 bits.
    template <class Number>
    static bool parseWhole(const std::string& text, Number& out) {
        const char* begin = text.data();
        const char* end = begin + text.size();
        if (begin != end && *begin == '+') ++begin;
        auto result = fromChars(begin, end, out);
        return begin != end && result.ec == std::errc() && result.ptr == end;
    }

    const std::string& _source;
};

bool load(pugi::xml_document& document, const void* bytes, size_t size, const std::string& source) {
    // Whitespace-only text is kept where it is an element's only content, so <string> </string>
    // keeps its space; the DOCTYPE line is skipped and no entity is ever fetched. References
    // are replaced by the reader, which rejects the malformed ones.
    const unsigned options = (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_ws_pcdata_single;
    // load_buffer() parses a copy, so the caller's bytes stay untouched and need not be
    // null-terminated.
    const pugi::xml_parse_result result = document.load_buffer(bytes, size, options, pugi::encoding_auto);
    if (!result) {
        diagnostic("property list %s: %s at byte %lld", source.c_str(), result.description(),
                   static_cast<long long>(result.offset));
        return false;
    }
    return true;
}

Value parseDocument(const void* bytes, size_t size, const std::string& source) {
    // Nodes are handles into this document, so it has to live until read() has copied their text
    // into the value.
    pugi::xml_document document;
    if (!load(document, bytes, size, source)) return Value();
    Reader reader(source);
    pugi::xml_node node = reader.top(document);
    Value value;
    if (!node || !reader.read(node, 1, value)) return Value();
    return value;
}

bool readFile(const std::string& path, std::string& out) {
    // A directory or device by that name would make the stream throw or block.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        diagnostic("property list %s: no such file", path.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The stream opened at its end, so the position is the size; -1 stands for a failed open or
    // tellg().
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size >= 0) {
        out.resize(static_cast<size_t>(size));
        in.seekg(0);
        in.read(out.data(), size);
    }
    // A read that comes up short sets the stream's fail bit, so a file that shrank after it was
    // measured is refused. An empty file passes here and fails in load() for want of a root.
    if (size < 0 || !in) {
        diagnostic("property list %s: cannot be read", path.c_str());
        return false;
    }
    return true;
}

// Reads a file whose top value must be the container that `readTop` fills.
template <class Container, class ReadTop>
Container containerFromFile(const std::string& path, const char* element, const char* mismatch, ReadTop readTop) {
    Container container;
    std::string bytes;
    if (!readFile(path, bytes)) return container;
    pugi::xml_document document;
    if (!load(document, bytes.data(), bytes.size(), path)) return container;
    Reader reader(path);
    pugi::xml_node node = reader.top(document);
    if (!node) return container;
    if (std::strcmp(node.name(), element) != 0) {
        reader.fail(node, mismatch);
        return container;
    }
    // A failed read leaves the entries before the fault in the container; clearing them keeps
    // callers from getting half a file.
    if (!readTop(reader, node, container)) container.clear();
    return container;
}

} // namespace

// The label takes the place of a path in diagnostics; the temporary string made from it lasts
// until parseDocument() returns.
Value PropertyList::parse(const std::string& text) { return parseDocument(text.data(), text.size(), "(text)"); }

Value PropertyList::parse(const void* bytes, std::size_t size) { return parseDocument(bytes, size, "(bytes)"); }

// The lambda starts at depth 1, as parseDocument() does, so the nesting limit is the same either
// way.
ValueMap PropertyList::valueMapFromFile(const std::string& path) {
    return containerFromFile<ValueMap>(
        path, "dict", "the top value is not a dictionary",
        [](Reader& reader, pugi::xml_node node, ValueMap& out) { return reader.readDict(node, 1, out); });
}

// A file that fails and one holding an empty array both give an empty vector; only the diagnostic
// tells them apart.
ValueVector PropertyList::valueVectorFromFile(const std::string& path) {
    return containerFromFile<ValueVector>(
        path, "array", "the top value is not an array",
        [](Reader& reader, pugi::xml_node node, ValueVector& out) { return reader.readArray(node, 1, out); });
}

} // namespace engine
