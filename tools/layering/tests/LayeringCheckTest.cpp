/*
 * Runs the check on small repositories written into temporary folders and compares the lines it
 * prints, word for word, with what is expected. A test lays out the folders and sources, builds a
 * LayeringCheck on that root, reads a pending list where it needs one, and passes the check to
 * described(), which runs it. Tests that put sources in the game call layGameFolders() first,
 * because a game/ folder lacking some of its layers brings reports of its own.
 */
#include "layering/LayeringCheck.h"

#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using layering::LayeringCheck;
using testsupport::writeFile;

// Keeps the order run() gives, so the comparisons below also pin the order of the reports.
std::vector<std::string> described(const LayeringCheck& check) {
    std::vector<std::string> lines;
    for (const auto& crossing : check.run()) lines.push_back(layering::describe(crossing));
    return lines;
}

// These messages are spelled out here instead of being taken from the checker, so a changed
// wording or a changed list of visible layers makes a test fail.
const char* const ENGINE = "engine includes nothing of game, desktop, browser, tools or tests";
const char* const GAME = "game includes nothing of desktop, browser, tools or tests";
const char* const FRAMEWORK = "game/framework includes nothing of the game but itself and state";
const char* const STATE = "game/state includes nothing of the game but itself";
const char* const TOOLKIT = "game/toolkit includes nothing of the game but itself and effects, stage, framework, state";
const char* const PAINT = "game/paint includes nothing of the game but itself";
const char* const META =
    "game/meta includes nothing of the game but itself and services, toolkit, effects, stage, framework, state";
const char* const SERVICES =
    "game/services includes nothing of the game but itself and effects, stage, framework, state";
const char* const EFFECTS = "game/effects includes nothing of the game but itself and stage, framework, state";
const char* const LEVELS = "no folder under game/levels includes another's";
const char* const ESCAPE = "no #include climbs out of its folder with \"../\"";
const char* const MACRO = "an #include names a macro this file does not define as a header name";

// The layers of the game, bottom first, as folders of an otherwise empty repository.
void layGameFolders(const testsupport::TempDir& root) {
    // Empty folders are enough, since the check for misplaced layers looks at folder names alone.
    for (const char* folder :
         {"state", "framework", "stage", "effects", "paint", "toolkit", "services", "meta", "levels", "app"})
        std::filesystem::create_directories(root.file(std::string("game/") + folder));
}

// Each case gets a root of its own with a single source in it, so one case cannot add to another's
// report. The included headers are never written: their spelling alone decides, through the
// include roots.
TEST(LayeringCheck, FlagsEachForbiddenDirectionWithItsFileLineAndRule) {
    const struct {
        const char* file;
        const char* line; // the second line of the file
        const char* rule; // null: allowed
    } cases[] = {
        {"engine/scene/Node.cpp", "#include \"game/meta/MapView.h\"", ENGINE},
        {"engine/scene/Node.cpp", "#include \"desktop/Runner.h\"", ENGINE},
        {"engine/scene/Node.cpp", "#include \"support/TempDir.h\"", ENGINE},
        {"engine/ui/Text.cpp", "#include <game/stage/UiLayer.h>", ENGINE},
        {"engine/ui/Text.cpp", "  #  include \"game/stage/UiLayer.h\" // spaced", ENGINE},
        {"engine/ui/Text.cpp", "#include \"engine/scene/Node.h\"", nullptr},
        {"engine/ui/Text.cpp", "#include <SDL_ttf.h>", nullptr},
        {"game/meta/HomeView.cpp", "#include \"desktop/Runner.h\"", GAME},
        {"game/meta/HomeView.cpp", "#include \"game/stage/UiLayer.h\"", nullptr},
        {"game/meta/HomeView.cpp", "#include \"game/app/ScreenManager.h\"", META},
        {"game/meta/HomeView.cpp", "#include \"game/services/SDKManager.h\"", nullptr},
        {"game/services/SDKManager.cpp", "#include \"game/meta/RewardVideoManager.h\"", SERVICES},
        {"game/effects/GameHelper.cpp", "#include \"game/services/LanguageManager.h\"", EFFECTS},
        {"game/effects/GameHelper.cpp", "#include \"game/stage/EffectLayer.h\"", nullptr},
        {"game/framework/BaseView.cpp", "#include \"game/app/ScreenManager.h\"", FRAMEWORK},
        {"game/framework/BaseView.cpp", "#include \"game/stage/MainLayer.h\"", FRAMEWORK},
        {"game/state/DataManager.cpp", "#include \"game/meta/MapView.h\"", STATE},
        {"game/state/DataManager.cpp", "#include \"game/framework/BaseView.h\"", STATE},
        {"game/framework/BaseView.cpp", "#include \"game/state/DataManager.h\"", nullptr},
        {"game/state/DataManager.cpp", "#include \"engine/scene/Node.h\"", nullptr},
        {"game/toolkit/Tray.cpp", "#include \"game/levels/salon/Makeup.h\"", TOOLKIT},
        {"game/toolkit/Tray.cpp", "#include \"game/meta/GameJieSuoManager.h\"", TOOLKIT},
        {"game/paint/Brush.cpp", "#include \"game/levels/party/Photo.h\"", PAINT},
        {"game/toolkit/Tray.cpp", "#include \"game/framework/BaseView.h\"", nullptr},
        {"game/app/ScreenManager.cpp", "#include \"game/levels/salon/Makeup.h\"", nullptr},
        {"game/levels/salon/Makeup.cpp", "#include \"game/levels/party/Photo.h\"", LEVELS},
        {"game/levels/salon/Makeup.cpp", "#include \"game/levels/salon/Check.h\"", nullptr},
        {"game/levels/salon/Makeup.cpp", "#include \"game/toolkit/Tray.h\"", nullptr},
        {"game/levels/salon/Makeup.cpp", "#include \"game/levels/LevelNames.h\"", nullptr},
        {"examples/follow.cpp", "#include \"game/app/AppDelegate.h\"", "examples use the engine alone"},
        {"desktop/Runner.cpp", "#include \"game/app/AppDelegate.h\"", nullptr},
        {"desktop/Runner.cpp", "#include \"support/TempDir.h\"", "desktop includes nothing of browser, tools or tests"},
        {"desktop/Runner.cpp", "#include \"browser/BrowserRunner.h\"",
         "desktop includes nothing of browser, tools or tests"},
        {"game/meta/HomeView.cpp", "#include \"browser/BrowserRunner.h\"", GAME},
        {"engine/scene/Node.cpp", "#include \"browser/BrowserRunner.h\"", ENGINE},
        {"browser/BrowserRunner.cpp", "#include \"desktop/Session.h\"", nullptr},
        {"browser/BrowserRunner.cpp", "#include \"game/app/AppDelegate.h\"", nullptr},
        {"browser/BrowserRunner.cpp", "#include \"support/TempDir.h\"", "browser includes nothing of tools or tests"},
        {"tests/game/effects/HandsTest.cpp", "#include \"../app/AppTestBed.h\"", ESCAPE},
        {"tests/desktop/drawing/Play.cpp", "#include \"fixtures/../../Runner.h\"", ESCAPE},
        {"tests/game/effects/HandsTest.cpp", "#include \"game/app/AppDelegate.h\"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.line);
        testsupport::TempDir root;
        layGameFolders(root);
        writeFile(root.file(c.file), std::string("// a source\n") + c.line + "\n");
        const std::vector<std::string> found = described(LayeringCheck(root.path()));
        if (!c.rule) {
            // The message is evaluated only when the expectation fails, and then `found` has a
            // first element.
            EXPECT_TRUE(found.empty()) << found.front();
            continue;
        }
        const std::string line = c.line;
        // Cuts the name out of the source line, from the first quote or bracket to the next
        // closing one. The report prints quotes in both forms, so <game/stage/UiLayer.h> is
        // expected as "game/stage/UiLayer.h".
        const size_t open = line.find_first_of("\"<");
        const std::string include = line.substr(open + 1, line.find_first_of("\">", open + 1) - open - 1);
        EXPECT_EQ(found, std::vector<std::string>{std::string(c.file) + ":2: #include \"" + include + "\": " + c.rule});
    }
}

TEST(LayeringCheck, AQuotedNameIsFirstLookedForBesideTheFile) {
    // No layers are laid out: without a game/ folder at the root, the check for missing layers
    // stays silent.
    testsupport::TempDir root;
    // A test's own "game/..." folder beside it is not the game.
    writeFile(root.file("engine/scene/Node.cpp"), "#include \"game/Helper.h\"\n");
    // This file decides the outcome. Without it the name would resolve to game/Helper.h at the
    // root, and engine may not include that.
    writeFile(root.file("engine/scene/game/Helper.h"), "#pragma once\n");
    EXPECT_TRUE(described(LayeringCheck(root.path())).empty());
}

TEST(LayeringCheck, SkipsBuildTreesAndHiddenFolders) {
    testsupport::TempDir root;
    // The presence of this file marks build/test as a build tree, whatever it holds. The walk
    // still enters build/ itself and turns back one level down.
    writeFile(root.file("build/test/CMakeCache.txt"), "");
    writeFile(root.file("build/test/engine/Generated.cpp"), "#include \"game/stage/UiLayer.h\"\n");
    writeFile(root.file(".git/hooks/engine/x.cpp"), "#include \"game/stage/UiLayer.h\"\n");
    // This one lies in a folder that is searched and under a rule it would break, so its extension
    // alone keeps it out.
    writeFile(root.file("engine/notes.txt"), "#include \"game/stage/UiLayer.h\"\n");
    EXPECT_TRUE(described(LayeringCheck(root.path())).empty());
}

TEST(LayeringCheck, LetsPendingCrossingsThroughAndReportsTheStaleOnes) {
    testsupport::TempDir root;
    layGameFolders(root);
    writeFile(root.file("game/framework/BaseView.cpp"),
              "#include \"game/app/ScreenManager.h\"\n"
              "#include \"game/meta/MapView.h\"\n");
    // The second entry names a source that does not exist, so nothing can match it and it comes
    // out stale. Its line is 3 because the comment line counts, and the trailing "# gone" is cut
    // off before the words are read.
    writeFile(root.file("pending.txt"),
              "# waiting on the scale helpers\n"
              "game/framework/BaseView.cpp game/app/ScreenManager.h\n"
              "game/state/LocalManager.cpp game/stage/SoundManager.h  # gone\n");
    LayeringCheck check(root.path());
    std::string error;
    // Must come before described(), which runs the check against the list. The path is given
    // relative to the root and appears in that form in the report.
    ASSERT_TRUE(check.readPending("pending.txt", error)) << error;
    EXPECT_EQ(described(check),
              (std::vector<std::string>{
                  std::string("game/framework/BaseView.cpp:2: #include \"game/meta/MapView.h\": ") + FRAMEWORK,
                  "pending.txt:3: #include \"game/stage/SoundManager.h\": game/state/LocalManager.cpp no longer makes "
                  "this crossing: remove the line"}));
}

// In the macro cases the report gives the header's name, not the macro's, and the line of the
// #include, not of the #define. In the continued cases it gives the line where the directive
// starts: 2 when a comment comes first, 1 when the '#' is on the first line.
TEST(LayeringCheck, SeesAnIncludeThroughAMacroOrAContinuedLine) {
    const struct {
        const char* what;
        const char* text; // of game/meta/HomeView.cpp
        const char* expected;
    } cases[] = {
        {"a macro defined as the header", "#define SCREENS \"game/app/ScreenManager.h\"\n#include SCREENS\n",
         "game/meta/HomeView.cpp:2: #include \"game/app/ScreenManager.h\": "},
        {"a bracketed macro", "#  define SCREENS <game/app/ScreenManager.h>\n#include SCREENS // the switcher\n",
         "game/meta/HomeView.cpp:2: #include \"game/app/ScreenManager.h\": "},
        {"the name on a continued line", "// a source\n#include \\\n    \"game/app/ScreenManager.h\"\n",
         "game/meta/HomeView.cpp:2: #include \"game/app/ScreenManager.h\": "},
        {"the directive on a continued line", "# \\\ninclude \"game/app/ScreenManager.h\"\n",
         "game/meta/HomeView.cpp:1: #include \"game/app/ScreenManager.h\": "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir root;
        layGameFolders(root);
        writeFile(root.file("game/meta/HomeView.cpp"), c.text);
        // The expected text stops before the rule, which is the same for every case: meta may not
        // include app.
        EXPECT_EQ(described(LayeringCheck(root.path())), std::vector<std::string>{std::string(c.expected) + META});
    }
    testsupport::TempDir root;
    layGameFolders(root);
    // With no definition in the file there is no header to resolve, so the macro's own name is
    // printed in the place of the include, with the rule about macros.
    writeFile(root.file("game/meta/HomeView.cpp"), "#include SOMEWHERE_ELSE\n");
    EXPECT_EQ(described(LayeringCheck(root.path())),
              std::vector<std::string>{std::string("game/meta/HomeView.cpp:1: #include \"SOMEWHERE_ELSE\": ") + MACRO});
}

TEST(LayeringCheck, NamesAMissingLayerOfTheGameAndAFolderThatIsNone) {
    testsupport::TempDir root;
    layGameFolders(root);
    // The folder can be removed in one call because it is still empty.
    std::filesystem::remove(root.file("game/stage"));
    std::filesystem::create_directories(root.file("game/extras"));
    // Missing layers come before unknown folders: "extras" sorts ahead of "stage" and is still
    // reported second. Neither line has a line number or an include, as both concern a folder.
    EXPECT_EQ(described(LayeringCheck(root.path())),
              (std::vector<std::string>{
                  "game/stage/: a layer of the game is missing: the rules would check nothing there",
                  "game/extras/: a folder of the game that is no layer: give it its place among the layers"}));
}

TEST(LayeringCheck, RefusesAPendingListItCannotRead) {
    testsupport::TempDir root;
    writeFile(root.file("pending.txt"), "game/framework/BaseView.cpp\n");
    const struct {
        const char* list;
        const char* error;
    } cases[] = {
        {"pending.txt", "pending.txt:1: not \"FILE INCLUDE\""},
        {"missing.txt", "missing.txt: cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // A new check for each list, so that nothing read for one case is left for the next.
        LayeringCheck check(root.path());
        std::string error;
        EXPECT_FALSE(check.readPending(c.list, error));
        // The text matters as much as the false result, since the command-line tool prints it as
        // it stands before it exits with 2.
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
