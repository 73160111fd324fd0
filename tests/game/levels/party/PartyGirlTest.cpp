// The girl of the party screens is the salon's: the face made up in the makeup level and the
// pieces chosen in the dress-up level, on the pack's own layouts, with nothing missing; also in
// the party scene a game turns into once its result has closed.
#include "levels/party/PartyTestBed.h"

#include "game/levels/SaveFaceView.h"
#include "game/levels/party/PartyPhotoStage.h"

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

#include <ostream>
#include <utility>
#include <vector>

using namespace partysalon;

using engine::Node;
using partytest::PartyTest;

namespace {

const std::string DRESS = "w_huanzhuangguan/w_huanzhuang/";

// One case of the suite. With photoStage set, the test first moves the game on to its party scene
// and then looks at the girl.
struct PartyScreen {
    const char* name;
    CURRENTSCENE scene;
    int room;
    bool photoStage = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PartyScreen; otherwise failures print the raw bytes.
void PrintTo(const PartyScreen& s, std::ostream* out) { *out << s.name; }

class PartyGirl : public PartyTest, public ::testing::WithParamInterface<PartyScreen> {
protected:
    // The sink holds a reference to a vector local to the test body. It is removed here because
    // this also runs when a fatal assertion ends the body early.
    void TearDown() override {
        engine::setDiagnosticSink(nullptr);
        engine::setDiagnosticsEnabled(false);
    }
};

} // namespace

TEST_P(PartyGirl, WearsTheMadeUpFaceAndTheChosenPieces) {
    const PartyScreen& s = GetParam();
    DataManager* data = DataManager::getInstance();
    // The seven numbers all differ, so a piece shown in another's place fails the check. Hair 11
    // and dress 9 each appear in two sprites, a front and a back one.
    data->setTouFaQIRAGAME(11);
    data->setErHuanQIRAGAME(6);
    data->setXiangLianQIRAGAME(7);
    data->setTouShiQIRAGAME(8);
    data->setLianYiQIRAGAME(9);
    data->setXieZiQIRAGAME(10);
    data->setShouNaQIRAGAME(5);
    // Leaving the makeup level saves the face the screens lay over their own.
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_HUAZHUANG, false);
    bed.advance(1.0f);
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_ZHUANGBAN, true);
    bed.advance(4.0f);
    // The later texture check depends on this file, so the test stops here if leaving the makeup
    // level did not write it.
    ASSERT_TRUE(engine::FileUtils::getInstance()->isFileExist(SaveFaceView::faceFile(0)));

    std::vector<std::string> missing;
    // Turned on after the two salon levels, so the lines collected come from opening the party
    // screen and, for the photo case, from its change of scene.
    engine::setDiagnosticsEnabled(true);
    engine::setDiagnosticSink([&missing](const std::string& line) { missing.push_back(line); });
    auto* view = open<SaveFaceView>(s.scene, s.room);
    ASSERT_NE(view, nullptr);
    if (s.photoStage) {
        // Sends the message of a closed result directly, which saves playing the game through; the
        // wait then outlasts the change of scene.
        view->callback(std::string(PartyPhotoStage::RESULT_CLOSED_MESSAGE));
        bed.advance(PartyPhotoStage::SCENE_AFTER + 0.1f);
    }
    EXPECT_EQ(missing, std::vector<std::string>{});

    Node* girl = find(view->getUINode(), "nv");
    ASSERT_NE(girl, nullptr);
    auto* face = dynamic_cast<engine::Sprite*>(find(girl, "face"));
    ASSERT_NE(face, nullptr);
    // Compares texture pointers: the face must use the cached texture of the saved file itself,
    // not a lookalike. The next check makes sure no separate makeup sprites lie on top.
    EXPECT_EQ(face->getTexture(), engine::TextureCache::getInstance()->getTextureForKey(SaveFaceView::faceFile(0)))
        << "the saved face is shown";
    EXPECT_TRUE(face->getChildren().empty());
    const std::pair<const char*, std::string> worn[] = {
        {"toufahou", DRESS + "w_hytfh_11.png"}, {"toufa", DRESS + "w_hytf_11.png"}, {"erhuan", DRESS + "w_hyeh_6.png"},
        {"xianglian", DRESS + "w_hyxl_7.png"},  {"toushi", DRESS + "w_hyts_8.png"}, {"yifu", DRESS + "w_hyyf_9.png"},
        {"yifu_qian", DRESS + "w_hyyfq_9.png"}, {"xiezi", DRESS + "w_hyx_10.png"},  {"shouna", DRESS + "w_hyss_5.png"},
    };
    for (const auto& [part, picture] : worn) {
        // The search starts at the girl, so a node of the same name elsewhere in the layout does
        // not count. The cast gives null for a missing node and for one that is no sprite.
        auto* sprite = dynamic_cast<engine::Sprite*>(find(girl, part));
        ASSERT_NE(sprite, nullptr) << part;
        EXPECT_EQ(sprite->getFileName(), picture) << part;
    }
}

// The last case shares scene and room with TheCakeRace and differs in photoStage. The names become
// part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Screens, PartyGirl,
                         ::testing::Values(PartyScreen{"TheOutfitCheck", CURRENTSCENE::SCENE_CHECK, 3},
                                           PartyScreen{"TheButterflyGame", CURRENTSCENE::SCENE_BUTTERFLY, 2},
                                           PartyScreen{"TheWaterGunGame", CURRENTSCENE::SCENE_SHUIQIANG, 3},
                                           PartyScreen{"TheCakeRace", CURRENTSCENE::SCENE_CHI, 4},
                                           PartyScreen{"ThePillowFight", CURRENTSCENE::SCENE_ZHENTOU, 5},
                                           PartyScreen{"TheCakePartysPhoto", CURRENTSCENE::SCENE_CHI, 4, true}),
                         [](const ::testing::TestParamInfo<PartyScreen>& test) { return test.param.name; });
