/*
 * Applies the choices held in DataManager through SaveFaceView's part operations and compares the
 * pictures that end up on the girl's part sprites. The choices live in a singleton outside the
 * view, so a test stores them first and then calls the operation on a girl. The operations take a
 * flag: false changes the sprites quietly, true adds particles to the layer and plays a sound. The
 * last test saves a face and lets dressFromSavedLook restore face and items in one call.
 */
#include "SaveFaceTestBed.h"

#include <functional>

using engine::Node;
using engine::Vec2;
using savefacetest::Girl;
using savefacetest::SaveFaceTest;

namespace {

// Pupil pictures come from this folder even while the scene is SCENE_ZHUANGBAN. Hair follows the
// scene: choice 5 shows w_hytfq_5.png from here in the makeup level, but w_hytf_5.png from DRESS
// in the dress level.
const std::string MAKEUP = "w_huanzhuangguan/w_huazhuang/";
const std::string DRESS = "w_huanzhuangguan/w_huanzhuang/";

DataManager* state() { return DataManager::getInstance(); }

using PartOperation = void (SaveFaceView::*)(bool);

struct PartCase {
    const char* what;
    // Deferred to the moment its case runs. Called while the table is built, the setters would
    // overwrite each other, and the pupils' 7 would already be 0 when the first case is checked.
    std::function<void()> choose;
    PartOperation apply;
    std::vector<std::pair<std::string, std::string>> shows; // part node, picture
};

// The item numbers match the files choicePictures makes in the test bed, so a case with another
// number needs its picture added there. Pupil choice 0 is expected to fall back to picture 1.
std::vector<PartCase> partCases() {
    return {
        {"pupils",
         [] { state()->setTongKongQIRAGAME(7); },
         &SaveFaceView::addTongKongQIRAGAME,
         {{"tongkong", MAKEUP + "w_hymt_7.png"}}},
        {"no pupils chosen",
         [] { state()->setTongKongQIRAGAME(0); },
         &SaveFaceView::addTongKongQIRAGAME,
         {{"tongkong", MAKEUP + "w_hymt_1.png"}}},
        {"hair",
         [] { state()->setTouFaQIRAGAME(5); },
         &SaveFaceView::addTouFaQIRAGAME,
         {{"toufahou", DRESS + "w_hytfh_5.png"}, {"toufa", DRESS + "w_hytf_5.png"}}},
        {"hair in the makeup level",
         [] {
             state()->setTouFaQIRAGAME(5);
             ScreenManager::getInstance()->setCurScene(CURRENTSCENE::SCENE_HUAZHUANG);
         },
         &SaveFaceView::addTouFaQIRAGAME,
         {{"toufahou", MAKEUP + "w_hytfh_5.png"}, {"toufa", MAKEUP + "w_hytfq_5.png"}}},
        {"necklace",
         [] { state()->setXiangLianQIRAGAME(3); },
         &SaveFaceView::addXiangLianQIRAGAME,
         {{"xianglian", DRESS + "w_hyxl_3.png"}}},
        {"earrings",
         [] { state()->setErHuanQIRAGAME(4); },
         &SaveFaceView::addErHuanQIRAGAME,
         {{"erhuan", DRESS + "w_hyeh_4.png"}}},
        {"hair accessory",
         [] { state()->setTouShiQIRAGAME(6); },
         &SaveFaceView::addTouShiQIRAGAME,
         {{"toushi", DRESS + "w_hyts_6.png"}}},
        {"dress",
         [] { state()->setLianYiQIRAGAME(21); },
         &SaveFaceView::addLianYiQIRAGAME,
         {{"yifu", DRESS + "w_hyyf_21.png"}, {"yifu_qian", DRESS + "w_hyyfq_21.png"}}},
        {"shoes",
         [] { state()->setXieZiQIRAGAME(2); },
         &SaveFaceView::addXieQIRAGAME,
         {{"xiezi", DRESS + "w_hyx_2.png"}}},
        {"handbag",
         [] { state()->setShouNaQIRAGAME(9); },
         &SaveFaceView::addShouNaQIRAGAME,
         {{"shouna", DRESS + "w_hyss_9.png"}}},
    };
}

} // namespace

TEST_F(SaveFaceTest, EachPartShowsThePictureOfItsChoice) {
    for (const PartCase& c : partCases()) {
        SCOPED_TRACE(c.what);
        // Set again for each case and before choose, because the makeup hair case switches the
        // scene and the cases after it expect dress pictures.
        ScreenManager::getInstance()->setCurScene(CURRENTSCENE::SCENE_ZHUANGBAN);
        c.choose();
        // A new girl starts with girl/part.png on each part, so a picture left by an earlier case
        // cannot satisfy this one.
        Girl g = fullFigure();
        (g.view->*c.apply)(false);
        for (const auto& [part, picture] : c.shows) EXPECT_EQ(g.part(part)->getFileName(), picture) << part;
    }
}

TEST_F(SaveFaceTest, HairStylesThatLeaveTheEarsFreeBringTheEarringsToTheFront) {
    Girl g = fullFigure();
    for (int hair = 1; hair <= 16; ++hair) {
        state()->setTouFaQIRAGAME(hair);
        g.view->addTouFaQIRAGAME(false);
        // One girl wears the 16 styles in turn, so the order has to be written in both directions:
        // 3 for styles 1 to 4, back to -3 from 5, then 3 at 11, -3 at 12, 3 at 13 and 14, and -3
        // again at 15.
        const bool front = hair <= 4 || hair == 11 || hair == 13 || hair == 14;
        EXPECT_EQ(g.part("erhuan")->getLocalZOrder(), front ? 3 : -3) << "hair " << hair;
    }
}

// A choice just made sparkles over its part, with the outfit sound; a look being restored
// stays quiet.
TEST_F(SaveFaceTest, AChoiceJustMadeSparklesOverItsPart) {
    const struct {
        const char* what;
        PartOperation apply;
        std::vector<std::string> particles;
        const char* over; // the part a single shimmer is centred on
    } cases[] = {
        {"pupils",
         &SaveFaceView::addTongKongQIRAGAME,
         {"huanzhuang/huanyanjing.plist", "huanzhuang/huanyanjing.plist"},
         "tongkong"},
        {"hair", &SaveFaceView::addTouFaQIRAGAME, {"huanzhuang/huanxie.plist"}, "toufa"},
        {"necklace", &SaveFaceView::addXiangLianQIRAGAME, {"huanzhuang/huanxie.plist"}, "xianglian"},
        {"earrings",
         &SaveFaceView::addErHuanQIRAGAME,
         {"huanzhuang/huanyanjing.plist", "huanzhuang/huanyanjing.plist"},
         "erhuan"},
        {"hair accessory", &SaveFaceView::addTouShiQIRAGAME, {"huanzhuang/huanxie.plist"}, "toushi"},
        {"dress",
         &SaveFaceView::addLianYiQIRAGAME,
         {"particle/huanzhuang/particle_huanzhuang3.plist", "particle/huanzhuang/particle_huanzhuang3.plist"},
         "yifu"},
        {"shoes", &SaveFaceView::addXieQIRAGAME, {"huanzhuang/huanxie.plist"}, "xiezi"},
        {"handbag", &SaveFaceView::addShouNaQIRAGAME, {"huanzhuang/huanxie.plist"}, "shouna"},
    };
    Girl g = fullFigure();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The effects are read below by child index, so leftovers of the previous case would shift
        // effects[0] and effects[1].
        layer()->removeAllChildren();
        bed.audio().clear();
        (g.view->*c.apply)(false);
        EXPECT_TRUE(layerParticles().empty());
        EXPECT_TRUE(soundsPlayed().empty());

        (g.view->*c.apply)(true);
        // Compares order and repeats too, so a pair must appear twice, yet it comes with a single
        // sound.
        EXPECT_EQ(layerParticles(), c.particles);
        EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"huanzhuang.mp3"});
        // Over the part: a shimmer on it, twinkles either side of it, trails from its corner.
        Node* part = g.part(c.over);
        const std::vector<Node*>& effects = layer()->getChildren();
        if (c.particles.size() == 1) {
            // The necklace, fifth in PARTS, is at (185, 182.5) in a layout at (300, 700) scaled by
            // 0.8, which puts the shimmer at (448, 846) with the view at the origin.
            EXPECT_EQ(effects[0]->getPosition(), worldPosition(part));
        } else if (c.particles[0] == "huanzhuang/huanyanjing.plist") {
            // The mean cancels equal offsets to the left and right, so the distance between the
            // twins is left open.
            EXPECT_FLOAT_EQ((effects[0]->getPositionX() + effects[1]->getPositionX()) / 2, worldPosition(part).x);
        } else {
            EXPECT_EQ(effects[0]->getPosition(), part->convertToWorldSpace(Vec2::ZERO));
        }
    }
}

// Every screen showing the girl: the saved face (with the pupils painted into it) and the seven
// kinds of items, without a sparkle.
TEST_F(SaveFaceTest, TheDressSequenceRestoresTheWholeLookQuietly) {
    saveFace(closeUp().view, 0);
    // Style 11 is one that brings the earrings forward, which gives the check for order 3 below
    // something to prove.
    state()->setTouFaQIRAGAME(11);
    state()->setErHuanQIRAGAME(4);
    state()->setXiangLianQIRAGAME(3);
    state()->setTouShiQIRAGAME(6);
    state()->setLianYiQIRAGAME(21);
    state()->setXieZiQIRAGAME(2);
    state()->setShouNaQIRAGAME(9);
    layer()->removeAllChildren();
    bed.audio().clear();

    Girl g = fullFigure();
    g.view->dressFromSavedLook();
    EXPECT_EQ(g.face->getContentSize(), savedPictureSize(0));
    EXPECT_EQ(g.part("tongkong")->getFileName(), "girl/part.png") << "the pupils are in the saved face";
    const std::pair<const char*, std::string> shown[] = {
        {"toufahou", DRESS + "w_hytfh_11.png"},  {"toufa", DRESS + "w_hytf_11.png"}, {"erhuan", DRESS + "w_hyeh_4.png"},
        {"xianglian", DRESS + "w_hyxl_3.png"},   {"toushi", DRESS + "w_hyts_6.png"}, {"yifu", DRESS + "w_hyyf_21.png"},
        {"yifu_qian", DRESS + "w_hyyfq_21.png"}, {"xiezi", DRESS + "w_hyx_2.png"},   {"shouna", DRESS + "w_hyss_9.png"},
    };
    for (const auto& [part, picture] : shown) EXPECT_EQ(g.part(part)->getFileName(), picture) << part;
    EXPECT_EQ(g.part("erhuan")->getLocalZOrder(), 3);
    EXPECT_TRUE(layerParticles().empty());
    EXPECT_TRUE(soundsPlayed().empty());
}
