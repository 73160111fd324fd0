/*
 * Checks the JSON report of the game's state against a game that was really launched, and the
 * comparison of one of its fields with an expected value. Most tests change the game through its
 * own managers and layers, take a report and read fields from it; a report is a snapshot, so it
 * has to be taken again after a change. The platform is an optional argument, and without it the
 * rest of the report is still filled in. The last test needs no game and runs the comparison on
 * literal JSON.
 */
#include "desktop/StateReport.h"

#include "LaunchedGame.h"

#include "game/stage/EffectLayer.h"
#include "game/stage/MainLayer.h"
#include "game/stage/UiLayer.h"
#include "game/framework/SUIView.h"
#include "game/meta/GameJieSuoManager.h"
#include "game/meta/RewardVideoManager.h"
#include "game/state/DataManager.h"
#include "game/toolkit/DropView.h"

#include "engine/scene/RenderTexture.h"

#include <gtest/gtest.h>
#include "engine/base/RapidJson.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace partysalon;

using namespace desktop;

namespace {

// Takes a new snapshot on each call. With a null `platform` the report's `platform` field is null.
rapidjson::Document parsedState(const DesktopPlatform* platform) {
    rapidjson::Document state;
    state.Parse(stateJson(platform).c_str());
    return state;
}

// Copies the strings out, so the result stays valid after the document is gone. That allows calls
// such as `names(parsedState(nullptr)["popups"])`, where the document is a temporary.
std::vector<std::string> names(const rapidjson::Value& list) {
    std::vector<std::string> result;
    for (const auto& name : list.GetArray()) result.emplace_back(name.GetString());
    return result;
}

using State = desktoptest::ScriptedGameTest;

TEST_F(State, HoldsEveryFieldOfTheGameStateStoreUnderItsOwnName) {
    const rapidjson::Document state = parsedState(&game.session.platform());
    ASSERT_TRUE(state.IsObject());
    for (const char* field :
         {"_message_index",      "star_count",     "last_message",   "message_type",      "_jiangbeiIsGet",
          "_gk2_win_count",      "_gk3_win_count", "_gk4_win_count", "_gk5_win_count",    "FirstHome",
          "_hudie_tishi",        "_haibian_tishi", "_tangguo_tishi", "_shuiyi_tishi",     "TongKongQIRAGAME",
          "YanYingQIRAGAME",     "JieMaoQIRAGAME", "MeiBiQIRAGAME",  "SaiHongQIRAGAME",   "KouHongQIRAGAME",
          "TrueYanYingQIRAGAME", "TouFaQIRAGAME",  "ErHuanQIRAGAME", "XiangLianQIRAGAME", "TouShiQIRAGAME",
          "LianYiQIRAGAME",      "XieZiQIRAGAME",  "ShouNaQIRAGAME", "FirstTiShi",        "LastRoomQIRAGAME",
          "SaveFaceQIRAGAME"})
        EXPECT_TRUE(state.HasMember(field)) << field;

    // A fresh install, as the store restores it.
    EXPECT_EQ(state["star_count"].GetInt(), 10);
    EXPECT_EQ(state["LianYiQIRAGAME"].GetInt(), 21);
    ASSERT_EQ(state["_jiangbeiIsGet"].Size(), 8u);
    for (const auto& got : state["_jiangbeiIsGet"].GetArray()) EXPECT_FALSE(got.GetBool());

    // The list is taken as a local copy, changed and set again. Slot 0 stays empty and slot 1 gets
    // a texture, so the report has to show false and then true: it tells whether a face is held,
    // not its picture.
    DataManager::SaveFaceList faces = DataManager::getInstance()->getSaveFaceQIRAGAME();
    faces[1] = engine::RenderTexture::create(2, 2);
    DataManager::getInstance()->setSaveFaceQIRAGAME(faces);
    // Read without a platform on purpose: the store's fields must be there while `platform` is
    // null.
    const rapidjson::Document withFace = parsedState(nullptr);
    ASSERT_EQ(withFace["SaveFaceQIRAGAME"].Size(), 2u);
    EXPECT_FALSE(withFace["SaveFaceQIRAGAME"][0].GetBool());
    EXPECT_TRUE(withFace["SaveFaceQIRAGAME"][1].GetBool());
    EXPECT_TRUE(withFace["platform"].IsNull());
}

TEST_F(State, FollowsTheScreenTheBannerAndTheContainers) {
    rapidjson::Document state = parsedState(&game.session.platform());
    EXPECT_EQ(state["scene"].GetInt(), 1);
    EXPECT_TRUE(state["SoundFlag"].GetBool());
    EXPECT_FALSE(state["banner_visible"].GetBool()) << "the logo hides the banner";
    EXPECT_EQ(state["SUIView_index"].GetInt(), 0);
    const std::vector<std::string> children = names(state["scene_children"]);
    EXPECT_NE(std::find(children.begin(), children.end(), "banner_bg"), children.end());
    EXPECT_NE(std::find(children.begin(), children.end(), "__ads"), children.end());
    EXPECT_TRUE(names(state["effect_layer"]).empty());
    EXPECT_TRUE(state["ui_layer"].IsArray());
    // In scripted play the banner does not load by itself, so it stays at `loading` until the test
    // sends an event.
    EXPECT_STREQ(state["platform"]["banner"].GetString(), "loading");
    EXPECT_STREQ(state["platform"]["video"].GetString(), "none");

    // Some 36 frames of game time, enough to leave the logo (scene 1) for scene 2, while the
    // loading effect is still in its layer.
    game.advance(0.6f);
    EffectLayer::getInstance()->addChild(engine::Node::create()); // an unnamed effect is no name
    state = parsedState(&game.session.platform());
    EXPECT_EQ(state["scene"].GetInt(), 2);
    EXPECT_TRUE(state["banner_visible"].GetBool());
    EXPECT_EQ(names(state["effect_layer"]), std::vector<std::string>{"loading"});
}

TEST_F(State, ListsTheOpenLockEntriesAndTheDraggedNode) {
    const std::string prefix = "icon_QIRAGAMEHuaZhuang_";
    // These three checks read `actual`, the field as compact JSON, to show what the lists and the
    // drag look like before anything is set.
    EXPECT_EQ(checkField(stateJson(nullptr), "star_unlocked", "[]").actual, "[]");
    EXPECT_EQ(checkField(stateJson(nullptr), "video_unlocked", "[]").actual, "[]");
    EXPECT_EQ(checkField(stateJson(nullptr), "drag", "null").actual, "null");

    GameJieSuoManager::getInstance()->setCurrentOpen(prefix + "xiezi", 12);
    // Set after `xiezi` but expected before it in the report: the entries are ordered by name, not
    // by the time they were opened.
    GameJieSuoManager::getInstance()->setCurrentOpen(prefix + "toufa", 4);
    RewardVideoManager::getInstance()->setCurrentOpen(prefix + "lianyi", 22);
    // A local type with a `create` of its own, so that a bare `DropView` can be made without one
    // of the game's screens.
    struct Tray : DropView {
        static Tray* create() { return engine::createAutoreleased<Tray>(); }
    };
    // The tray is never added to a scene, so this reference is what keeps it alive while the state
    // is read. The dragged node must therefore be found without walking the scene's tree.
    engine::RefPtr<Tray> tray(Tray::create());
    engine::Node* lipstick = engine::Node::create();
    lipstick->setName("kouhong");
    tray->addChild(lipstick);
    tray->setDropNode(lipstick);

    // One snapshot serves all three checks, so the two lock lists and the drag are seen at the
    // same moment.
    const std::string state = stateJson(nullptr);
    for (const auto& [key, expected] : std::vector<std::pair<std::string, std::string>>{
             {"star_unlocked", "[[\"" + prefix + "toufa\", 4], [\"" + prefix + "xiezi\", 12]]"},
             {"video_unlocked", "[[\"" + prefix + "lianyi\", 22]]"},
             {"drag", "\"kouhong\""}}) {
        const FieldCheck check = checkField(state, key, expected);
        EXPECT_TRUE(check.held) << key << ": " << check.actual;
    }
}

TEST_F(State, NamesTheMainViewAndTheOpenPopupsInStackingOrder) {
    rapidjson::Document state = parsedState(nullptr);
    EXPECT_STREQ(state["main_view"].GetString(), "LogoView");
    EXPECT_TRUE(state["popups"].IsArray());
    EXPECT_EQ(state["popups"].Size(), 0u);

    // A view of the popup stack, and a plain view over the grey backdrop with one inside it.
    UiLayer::getInstance()->addChild(SUIView::create());
    // A plain `BaseView` counts as a popup once it has a grey layer. Both this one and the one
    // inside it get their own, so they are listed separately, the outer one first.
    BaseView* backdropped = BaseView::create();
    backdropped->addGrayLayer();
    BaseView* inner = BaseView::create();
    inner->addGrayLayer();
    backdropped->addChild(inner);
    EffectLayer::getInstance()->addChild(backdropped);
    // Must not appear in the list below, which has three names although four views were added.
    MainLayer::getInstance()->getUINode()->addChild(BaseView::create()); // no backdrop: a widget
    const std::vector<std::string> stacked = {"SUIView", "BaseView", "BaseView"};
    EXPECT_EQ(names(parsedState(nullptr)["popups"]), stacked) << "the overlay layer is drawn before the effect layer";

    // Hiding the outer view takes the inner one off the list as well, although the inner one's own
    // flag is unchanged; the `SUIView` in the other layer stays.
    backdropped->setVisible(false);
    EXPECT_EQ(names(parsedState(nullptr)["popups"]), std::vector<std::string>{"SUIView"});
    // With the main layer empty there is no view to name, and the field turns null instead of
    // keeping the last name.
    MainLayer::getInstance()->removeAllChildren();
    EXPECT_TRUE(parsedState(nullptr)["main_view"].IsNull()) << "between two screens";
}

TEST(StateCheck, ComparesAFieldWithAJsonValue) {
    const std::string state = R"({"a":10,"b":[1,"x"],"c":{"k":true,"n":2},"d":null,"e":"home"})";
    struct Case {
        const char* key;
        const char* expected;
        bool held;
        const char* actual;
    };
    // Values are compared as JSON, not as text: 10 equals 10.0 but not the string "10", the order
    // of an object's keys does not matter, and an array must match in full. `actual` is the field
    // written without spaces, whatever the spacing of the expected text; a missing key gives a
    // fixed phrase and does not hold.
    const Case cases[] = {
        {"a", "10", true, "10"},
        {"a", "10.0", true, "10"},
        {"a", "11", false, "10"},
        {"a", "\"10\"", false, "10"},
        {"b", R"([1, "x"])", true, R"([1,"x"])"},
        {"b", "[1]", false, R"([1,"x"])"},
        {"c", R"({"n": 2, "k": true})", true, R"({"k":true,"n":2})"},
        {"d", "null", true, "null"},
        {"e", "\"home\"", true, "\"home\""},
        {"zz", "1", false, "(no such field)"},
    };
    for (const Case& c : cases) {
        const FieldCheck check = checkField(state, c.key, c.expected);
        EXPECT_EQ(check.held, c.held) << c.key << " " << c.expected;
        EXPECT_EQ(check.actual, c.actual) << c.key;
    }
    // The same deep value is tried on both sides. As the expected value it makes the check fail;
    // inside the state it makes the whole state unreadable, so even the field's lookup reports
    // `(no state)`.
    const std::string deep = std::string(300000, '[') + std::string(300000, ']');
    EXPECT_FALSE(checkField(state, "b", deep).held) << "refused, not recursed into";
    EXPECT_EQ(checkField(R"({"a":)" + deep + "}", "a", "1").actual, "(no state)");
}

} // namespace
