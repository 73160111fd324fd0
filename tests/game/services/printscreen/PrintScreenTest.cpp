// Screenshots on the pack's layouts: the bar's save button opening the preview, one file
// written per capture to the platform's path with each platform call 0.3 s after its tap,
// paths that cannot be written, pictures already there that are never replaced, and the close
// that runs once.
#include "levels/party/PartyTestBed.h"

#include "support/Files.h"
#include "support/ParentalGateOff.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

#include "game/app/ButtonLayer.h"
#include "game/stage/EffectLayer.h"
#include "game/stage/UiLayer.h"
#include "game/services/PrintScreenManager.h"
#include "game/services/PrintScreenView.h"

#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/state/GameRandom.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace partysalon;

using engine::Node;
using partytest::PartyTest;

namespace {

// Drives the preview from the map scene. The platform is the bed's recording one, so a test sets
// the path it answers with and then counts the calls made to it.
class Screenshot : public PartyTest {
protected:
    void SetUp() override {
        PartyTest::SetUp();
        ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_MAP, false);
        bed.advance(0.5f);
    }
    // Calls the save handler directly, without going through the bar's buttons, and waits 0.3 s
    // before looking for the preview. The result is null when none has opened, so tests assert it
    // before tapping.
    PrintScreenView* openPreview() {
        ButtonLayer::getInstance()->onSave(nullptr);
        bed.advance(0.3f);
        return preview();
    }
    // Finds the preview by type among the direct children of the UI layer. Null means it is
    // closed, which the tests use to check that it has left.
    static PrintScreenView* preview() {
        for (Node* child : UiLayer::getInstance()->getChildren())
            if (auto* view = dynamic_cast<PrintScreenView*>(child)) return view;
        return nullptr;
    }
    // Sets the answer for later requests, so it has to run before the tap that asks for a path.
    void answerPath(const std::string& path) {
        bed.platform().setResult("getSDPictures", {engine::CallStatus::Ok, path});
    }
    size_t calls(const std::string& method) { return bed.platform().callsTo(method).size(); }
    void tapButton(PrintScreenView* view, const char* name) { tapOn(find(view->getUINode(), name)); }

    testsupport::TempDir pictures;
    testsupport::ParentalGateOff gateOff;
};

// A platform that names the files of its pictures folder in turn, the last one again and again,
// as one does that takes the next free name each time it is asked.
class NamingPlatform : public engine::RecordingPlatformBridge {
public:
    // At least one name is needed: with an empty list, size() - 1 would wrap around and the index
    // would run past the end.
    explicit NamingPlatform(std::vector<std::string> names) : _names(std::move(names)) {}

    engine::CallResult callStaticString(const std::string& classPath, const std::string& method,
                                        const std::string& signature,
                                        const std::vector<std::string>& args = {}) override {
        // The base class is called first even though its answer is dropped for the path request,
        // because it records the call that callsTo() counts later.
        engine::CallResult recorded = RecordingPlatformBridge::callStaticString(classPath, method, signature, args);
        if (method != "getSDPictures") return recorded;
        // The index stops at the last name. With two names, successive requests get 0, 1, 1 and so
        // on; with one name every request gets the same path.
        return {engine::CallStatus::Ok, _names[std::min(_next++, _names.size() - 1)]};
    }

private:
    std::vector<std::string> _names;
    size_t _next = 0;
};

// Another picture already holds the first name the platform gives, as when another program
// wrote it between the platform's choice and the write.
class PictureAlreadyThere : public Screenshot {
protected:
    void SetUp() override {
        Screenshot::SetUp();
        testsupport::writeFile(taken, OTHER_PICTURE);
    }
    // Takes the place of the bed's platform for later calls, so these tests count calls on the
    // returned pointer and not through calls(). It has to be installed before the tap that asks
    // for a path.
    std::shared_ptr<NamingPlatform> namingPlatform(std::vector<std::string> names) {
        auto platform = std::make_shared<NamingPlatform>(std::move(names));
        engine::PlatformBridge::setCurrent(platform);
        return platform;
    }
    // Read as binary so the bytes of a PNG come back unchanged. A file that cannot be opened gives
    // an empty string, which matches neither the other picture nor a PNG header.
    static std::string contentOf(const std::string& path) {
        std::ostringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    }

    static constexpr const char* OTHER_PICTURE = "another picture";
    // Both paths are built from the base class's temporary folder, which is constructed before
    // these members.
    const std::string taken = pictures.path() + "picture-1.png";
    const std::string free = pictures.path() + "picture-2.png";
};

} // namespace

TEST_F(Screenshot, TheBarsSaveButtonOpensThePreviewWithTheCaptureInItsFrame) {
    Node* settings = find(engine::Director::getInstance()->getRunningScene(), "mainbtn_set_on");
    ASSERT_NE(settings, nullptr);
    tapOn(settings);
    bed.advance(0.5f);
    tapOn(find(engine::Director::getInstance()->getRunningScene(), "mainbtn_save"));
    bed.advance(0.3f);
    PrintScreenView* view = preview();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(EffectLayer::getInstance()->isVisible()) << "the flash is over";
    Node* slot = find(view->getUINode(), PrintScreenView::PICTURE_SLOT);
    ASSERT_EQ(slot->getChildrenCount(), 1u);
    EXPECT_NE(view->getChildByName(PrintScreenView::BACKDROP), nullptr);
}

TEST_F(Screenshot, PhotoThenEmailWritesTheFileOnceAndCallsThePlatformTwiceEachAThirdOfASecondLater) {
    const std::string file = pictures.path() + "picture-1.png";
    answerPath(file);
    PrintScreenView* view = openPreview();
    ASSERT_NE(view, nullptr);
    tapButton(view, PrintScreenView::GALLERY);
    // One frame is enough for the file to appear, while the platform's call is still waiting for
    // its 0.3 s.
    bed.frame();
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(calls("savePrintScreen"), 0u);
    bed.advance(0.25f);
    EXPECT_EQ(calls("savePrintScreen"), 0u);
    // The second tap falls while the gallery's call is pending. About 0.35 s after the first tap
    // that call has gone out, but the email's is only 0.1 s old; another 0.25 s brings it to 0.35
    // s and it goes out too.
    tapButton(view, PrintScreenView::EMAIL);
    bed.advance(0.1f);
    EXPECT_EQ(calls("savePrintScreen"), 1u);
    EXPECT_EQ(calls("sendEmailPrintScreen"), 0u) << "the gallery's call keeps its own request";
    bed.advance(0.25f);
    EXPECT_EQ(calls("sendEmailPrintScreen"), 1u);
    // Both buttons share one capture: the email tap finds it already saved and asks for no second
    // path.
    EXPECT_EQ(calls("getSDPictures"), 1u) << "written once";
    EXPECT_EQ(preview(), view) << "the preview stays open";
}

// No path, no folder, a folder that is a file, or a path that would land in the game's own
// folder.
TEST_F(Screenshot, APathThatCannotBeWrittenMakesNoFileAndNoCallAndTheChildMayTapAgain) {
    // A plain file with a folder's name makes every path below it impossible to write.
    testsupport::writeFile(pictures.path() + "locked", "not a folder");
    for (const std::string& path : {std::string(""), pictures.path() + "missing/picture-1.png",
                                    pictures.path() + "locked/picture-1.png", std::string("picture-1.png")}) {
        answerPath(path);
        // Forgets the calls of the previous path, so the counts below belong to this one alone.
        bed.platform().clear();
        PrintScreenView* view = openPreview();
        ASSERT_NE(view, nullptr);
        tapButton(view, PrintScreenView::GALLERY);
        tapButton(view, PrintScreenView::EMAIL);
        // Longer than the 0.3 s delay, so a call wrongly scheduled by either tap would have shown
        // up.
        bed.advance(0.5f);
        EXPECT_EQ(calls("savePrintScreen") + calls("sendEmailPrintScreen"), 0u) << path;
        EXPECT_EQ(calls("getSDPictures"), 2u) << "each tap asks again: " << path;
        EXPECT_FALSE(PrintScreenManager::getInstance()->isSaved());
        // The preview has to be gone before the next round, since preview() returns the first one
        // it finds and could hand back the old one.
        tapButton(view, PrintScreenView::CLOSE);
        bed.advance(1.5f);
    }
    EXPECT_FALSE(std::filesystem::exists(pictures.path() + "missing"));
    // The bare name "picture-1.png" has no folder, so the writable folder is checked for a file
    // that landed there.
    EXPECT_FALSE(std::filesystem::exists(engine::FileUtils::getInstance()->getWritablePath() + "picture-1.png"));
}

// The file is claimed at the tap and written on a worker; a disk that fills meanwhile leaves no
// empty file behind, no call to the platform, and the child may tap again.
TEST_F(Screenshot, AWriteThatFailsOnTheWorkerLeavesNoFileAndNoCallAndTheChildMayTapAgain) {
    testsupport::SmallDisk disk(size_t{64} * 1024);
    if (!disk.mounted()) GTEST_SKIP() << testsupport::SmallDisk::CANNOT_MOUNT;
    // The disk is filled before the tap, so the path itself is valid and only the room for the
    // picture is lacking.
    ASSERT_TRUE(disk.fill());
    const std::string file = disk.file("picture-1.png");
    answerPath(file);
    PrintScreenView* view = openPreview();
    ASSERT_NE(view, nullptr);
    tapButton(view, PrintScreenView::GALLERY);
    bed.advance(0.5f);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(calls("savePrintScreen"), 0u);
    EXPECT_FALSE(PrintScreenManager::getInstance()->isSaved());

    // The same preview is tapped again with room on the disk. Success now shows that the failed
    // attempt left neither a claimed name nor a saved state in the way.
    disk.freeUp();
    tapButton(view, PrintScreenView::GALLERY);
    bed.advance(0.5f);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(calls("savePrintScreen"), 1u);
}

TEST_F(PictureAlreadyThere, IsKeptAndTheCaptureGoesToTheNextNameThePlatformGives) {
    const auto platform = namingPlatform({taken, free});
    PrintScreenView* view = openPreview();
    ASSERT_NE(view, nullptr);
    tapButton(view, PrintScreenView::GALLERY);
    bed.frame();
    EXPECT_TRUE(contentOf(taken) == OTHER_PICTURE) << "never replaced";
    // Only the first four bytes are compared, the start of the PNG signature. The hex escape ends
    // before the P, which is not a hex digit.
    EXPECT_TRUE(contentOf(free).compare(0, 4, "\x89PNG") == 0) << "the capture is the next file";
    // The first request gives the taken name and the second the free one, so the search ends after
    // two.
    EXPECT_EQ(platform->callsTo("getSDPictures").size(), 2u);
    bed.advance(0.35f);
    EXPECT_EQ(platform->callsTo("savePrintScreen").size(), 1u);
    EXPECT_TRUE(PrintScreenManager::getInstance()->isSaved());
}

TEST_F(PictureAlreadyThere, WhenEveryNameIsTakenNothingIsWrittenNoCallIsMadeAndTheChildMayTapAgain) {
    const auto platform = namingPlatform({taken});
    PrintScreenView* view = openPreview();
    ASSERT_NE(view, nullptr);
    tapButton(view, PrintScreenView::GALLERY);
    bed.advance(0.5f);
    EXPECT_TRUE(contentOf(taken) == OTHER_PICTURE) << "never replaced";
    // The platform repeats the same taken name for ever, so the number of requests shows that the
    // search stops at its limit.
    EXPECT_EQ(platform->callsTo("getSDPictures").size(), size_t(PrintScreenManager::NAMES_TRIED));
    EXPECT_EQ(platform->callsTo("savePrintScreen").size(), 0u) << "no success notice";
    EXPECT_FALSE(PrintScreenManager::getInstance()->isSaved());
    // The folder holds just the other picture, so the failed attempts left nothing under any name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pictures.path()), {}), 1) << "no leftover file";
}

// Draws 1 and 0 of the generator pick the turning exit and the plain one.
TEST_F(Screenshot, ASecondTapOnCloseWhileThePreviewLeavesDoesNothing) {
    for (long seed : {1L, 2L, 3L, 4L}) {
        GameRandom::seed(seed);
        PrintScreenView* view = openPreview();
        ASSERT_NE(view, nullptr);
        // Sounds add up over the seeds, so each round compares with its own starting count.
        const size_t before = played("daojuchuxian.mp3");
        tapButton(view, PrintScreenView::CLOSE);
        // The second tap comes 0.2 s into the exit, while the view is still there to be tapped.
        bed.advance(0.2f);
        tapButton(view, PrintScreenView::CLOSE);
        bed.advance(1.5f);
        EXPECT_EQ(played("daojuchuxian.mp3"), before + 1) << seed;
        EXPECT_EQ(preview(), nullptr) << seed;
        // The effect layer is hidden while the preview is open, as the first test checks, and has
        // to be back once it has closed.
        EXPECT_TRUE(EffectLayer::getInstance()->isVisible());
    }
}
