// Scripts played headless by the runner in this process, to their exit codes. Headless play
// draws offscreen, so these load the GPU driver.
#include "RunnerFixture.h"

#include "engine/resources/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using ScriptPlay = desktoptest::RunnerFixture;

TEST_F(ScriptPlay, AFailedExpectationExitsOnePrintingExpectedAndActual) {
    EXPECT_EQ(play("expect star_count 99\nexpect scene 1\nexpect nothing_here 1\nexpect-node banner_bg visible\n"
                   "expect-node banner_bg hidden\nexpect-node moon absent\nstate\n"),
              1);
    EXPECT_NE(err.str().find("line 1: expect star_count: expected 99, actual 10"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("line 2"), std::string::npos) << "that one held";
    EXPECT_NE(err.str().find("line 3: expect nothing_here: expected 1, actual (no such field)"), std::string::npos);
    EXPECT_NE(err.str().find("line 4: expect-node banner_bg: expected visible, actual hidden"), std::string::npos);
    EXPECT_EQ(err.str().find("line 5"), std::string::npos);
    EXPECT_EQ(err.str().find("line 6"), std::string::npos);
    // Position 0, not merely found: failures go to the error stream, so the output starts with the
    // state line.
    EXPECT_EQ(out.str().find("{\"scene\":1,"), 0u) << "the script went on after the failure";
}

// Unlike a failed expectation, a tap without its target stops the play: the state command after it
// prints nothing, hence the empty output.
TEST_F(ScriptPlay, ATapOnANodeThatIsNotThereEndsTheScript) {
    EXPECT_EQ(play("tap-node mainbtn_next\nstate\n"), 1);
    EXPECT_NE(err.str().find("line 1: no visible node mainbtn_next"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

TEST_F(ScriptPlay, PlaysEveryCommandHeadlessAndExitsZero) {
    // The banner is loaded before banner_bg is tapped and dragged, because that node starts hidden
    // and a tap on a node that is not visible ends the script with exit 1.
    const int code = play(R"(# every command once
wait 0.1
tap 90 160
drag 10 10 100 100 0.1
key back
platform banner-loaded
wait 0.5
expect platform {"banner": "loaded", "banner_shown": true, "interstitial": 0, "video": "none", "video_seconds_left": 0, "notice": ""}
tap-node banner_bg
drag-node banner_bg __ads 0.1
platform video-loaded
platform video-complete
platform video-closed
shot first
state
tree
expect scene 2
)",
                          {"--seed", "3", "--lang", "en"});
    EXPECT_EQ(code, 0) << err.str();
    // The state and tree commands print one line each, in script order, so two reads separate
    // them.
    std::istringstream lines(out.str());
    std::string state;
    std::string tree;
    std::getline(lines, state);
    std::getline(lines, tree);
    EXPECT_EQ(state.find("{\"scene\":2,"), 0u) << state;
    EXPECT_EQ(tree.find("{\"type\":\"Scene\""), 0u) << tree;

    engine::Image picture;
    // The shot is named by the script's argument and saved under shots. It must load before its
    // size means anything, hence the ASSERT.
    ASSERT_TRUE(picture.initWithImageFile(dir.file("shots/first.png"))) << "a real PNG of the frame";
    EXPECT_EQ(picture.getWidth(), 180);
    EXPECT_EQ(picture.getHeight(), 320);
}

} // namespace

namespace {

// Plays the same script twice: by default a missing picture leaves the exit code at 0, while
// --strict turns it into exit 1 and names the picture.
TEST_F(ScriptPlay, AStrictRunFailsOnEveryLookupThatFoundNothing) {
    // The pack is empty: the logo the game shows first is missing.
    EXPECT_EQ(play("wait 1\n"), 0) << err.str();
    // Emptied so that the messages found below can only come from the strict run.
    err.str("");
    EXPECT_EQ(play("wait 1\n", {"--strict"}), 1);
    EXPECT_NE(err.str().find("diagnostic: "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("loader/logo.png"), std::string::npos) << err.str();
}

// The profile bench/run sums up: a line a frame, the drawn ones with their pixels.
TEST_F(ScriptPlay, AProfiledPlayWritesALineAFrameWithWhereItIsAndWhatItsDrawingFilled) {
    const std::string profile = dir.file("profile.tsv");
    ASSERT_EQ(play("wait 0.5\n", {"--profile", profile, "--profile-every", "2"}), 0) << err.str();
    std::ifstream file(profile);
    std::vector<std::vector<std::string>> frames;
    std::vector<std::string> notes;
    for (std::string line; std::getline(file, line);) {
        // Lines starting with # are notes about the whole run and are kept apart from the frames,
        // whose fields are split at tabs.
        if (line.rfind('#', 0) == 0) {
            notes.push_back(line);
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream split(line);
        // getline yields no field after a final tab, so an empty last column would show up as
        // eight fields and fail the count below.
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        frames.push_back(fields);
    }
    // Half a second of play at sixty frames a second.
    ASSERT_EQ(frames.size(), 30u);
    for (size_t i = 0; i < frames.size(); ++i) {
        const std::vector<std::string>& f = frames[i];
        // An ASSERT, since the checks below index up to f[8].
        ASSERT_EQ(f.size(), 9u) << i;
        EXPECT_EQ(f[0], std::to_string(i + 1));
        // With no pictures the logo leaves for home at once.
        EXPECT_TRUE(f[1] == "logo" || f[1] == "logo->home") << f[1];
        EXPECT_EQ(f[7], f[1] == "logo" ? "0" : "1") << "the change behind the curtain is counted";
        EXPECT_GE(std::stod(f[2]), 0);
        // With --profile-every 2 the frames at even i, 0 to 28, carry drawing figures and the
        // others a dash. The continue is needed: std::stod throws on a dash.
        if (i % 2 == 1) {
            EXPECT_EQ(f[5], "-") << "every second frame is timed alone";
            continue;
        }
        // Pixels really filled against pixels the drawing asked for. The clear alone asks for 180
        // x 320 = 57600 in each drawn frame, but filled may drop below that after the first, so
        // only its upper bound is checked there.
        const double filled = std::stod(f[5]), asked = std::stod(f[6]);
        EXPECT_GE(asked, 180.0 * 320) << "at least the clear of the frame";
        // Later frames are drawn again only where they changed.
        if (i == 0) {
            EXPECT_GE(filled, 180.0 * 320) << "the first frame is drawn whole";
        }
        EXPECT_LE(filled, asked);
        EXPECT_GT(std::stol(f[8]), 0) << "resident memory";
    }
    // The first note is only counted; the other two are matched by their names, as their values
    // differ from run to run.
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[1].rfind("# first_frame_drawn_unix_ms\t", 0), 0u);
    EXPECT_EQ(notes[2].rfind("# peak_rss_kb\t", 0), 0u);
}

} // namespace
