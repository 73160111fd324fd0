/*
 * Feeds property list documents to PropertyList, as text through parse and as files through
 * valueMapFromFile and valueVectorFromFile, and compares the resulting Values. The helpers build
 * the input: plist wraps a body in the header and root element, nested makes deep documents, and
 * writeFile puts the bytes in a temporary folder. Failure has one form for each entry point: parse
 * gives a null Value, and the file functions give an empty container. The rejection tests run
 * their cases through all three, because a fault must never yield a partly filled result.
 */
#include "engine/data/PropertyList.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using engine::PropertyList;
using engine::Value;
using engine::ValueBytes;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// The DOCTYPE line names an external file that must never be fetched.
const char* kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist SYSTEM \"http://127.0.0.1:9/plist.dtd\">\n";

std::string plist(const std::string& body) {
    return std::string(kHeader) + "<plist version=\"1.0\">" + body + "</plist>\n";
}

// Binary mode keeps the bytes as given, with no newline translation. The stream is a temporary, so
// the file is closed before the path is returned.
std::string writeFile(const testsupport::TempDir& dir, const std::string& name, const std::string& bytes) {
    std::string path = dir.file(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The openings come first and then as many closings: depth 2 with array tags gives
// <array><array></array></array>.
std::string nested(const char* open, const char* close, int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// The count must not exceed the length of the text: the subtraction would wrap to a huge number
// and substr would return the text uncut.
std::string withoutEnd(const std::string& text, size_t count) { return text.substr(0, text.size() - count); }

TEST(PropertyList, ReadsEveryValueType) {
    // White space is treated by type: the integer " 7 " is read as 7 and line breaks inside data
    // are skipped, but a string of one space keeps it. The data "SGk" lacks its final "=" and is
    // still read as "Hi".
    const Value parsed = PropertyList::parse(plist(R"(
        <dict>
            <key>name</key><string>Fish &amp; Chips</string>
            <key>references</key><string>&lt;&gt;&quot;&apos; caf&#233; caf&#xE9; &#0000065;&#x1F600;</string>
            <key>space</key><string> </string>
            <key>empty</key><string/>
            <key>cdata</key><string><![CDATA[<b>bold</b>]]></string>
            <key>count</key><integer>-42</integer>
            <key>padded</key><integer> 7 </integer>
            <key>big</key><integer>9223372036854775807</integer>
            <key>ratio</key><real>0.5</real>
            <key>tiny</key><real>-2.5e-3</real>
            <key>whole</key><real>3</real>
            <key>yes</key><true/>
            <key>no</key><false/>
            <key>bytes</key><data>
                SGVs
                bG8=
            </data>
            <key>unpadded</key><data>SGk</data>
            <key>nothing</key><data></data>
            <key>when</key><date>2024-05-01T10:00:00Z</date>
            <key></key><string>empty key</string>
            <key>list</key>
            <array>
                <integer>1</integer>
                <array/>
                <dict><key>inner</key><string>deep</string></dict>
                <dict/>
            </array>
        </dict>)"));

    // Decimal and hexadecimal references to the same character give the same UTF-8 bytes: 233 and
    // xE9 both become C3 A9. Leading zeros do not matter, so 0000065 is "A", and x1F600 takes four
    // bytes.
    const Value expected(ValueMap{
        {"name", Value("Fish & Chips")},
        {"references", Value("<>\"' caf\xC3\xA9 caf\xC3\xA9 A\xF0\x9F\x98\x80")},
        {"space", Value(" ")},
        {"empty", Value("")},
        {"cdata", Value("<b>bold</b>")},
        {"count", Value(-42)},
        {"padded", Value(7)},
        {"big", Value(INT64_MAX)},
        {"ratio", Value(0.5)},
        {"tiny", Value(-2.5e-3)},
        {"whole", Value(3.0)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"bytes", Value::data({'H', 'e', 'l', 'l', 'o'})},
        {"unpadded", Value::data({'H', 'i'})},
        {"nothing", Value::data({})},
        {"when", Value::date("2024-05-01T10:00:00Z")},
        {"", Value("empty key")},
        {"list",
         Value(ValueVector{Value(1), Value(ValueVector{}), Value(ValueMap{{"inner", Value("deep")}}),
                           Value(ValueMap{})})},
    });
    ASSERT_TRUE(parsed.isMap());
    // Comparing entry by entry first makes a failure name its key; the comparison of the whole
    // maps afterwards also catches keys that should not be there.
    for (const auto& entry : expected.asMap()) {
        ASSERT_EQ(parsed.asMap().count(entry.first), 1u) << entry.first;
        EXPECT_EQ(parsed.asMap().at(entry.first), entry.second) << entry.first;
    }
    EXPECT_EQ(parsed, expected);
}

TEST(PropertyList, ReadsUtf8WithAByteOrderMarkAndUtf16) {
    const std::string utf8 = "<plist><string>caf\xC3\xA9</string></plist>";
    EXPECT_EQ(PropertyList::parse("\xEF\xBB\xBF" + utf8).asString(), "caf\xC3\xA9");

    std::string utf16 = "\xFF\xFE"; // little-endian byte order mark
    // In little-endian UTF-16 an ASCII character is its own byte followed by a zero byte.
    for (char c : std::string("<plist><string>caf")) utf16 += std::string{c, '\0'};
    // The length is given because the zero byte would otherwise end the literal; the pair is the
    // single unit 0x00E9.
    utf16 += std::string("\xE9\0", 2);
    for (char c : std::string("</string></plist>")) utf16 += std::string{c, '\0'};
    // UTF-16 text is full of zero bytes, so it is passed with its size and cannot be measured by a
    // terminator.
    EXPECT_EQ(PropertyList::parse(utf16.data(), utf16.size()).asString(), "caf\xC3\xA9");
}

TEST(PropertyList, ValueMapFromFileReadsAParticleFile) {
    testsupport::TempDir dir;
    const std::string path = writeFile(dir, "particle_duigou.plist", plist(R"(
        <dict>
            <key>particleCount</key><integer>120</integer>
            <key>duration</key><real>-1</real>
            <key>emitterMode</key><real>0</real>
            <key>startRed</key><real>1</real>
            <key>startAlpha</key><real>0.8</real>
            <key>gravityY</key><real>-30.5</real>
            <key>texture</key><string>xingxing.png</string>
            <key>textureData</key><data>iVBORw0KGgo=</data>
        </dict>)"));
    const ValueMap particle = PropertyList::valueMapFromFile(path);
    EXPECT_EQ(particle.size(), 8u);
    EXPECT_EQ(particle.at("particleCount").asInt(), 120);
    EXPECT_FLOAT_EQ(particle.at("duration").asFloat(), -1.0f);
    // 0.8 and its kind have no exact binary form, so the values are compared as floats with a
    // small tolerance.
    EXPECT_FLOAT_EQ(particle.at("startAlpha").asFloat(), 0.8f);
    EXPECT_FLOAT_EQ(particle.at("gravityY").asFloat(), -30.5f);
    EXPECT_EQ(particle.at("texture").asString(), "xingxing.png");
    // Twelve base64 characters with one "=" stand for 3 * 3 - 1 = 8 bytes.
    EXPECT_EQ(particle.at("textureData").asData(), (ValueBytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
}

TEST(PropertyList, ValueVectorFromFileReadsLanguageTexts) {
    testsupport::TempDir dir;
    const std::string path = writeFile(dir, "language_chinese.xml", plist(R"(
        <array>
            <dict><key>id</key><string>0_6_4</string><key>info</key><string>再试一次！</string></dict>
            <dict><key>id</key><string>0_1_1</string><key>info</key><string>مرحبا
بك</string></dict>
            <dict><key>info</key><string>Tap &lt;here&gt;</string><key>id</key><string>0_1_2</string></dict>
        </array>)"));
    const ValueVector texts = PropertyList::valueVectorFromFile(path);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].asMap().at("id").asString(), "0_6_4");
    EXPECT_EQ(texts[0].asMap().at("info").asString(), "再试一次！");
    // The line break inside the string element is part of the text and must come through as a
    // newline.
    EXPECT_EQ(texts[1].asMap().at("info").asString(), "مرحبا\nبك");
    // This entry has its keys in the other order in the file, which must make no difference to the
    // lookup.
    EXPECT_EQ(texts[2].asMap().at("id").asString(), "0_1_2");
    EXPECT_EQ(texts[2].asMap().at("info").asString(), "Tap <here>");
}

TEST(PropertyList, FileEntryPointsGiveEmptyContainersForMissingOrMismatchedFiles) {
    testsupport::TempDir dir;
    const std::string arrayFile = writeFile(dir, "array.plist", plist("<array><string>x</string></array>"));
    const std::string dictFile = writeFile(dir, "dict.plist", plist("<dict><key>a</key><string>x</string></dict>"));
    // A folder with a fitting name exists as a path but cannot be read as a file.
    std::filesystem::create_directory(dir.file("folder.plist"));

    // Both files are well formed; only the type of the root value differs from what the function
    // returns, and that alone must give an empty container.
    EXPECT_TRUE(PropertyList::valueMapFromFile(arrayFile).empty());
    EXPECT_TRUE(PropertyList::valueVectorFromFile(dictFile).empty());
    for (const std::string& path : {dir.file("missing.plist"), dir.file("folder.plist"), std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(PropertyList::valueMapFromFile(path).empty());
        EXPECT_TRUE(PropertyList::valueVectorFromFile(path).empty());
    }
}

TEST(PropertyList, MalformedDocumentsGiveAnEmptyValue) {
    struct Case {
        const char* what;
        std::string text;
    };
    // The binary case states its length of 8 because its first byte is zero and the string would
    // otherwise be empty. The truncated case drops 12 characters: 9 for the closing plist tag with
    // its newline and 3 more, so the text ends in "</di".
    const std::vector<Case> cases = {
        {"nothing", ""},
        {"not XML", "particleCount = 120"},
        {"JSON", "{\"id\": \"0_6_4\"}"},
        {"binary bytes", std::string("\x00\x01\xfe\xff\x89PNG", 8)},
        {"truncated", withoutEnd(plist("<dict><key>a</key><string>b</string></dict>"), 12)},
        {"truncated inside a tag", std::string(kHeader) + "<plist><dict><key>a</key><str"},
        {"mismatched tags", plist("<array></dict>")},
        {"wrong root", std::string(kHeader) + "<html><dict/></html>"},
        {"a dictionary as root", "<dict><key>a</key><string>b</string></dict>"},
        {"two roots", plist("<dict/>") + "<plist><dict/></plist>"},
        {"an empty plist", plist("")},
        {"two values in the plist", plist("<dict/><array/>")},
        {"text in the plist", plist("hello<dict/>")},
        {"an entity without its semicolon in an attribute",
         std::string(kHeader) + "<plist version=\"1&amp\"><dict/></plist>"},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(PropertyList::parse(c.text).isNull());
        // The same name is used for each case; opening the stream truncates the file, so nothing
        // of the previous case remains.
        const std::string path = writeFile(dir, "case.plist", c.text);
        EXPECT_TRUE(PropertyList::valueMapFromFile(path).empty());
        EXPECT_TRUE(PropertyList::valueVectorFromFile(path).empty());
    }
}

// One bad value rejects the whole document, wherever it sits.
TEST(PropertyList, AMalformedValueAnywhereGivesAnEmptyValue) {
    struct Case {
        const char* what;
        std::string value;
    };
    // "SGVsb" has five characters, and the one left over after a group of four carries 6 bits, too
    // few for a byte. The array nesting of 100000 must be refused by the depth limit before
    // recursion could use up the stack. In the dictionary nesting, one opening is 18 characters,
    // so offset 2000 * 18 = 36000 is the innermost dictionary; the string put there gives its key
    // a value, which leaves depth as the sole fault.
    const std::vector<Case> cases = {
        {"an unknown element", "<object/>"},
        {"integer with text", "<integer>12abc</integer>"},
        {"integer with a fraction", "<integer>1.5</integer>"},
        {"empty integer", "<integer/>"},
        {"integer out of range", "<integer>99999999999999999999</integer>"},
        {"real with text", "<real>fast</real>"},
        {"text in a bool", "<true>no</true>"},
        {"empty date", "<date> </date>"},
        {"a key but no value", "<dict><key>a</key></dict>"},
        {"two keys in a row", "<dict><key>a</key><key>b</key><string>x</string></dict>"},
        {"a value without a key", "<dict><string>x</string></dict>"},
        {"an element in a key", "<dict><key>a<b/></key><string>x</string></dict>"},
        {"an element in a string", "<string>a<b/>c</string>"},
        {"text between array entries", "<array>junk<string>x</string></array>"},
        {"nested garbage", "<dict><key>a</key><array><dict><key>b</key><foo>1</foo></dict></array></dict>"},
        {"bad base64 character", "<data>SGV$sbG8=</data>"},
        {"base64 of impossible length", "<data>SGVsb</data>"},
        {"base64 after padding", "<data>SG==Vs</data>"},
        {"base64 over-padded", "<data>SGVsbA===</data>"},
        {"an entity without its semicolon", "<string>Fish &amp Chips</string>"},
        {"an entity without its semicolon in a key", "<dict><key>a&amp</key><string>x</string></dict>"},
        {"an entity without its semicolon at the end", "<string>Fish &amp</string>"},
        {"a bare ampersand", "<string>Fish & Chips</string>"},
        {"an unknown entity", "<string>a&nbsp;b</string>"},
        {"an entity with spaces", "<string>a&amp ;b</string>"},
        {"a character reference without digits", "<string>&#x;</string>"},
        {"a character reference with other letters", "<string>&#12a;</string>"},
        {"a reference to a character XML forbids", "<string>&#0;</string>"},
        {"a reference to a surrogate", "<string>&#xD800;</string>"},
        {"a reference past the last character", "<string>&#x110000;</string>"},
        {"deep nesting", nested("<array>", "</array>", 100000)},
        {"deep nesting of dictionaries",
         nested("<dict><key>k</key>", "</dict>", 2000).replace(size_t{2000} * 18, 0, "<string>x</string>")},
    };
    const std::string good = "<string>fine</string>";
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(PropertyList::parse(plist(c.value)).isNull());
        // Good entries stand before and after the bad one, so a parser that kept what it had read
        // so far, or skipped the fault and went on, would return a map that is not empty.
        const std::string inDict =
            "<dict><key>a</key>" + good + "<key>bad</key>" + c.value + "<key>z</key>" + good + "</dict>";
        EXPECT_TRUE(PropertyList::valueMapFromFile(writeFile(dir, "dict.plist", plist(inDict))).empty());
        // Here the bad value sits one level deeper, in a dictionary inside the array, so the
        // failure has to travel up through both containers.
        const std::string inArray = "<array>" + good + "<dict><key>bad</key>" + c.value + "</dict>" + good + "</array>";
        EXPECT_TRUE(PropertyList::valueVectorFromFile(writeFile(dir, "array.plist", plist(inArray))).empty());
    }
}

TEST(PropertyList, NestingUpToTheLimitIsRead) {
    const Value deepest = PropertyList::parse(plist(nested("<array>", "</array>", PropertyList::kMaxDepth)));
    ASSERT_TRUE(deepest.isVector());
    const Value* level = &deepest;
    int depth = 1;
    // Walks down through the first elements to the innermost array, which is empty. The outermost
    // array counts as 1, so the result can be compared directly with the limit.
    while (!level->asVector().empty()) {
        level = &level->asVector()[0];
        ++depth;
    }
    EXPECT_EQ(depth, PropertyList::kMaxDepth);
    // One level more is refused outright, not cut off at the limit.
    EXPECT_TRUE(PropertyList::parse(plist(nested("<array>", "</array>", PropertyList::kMaxDepth + 1))).isNull());
}

} // namespace
