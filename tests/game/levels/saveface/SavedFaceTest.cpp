/*
 * Takes a made-up face through saving and restoring: onSaveFaceQIRAGAME writes a picture file,
 * four numbers in UserDefault and a snapshot in DataManager, and addSaveFaceQIRAGAME or
 * dressFromSavedLook puts the result on another girl's face. Picture and numbers count only as a
 * pair, so a restore that finds either missing or unusable must leave the layout's face untouched.
 * Saving ends on the following frame, which is why most tests go through saveFace, which runs one.
 * Tests that rewrite the picture file themselves also empty the texture cache, since it is keyed
 * by file name.
 */
#include "SaveFaceTestBed.h"

#include "support/FreshLaunch.h"
#include "support/SmallDisk.h"

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

using namespace partysalon;

using engine::Node;
using engine::Sprite;
using engine::Vec2;
using savefacetest::Girl;
using savefacetest::SaveFaceTest;

namespace {

// What a restore may change on the face.
struct FaceLook {
    // Compared by pointer, so even an identical picture loaded into another texture counts as a
    // change.
    engine::Texture2D* texture;
    Vec2 anchor;
    Vec2 position;
    float scale;
    size_t children;
};

FaceLook lookOf(Sprite* face) {
    return {face->getTexture(), face->getAnchorPoint(), face->getPosition(), face->getScaleX(),
            face->getChildrenCount()};
}

// Exact comparison is right here because an untouched face returns the very same floats;
// expectNear is for points that have passed through transforms.
void expectUnchanged(Sprite* face, const FaceLook& before) {
    EXPECT_EQ(face->getTexture(), before.texture);
    EXPECT_EQ(face->getAnchorPoint(), before.anchor);
    EXPECT_EQ(face->getPosition(), before.position);
    EXPECT_EQ(face->getScaleX(), before.scale);
    EXPECT_EQ(face->getChildrenCount(), before.children);
}

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

} // namespace

TEST_F(SaveFaceTest, TheFirstRunBeforeAnyMakeupKeepsThePlainFace) {
    Girl dressUp = fullFigure();
    const FaceLook before = lookOf(dressUp.face);
    dressUp.view->addSaveFaceQIRAGAME(0);
    expectUnchanged(dressUp.face, before);
    EXPECT_FALSE(std::filesystem::exists(SaveFaceView::faceFile(0)));
}

// The picture is the face's part of the window, cut so that the face's anchor stands at the same
// share of the picture as of the window (to the pixel the cut is rounded to).
TEST_F(SaveFaceTest, SavingWritesTheFacesPartOfTheWindowItsFourNumbersAndTheSnapshot) {
    Girl makeup = closeUp();
    saveFace(makeup.view, 0);

    const engine::Size picture = savedPictureSize(0);
    // The close-up scales a 160 by 200 face by 1.5 and 1.25, giving 300 by 375 on screen.
    const float faceWidth = savefacetest::FACE_WIDTH * 1.5f * 1.25f;
    const float faceHeight = savefacetest::FACE_HEIGHT * 1.5f * 1.25f;
    EXPECT_GE(picture.width, faceWidth);
    EXPECT_GE(picture.height, faceHeight);
    EXPECT_LT(picture.width * picture.height, 1080 * 1920 / 8) << "far smaller than the window";
    const Vec2 at = worldPosition(makeup.face);
    // The face stands at (540 - 20 * 1.5, 960 + 180 * 1.5) = (510, 1230), so the shares are about
    // 0.472 and 0.641. Cutting at whole pixels can move the anchor by up to one pixel, which as a
    // share is one over the picture's size.
    EXPECT_NEAR(stored("AnchX0"), at.x / 1080, 1 / picture.width);
    EXPECT_NEAR(stored("AnchY0"), at.y / 1920, 1 / picture.height);
    // The whole face lies within the picture around its anchor.
    const Vec2 inPicture(stored("AnchX0") * picture.width, stored("AnchY0") * picture.height);
    // Half the face, 150 pixels, has to fit on both sides of an anchor at 0.472, so the picture is
    // about 318 wide or more rather than 300. The 1 allows for the rounded cut.
    EXPECT_GE(inPicture.x, faceWidth / 2 - 1);
    EXPECT_GE(picture.width - inPicture.x, faceWidth / 2 - 1);
    EXPECT_GE(inPicture.y, faceHeight / 2 - 1);
    EXPECT_GE(picture.height - inPicture.y, faceHeight / 2 - 1);
    // This is the face's size on screen, not the picture's; a restore needs it to work out the
    // scale.
    EXPECT_FLOAT_EQ(stored("SizeX0"), faceWidth);
    EXPECT_FLOAT_EQ(stored("SizeY0"), faceHeight);

    engine::RenderTexture* capture = snapshot(0);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->getParent(), makeup.view);
    EXPECT_EQ(capture->getPosition(), Vec2(-1080, -1920)) << "out of sight";
    EXPECT_EQ(capture->getSprite()->getAnchorPoint(), Vec2(stored("AnchX0"), stored("AnchY0")));
    EXPECT_EQ(snapshot(1), nullptr);
    EXPECT_FALSE(std::filesystem::exists(SaveFaceView::faceFile(1)));
}

// Until the picture is in place the store keeps the numbers it had: picture and numbers change
// together.
TEST_F(SaveFaceTest, TheNumbersChangeOnlyOnceThePictureIsInPlace) {
    Girl makeup = closeUp();
    // Called directly because the saveFace helper would run the frame that this test has to look
    // before.
    makeup.view->onSaveFaceQIRAGAME(0);
    EXPECT_EQ(stored("SizeX0"), -1) << "nothing stored while the picture is being written";
    bed.frame();
    EXPECT_TRUE(std::filesystem::exists(SaveFaceView::faceFile(0)));
    EXPECT_GT(stored("SizeX0"), 0);
}

TEST_F(SaveFaceTest, OnlySlotsZeroAndOneAndViewsWithAFaceSave) {
    Girl makeup = closeUp();
    saveFace(makeup.view, 1);
    engine::RenderTexture* kept = snapshot(1);
    ASSERT_NE(kept, nullptr);
    EXPECT_GT(stored("SizeX1"), 0);

    for (int slot : {-1, 2}) saveFace(makeup.view, slot);
    SaveFaceView* faceless = SaveFaceView::create();
    bed.scene()->addChild(faceless);
    // Slot 1 is valid and already filled, so only the missing face can stop this save, and a wrong
    // save would show as a replaced snapshot.
    saveFace(faceless, 1);

    EXPECT_EQ(snapshot(1), kept);
    EXPECT_EQ(snapshot(0), nullptr);
    EXPECT_EQ(stored("SizeX2"), -1);
    EXPECT_EQ(stored("SizeX-1"), -1);
    EXPECT_FALSE(std::filesystem::exists(SaveFaceView::faceFile(2)));
}

// Wherever the later screen puts the girl, the face region of the picture lands on the spot of
// its layout face, as wide as that face: for the cut picture saved now and for the whole-window
// picture saved by earlier versions alike.
TEST_F(SaveFaceTest, RestoringLaysThePictureWhereAndAsWideAsTheLayoutFace) {
    // A normal save comes first so that SizeX0 and SizeY0 hold the face's size; then the file and
    // the two anchor numbers are replaced.
    const auto wholeWindow = [this] {
        // As earlier versions saved it: the window's size, the anchor a share of the window.
        saveFace(closeUp().view, 0);
        engine::Image* whole = engine::Image::create();
        std::vector<uint8_t> pixels(size_t(1080) * 1920 * 4, 0x80);
        // A failing ASSERT leaves only this lambda, not the test that calls it.
        ASSERT_TRUE(whole->initWithRawData(pixels.data(), 1080, 1920));
        ASSERT_TRUE(whole->saveToFile(SaveFaceView::faceFile(0)));
        Girl makeup = closeUp();
        const Vec2 at = worldPosition(makeup.face);
        engine::UserDefault::getInstance()->setFloatForKey("AnchX0", at.x / 1080);
        engine::UserDefault::getInstance()->setFloatForKey("AnchY0", at.y / 1920);
        // The cut picture may be cached under the same file name and would be shown instead of the
        // file just written.
        engine::TextureCache::getInstance()->removeAllTextures();
    };
    const struct {
        const char* saved;
        std::function<void()> save;
    } cases[] = {{"cut to the face", [this] { saveFace(closeUp().view, 0); }}, {"the whole window", wholeWindow}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        c.save();
        const engine::Size picture = savedPictureSize(0);
        Girl dressUp = fullFigure();
        Sprite* face = dressUp.face;
        // Taken before the restore, which replaces the face's picture, anchor and scale.
        const Vec2 standing = worldPosition(face);
        const Vec2 position = face->getPosition();

        // The stored face is 300 wide and the layout's is 160 * 0.9 * 0.8 = 115.2 on screen, so
        // the picture has to end up at 0.384 of its size. That holds for both kinds of picture,
        // because SizeX0 measures the face and not the file.
        dressUp.view->addSaveFaceQIRAGAME(0);
        EXPECT_EQ(face->getChildrenCount(), 0u) << "the picture already shows them";
        EXPECT_EQ(face->getContentSize(), picture);
        EXPECT_EQ(face->getAnchorPoint(), Vec2(stored("AnchX0"), stored("AnchY0")));
        EXPECT_EQ(face->getPosition(), position);
        const Vec2 savedFace(stored("AnchX0") * picture.width, stored("AnchY0") * picture.height);
        // In the whole-window picture the face's anchor is at pixel (510, 1230), and it must land
        // at (300 + 130 * 0.8, 700 + 520 * 0.8) = (404, 1116).
        expectNear(face->convertToWorldSpace(savedFace), standing);
        // The full figure's face: 160 wide, at 0.9 in a layout at 0.8.
        EXPECT_NEAR(stored("SizeX0") * ScreenManager::getScreenNodeScaleX(face), 115.2f, 0.01f)
            << "as wide on screen as the layout's face";
        engine::TextureCache::getInstance()->removeAllTextures();
    }
}

// The second capture replaces the first one's file, numbers and snapshot, and a restore decodes
// the new file rather than the texture the first one left in the cache.
TEST_F(SaveFaceTest, LeavingTheMakeupLevelTwiceKeepsOnlyTheSecondFace) {
    Girl makeup = closeUp();
    saveFace(makeup.view, 0);
    // Holding the first snapshot keeps its address from being reused, so the pointer comparison
    // below means something, and lets its reference count be read.
    engine::RefPtr<engine::RenderTexture> first(snapshot(0));
    Girl earlier = fullFigure();
    // Puts the first picture in the texture cache, so that a later restore has a stale texture it
    // could wrongly pick up.
    earlier.view->addSaveFaceQIRAGAME(0);
    engine::Texture2D* firstPicture = earlier.face->getTexture();
    const auto firstWrite = std::filesystem::last_write_time(SaveFaceView::faceFile(0));

    // The face moves to (570, 1140) on screen and shrinks from 300 to 240 wide, so numbers left
    // from the first save would fail the checks.
    makeup.face->setPosition(makeup.face->getPosition() + Vec2(40, -60));
    makeup.face->setScale(1.0f);
    saveFace(makeup.view, 0);
    bed.frame();

    EXPECT_NE(snapshot(0), first.get());
    EXPECT_EQ(first->getReferenceCount(), 2u) << "held by this test and its view, no longer by the game state";
    const Vec2 at = worldPosition(makeup.face);
    EXPECT_NEAR(stored("AnchX0"), at.x / 1080, 1 / savedPictureSize(0).width);
    EXPECT_NEAR(stored("AnchY0"), at.y / 1920, 1 / savedPictureSize(0).height);
    EXPECT_FLOAT_EQ(stored("SizeX0"), savefacetest::FACE_WIDTH * 1.5f);
    // Not strictly later, since two quick writes can get the same time stamp.
    EXPECT_GE(std::filesystem::last_write_time(SaveFaceView::faceFile(0)), firstWrite);

    Girl later = fullFigure();
    later.view->addSaveFaceQIRAGAME(0);
    EXPECT_NE(later.face->getTexture(), firstPicture);
    EXPECT_EQ(later.face->getTexture(),
              engine::TextureCache::getInstance()->getTextureForKey(SaveFaceView::faceFile(0)));
    EXPECT_EQ(later.face->getAnchorPoint(), Vec2(stored("AnchX0"), stored("AnchY0")));
}

TEST_F(SaveFaceTest, APictureCutShortUnreadableOrWithoutItsNumbersRestoresThePlainFace) {
    saveFace(closeUp().view, 0);
    const std::string file = SaveFaceView::faceFile(0);
    const auto whole = std::filesystem::file_size(file);
    std::vector<char> bytes(whole);
    std::ifstream(file, std::ios::binary).read(bytes.data(), std::streamsize(whole));
    // The cache is emptied first, or a restore could show the picture decoded before the damage.
    // The stream is a temporary, so the file is flushed and closed when the statement ends.
    const auto rewrite = [&](size_t length, const char* data) {
        engine::TextureCache::getInstance()->removeAllTextures();
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(data, std::streamsize(length));
    };
    const struct {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"cut in half", [&] { rewrite(whole / 2, bytes.data()); }},
        {"cut after the header", [&] { rewrite(40, bytes.data()); }},
        {"empty", [&] { rewrite(0, bytes.data()); }},
        {"not a picture", [&] { rewrite(5, "hello"); }},
        {"numbers lost",
         [&] {
             // The whole picture goes back first, so the number is the only thing wrong. This case
             // comes last because it leaves the store damaged, while the others need good numbers.
             rewrite(whole, bytes.data());
             engine::UserDefault::getInstance()->setFloatForKey("SizeX0", 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        Girl dressUp = fullFigure();
        const FaceLook before = lookOf(dressUp.face);
        dressUp.view->dressFromSavedLook();
        expectUnchanged(dressUp.face, before);
    }
}

TEST_F(SaveFaceTest, AFaceMadeInAnEarlierRunIsShownAfterARestart) {
    // The two bodies run in processes of their own, so the second can find the face only through
    // what the first left in storage.
    testsupport::inFreshProcess([this] { saveFace(closeUp().view, 0); });
    testsupport::inFreshProcess([this] {
        EXPECT_EQ(snapshot(0), nullptr) << "the snapshot is gone with the process";
        Girl dressUp = fullFigure();
        dressUp.view->addSaveFaceQIRAGAME(0);
        EXPECT_EQ(dressUp.face->getContentSize(), savedPictureSize(0));
        EXPECT_GT(stored("SizeX0"), 0);
    });
}

namespace {

// A file that cannot be opened gives an empty string.
std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// Drawn as stored, a number no real face has covers the screen with the picture or loses the
// face; it is read as no saved look, and developers are told which number it was.
TEST_F(SaveFaceTest, ImplausibleSavedNumbersAreReadAsNoSavedLook) {
    saveFace(closeUp().view, 0);
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const float saved[] = {stored("AnchX0"), stored("AnchY0"), stored("SizeX0"), stored("SizeY0")};
    const float width = window().width;
    const float infinite = std::numeric_limits<float>::infinity();
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    // Anchors are accepted from 0 to 1, both ends included. Sizes are measured against the
    // window's width: at 1080, a sixteenth (67.5) and four times (4320) are shown, while a
    // seventeenth (about 63.5) and 4.1 times (4428) are not. SizeY0 uses the width as well: 5400
    // is refused although it is less than three window heights of 1920.
    const struct {
        const char* key;
        float value;
        bool shown;
    } cases[] = {
        {"AnchX0", notANumber, false}, {"AnchX0", -0.01f, false},
        {"AnchX0", 1.01f, false},      {"AnchX0", 0, true},
        {"AnchY0", 1, true},           {"AnchY0", infinite, false},
        {"AnchY0", -infinite, false},  {"SizeX0", 0, false},
        {"SizeX0", 1e-30f, false},     {"SizeX0", 1, false},
        {"SizeX0", width / 17, false}, {"SizeX0", width / 16, true},
        {"SizeX0", width * 4, true},   {"SizeX0", width * 4.1f, false},
        {"SizeX0", 3e38f, false},      {"SizeX0", infinite, false},
        {"SizeY0", notANumber, false}, {"SizeY0", 2, false},
        {"SizeY0", width * 5, false},  {"SizeY0", width / 2, true},
    };
    engine::setDiagnosticsEnabled(true);
    std::vector<std::string> diagnostics;
    // Only lines about the saved look are kept, so other log output cannot fail the cases that
    // expect silence.
    engine::setDiagnosticSink([&diagnostics](const std::string& line) {
        if (line.find("saved look") != std::string::npos) diagnostics.push_back(line);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        const char* const keys[] = {"AnchX0", "AnchY0", "SizeX0", "SizeY0"};
        // Puts back the four good numbers, so each case has exactly one altered value and not
        // those of earlier cases too.
        for (size_t i = 0; i < 4; ++i) store->setFloatForKey(keys[i], saved[i]);
        store->setFloatForKey(c.key, c.value);
        diagnostics.clear();
        Girl dressUp = fullFigure();
        const FaceLook before = lookOf(dressUp.face);
        dressUp.view->dressFromSavedLook();
        if (c.shown) {
            EXPECT_EQ(dressUp.face->getContentSize(), savedPictureSize(0));
            EXPECT_TRUE(diagnostics.empty());
        } else {
            expectUnchanged(dressUp.face, before);
            ASSERT_FALSE(diagnostics.empty());
            // The key is searched for with its quotes, and in the first line, so the message must
            // name the very number that was changed.
            EXPECT_NE(diagnostics.front().find(std::string("\"") + c.key + "\""), std::string::npos)
                << diagnostics.front();
        }
    }
    // The sink refers to the local vector, so it must not outlive this test.
    engine::setDiagnosticSink(nullptr);
    engine::setDiagnosticsEnabled(false);
}

// Its size alone would put the picture's corner where the face stood.
TEST_F(SaveFaceTest, APictureWithoutItsAnchorIsNoSavedLook) {
    saveFace(closeUp().view, 0);
    std::filesystem::copy_file(SaveFaceView::faceFile(0), SaveFaceView::faceFile(1));
    // Slot 1 now has a readable picture and plausible sizes, and lacks only AnchX1 and AnchY1, so
    // a refusal can come only from those.
    engine::UserDefault::getInstance()->setFloatForKey("SizeX1", stored("SizeX0"));
    engine::UserDefault::getInstance()->setFloatForKey("SizeY1", stored("SizeY0"));
    Girl dressUp = fullFigure();
    const FaceLook before = lookOf(dressUp.face);
    dressUp.view->addSaveFaceQIRAGAME(1);
    expectUnchanged(dressUp.face, before);
}

// The pictures' disk full when the makeup level is left, while the store still takes the
// numbers: the last face stays whole, its picture with its own numbers, and is what the next
// screens show.
TEST_F(SaveFaceTest, AFaceThatCannotBeWrittenKeepsTheLastPictureWithItsNumbers) {
    testsupport::SmallDisk disk(size_t{8} * 1024 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << testsupport::SmallDisk::CANNOT_MOUNT;
    // Redirected before the first save, so that the good picture already lies on the small disk
    // when it fills up.
    engine::FileUtils::getInstance()->setWritablePath(disk.path());
    Girl makeup = closeUp();
    saveFace(makeup.view, 0);
    const std::string picture = bytesOf(SaveFaceView::faceFile(0));
    const Vec2 anchor(stored("AnchX0"), stored("AnchY0"));
    const float width = stored("SizeX0");

    // Moves and shrinks the face so that a second save, had it gone through, would change the
    // anchor and bring the width from 300 to 240.
    makeup.face->setPosition(makeup.face->getPosition() + Vec2(40, -60));
    makeup.face->setScale(1.0f);
    ASSERT_TRUE(disk.fill());
    saveFace(makeup.view, 0);
    EXPECT_EQ(bytesOf(SaveFaceView::faceFile(0)), picture);
    EXPECT_EQ(Vec2(stored("AnchX0"), stored("AnchY0")), anchor);
    EXPECT_EQ(stored("SizeX0"), width);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.path()), {}), 2)
        << "the picture and the filler: no temporary file is left";

    disk.freeUp();
    Girl dressUp = fullFigure();
    dressUp.view->addSaveFaceQIRAGAME(0);
    EXPECT_EQ(dressUp.face->getAnchorPoint(), anchor);
}
