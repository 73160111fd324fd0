/*
 * Feeds script text to the parser and checks the commands or the error that come back. Valid lines
 * go mostly through a helper that parses one line and returns its single command, whose kind,
 * numbers, targets, word or value are then compared. Bad lines are set into a longer script, so
 * that the reported line number is checked too. The parser works on text alone: no scene or game
 * is needed here.
 */
#include "desktop/Script.h"

#include <gtest/gtest.h>

using namespace desktop;
using Kind = ScriptCommand::Kind;

namespace {

// Parses a script of one line. The message after `<<` is evaluated only when the check fails, so
// `error->message` is not read while there is no error. When nothing was parsed a default command
// is returned, and the caller goes on without indexing an empty list.
ScriptCommand only(const std::string& line) {
    const ParsedScript script = parseScript(line);
    EXPECT_FALSE(script.error) << line << ": " << script.error->message;
    EXPECT_EQ(script.commands.size(), 1u) << line;
    return script.commands.empty() ? ScriptCommand{} : script.commands[0];
}

TEST(ScriptParser, EveryCommandReadsItsArguments) {
    struct Case {
        const char* line;
        Kind kind;
        std::vector<float> numbers;
    };
    // `numbers` holds just the numeric arguments, in their written order: `drag-node a b:3 0.5`
    // yields the duration alone, since the tag 3 belongs to its target. The fractions are exact in
    // binary, so comparing floats with equality works.
    const Case cases[] = {
        {"wait 1.5", Kind::WAIT, {1.5f}},
        {"tap 540 960", Kind::TAP, {540, 960}},
        {"tap-node mainbtn_next", Kind::TAP_NODE, {}},
        {"drag 1 2 3.5 4 0.25", Kind::DRAG, {1, 2, 3.5f, 4, 0.25f}},
        {"drag-node a b:3 0.5", Kind::DRAG_NODE, {0.5f}},
        {"key back", Kind::KEY_BACK, {}},
        {"platform video-loaded", Kind::PLATFORM, {}},
        {"shot home_screen-1", Kind::SHOT, {}},
        {"state", Kind::STATE, {}},
        {"tree", Kind::TREE, {}},
        {"expect scene 2", Kind::EXPECT, {}},
        {"expect-node kaishi visible", Kind::EXPECT_NODE, {}},
        {"fit", Kind::FIT, {}},
    };
    for (const Case& c : cases) {
        const ScriptCommand command = only(c.line);
        EXPECT_EQ(command.kind, c.kind) << c.line;
        EXPECT_EQ(command.numbers, c.numbers) << c.line;
    }

    const ScriptCommand tapNode = only("tap-node icon_QIRAGAMEHuaZhuang_lianyi:21");
    ASSERT_EQ(tapNode.targets.size(), 1u);
    EXPECT_EQ(tapNode.targets[0].name, "icon_QIRAGAMEHuaZhuang_lianyi");
    EXPECT_EQ(tapNode.targets[0].tag, 21);
    // A target without a colon has no tag at all, which is different from having the tag -1;
    // negative tags can be written out.
    const ScriptCommand dragNode = only("drag-node from to:-2 1");
    EXPECT_FALSE(dragNode.targets[0].tag);
    EXPECT_EQ(dragNode.targets[1].tag, -2);
    EXPECT_EQ(only("shot home").word, "home");

    const NodePresence presences[] = {NodePresence::VISIBLE, NodePresence::HIDDEN, NodePresence::ABSENT};
    for (NodePresence presence : presences) {
        // The word comes from `presenceName`, so this is a round trip: the names the program
        // prints are the ones the parser must accept.
        const ScriptCommand node = only(std::string("expect-node step:3 ") + presenceName(presence));
        EXPECT_EQ(node.presence, presence);
        EXPECT_EQ(node.targets[0].text(), "step:3");
    }

    const PlatformEvent events[] = {PlatformEvent::BANNER_LOADED, PlatformEvent::VIDEO_LOADED,
                                    PlatformEvent::VIDEO_COMPLETE, PlatformEvent::VIDEO_CLOSED};
    // Runs parallel to `events`; the two lists must keep the same order and length, and the loop's
    // bound of 4 must follow them.
    const char* names[] = {"banner-loaded", "video-loaded", "video-complete", "video-closed"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(only(std::string("platform ") + names[i]).event, events[i]);
}

TEST(ScriptParser, AnExpectedValueIsTheRestOfTheLineAsJson) {
    // The value is kept as it was written, with its inner spaces, while the comment and the blanks
    // before it are cut off.
    const ScriptCommand list = only(R"(expect effect_layer ["loading", "drop view"]  # the curtain)");
    EXPECT_EQ(list.word, "effect_layer");
    EXPECT_EQ(list.value, R"(["loading", "drop view"])");
    EXPECT_EQ(only(R"(expect notice "a # b")").value, R"("a # b")") << "a # inside a string is no comment";
}

TEST(ScriptParser, AnExpectedValueNestedTooDeeplyIsRefusedNotRecursedInto) {
    // Far deeper than a recursive reader's stack could be expected to bear, so the depth has to be
    // refused before any such descent.
    const std::string deep(300000, '[');
    const ParsedScript script = parseScript("expect scene " + deep + std::string(300000, ']') + "\n");
    ASSERT_TRUE(script.error);
    EXPECT_NE(script.error->message.find("nested deeper"), std::string::npos) << script.error->message;
    EXPECT_LT(script.error->message.size(), 200u) << "the value is cut short in the message";
    // The bound must not hit reasonable values: 64 levels are still accepted.
    EXPECT_FALSE(parseScript("expect scene " + std::string(64, '[') + std::string(64, ']')).error);
}

TEST(ScriptParser, AnEscapedBackslashEndsTheQuotedStringBeforeAComment) {
    // In the first line the second backslash is itself escaped, so the quote after it closes the
    // string and `#` starts a comment. In the other, `\"` leaves the string open, and `#1` belongs
    // to the value.
    EXPECT_EQ(only(R"(expect notice "a\\" # a comment)").value, R"("a\\")");
    EXPECT_EQ(only(R"(expect notice "say \"#1\"")").value, R"("say \"#1\"")");
}

TEST(ScriptParser, CommentsBlankLinesAndLineNumbers) {
    const ParsedScript script = parseScript("# a tour\n\n  wait 1   # settle\r\n\ttap 1 2\n");
    ASSERT_FALSE(script.error);
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].line, 3);
    EXPECT_EQ(script.commands[1].line, 4);
}

TEST(ScriptParser, ABadLineIsReportedWithItsNumber) {
    std::vector<std::string> bad = {
        "jump 1",
        "wait",
        "wait soon",
        "wait -1",
        "wait 1 2",
        "tap 1",
        "tap x 2",
        "tap-node",
        "tap-node a:b",
        "tap-node :3",
        "drag 1 2 3 4",
        "drag-node a b",
        "drag-node a b -1",
        "key home",
        "platform rain",
        "shot ../escape",
        "shot a/b",
        "shot",
        "state now",
        "tree 1",
        "expect scene",
        "expect scene [1,",
        "expect scene two",
        "expect-node a",
        "expect-node a shown",
        "expect-node :3 visible",
        "expect-node a visible now",
        "fit all",
    };
    // Bounds: a day of game time at most, coordinates on or near a screen.
    const std::vector<std::string> outOfBounds = {
        "wait 86401",          "wait 40000000", "wait 3e7",   "wait 1e39",         "drag 0 0 1 1 1e9",
        "drag-node a b 90000", "tap 1e39 1",    "tap 0 -2e6", "drag 0 0 3e38 0 1",
    };
    // 86401 is one second more than a day (24 x 3600 = 86400). 1e39 does not fit a float, while
    // 3e38 does and must be refused by the bound itself.
    bad.insert(bad.end(), outOfBounds.begin(), outOfBounds.end());
    for (const std::string& line : bad) {
        // The bad line is always the third, after a command and a comment, with a valid line
        // following it.
        const ParsedScript script = parseScript("wait 1\n# fine so far\n" + line + "\nwait 1\n");
        // Has to be an ASSERT: the lines below read through `error`, which must hold a value.
        ASSERT_TRUE(script.error) << line;
        EXPECT_EQ(script.error->line, 3) << line;
        EXPECT_FALSE(script.error->message.empty());
    }
}

} // namespace
