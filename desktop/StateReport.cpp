/*
 * Writes the running game's state as one JSON object and checks single fields of such an object
 * against expected values. stateJson() walks the table in fields(), writes each entry's name as a
 * key and lets the entry's function write the value, reading the game's singletons at that moment.
 * The put overloads and the put... helpers turn game values into JSON, with null mostly standing
 * for a view, overlay or platform that is not there. checkField() works on the finished text
 * alone, so a caller makes the state first and can then test several fields against the same
 * snapshot.
 */
#include "desktop/StateReport.h"

#include "desktop/BoundedInput.h"
#include "desktop/DesktopPlatform.h"
#include "desktop/SceneQuery.h"

#include "game/stage/EffectLayer.h"
#include "game/stage/MainLayer.h"
#include "game/app/ScreenManager.h"
#include "game/stage/SoundManager.h"
#include "game/stage/UiLayer.h"
#include "game/framework/SUIADView.h"
#include "game/framework/SUIManager.h"
#include "game/framework/SUIView.h"
#include "game/levels/party/PartyPhotoStage.h"
#include "game/levels/party/QIRAGAMEButterFlyView.h"
#include "game/levels/party/PopOutGame.h"
#include "game/levels/party/QIRAGAMEChiView.h"
#include "game/levels/party/QIRAGAMEZhenTouView.h"
#include "game/levels/salon/QIRAGAMECheckView.h"
#include "game/levels/salon/QIRAGAMEHuaZhuangListView.h"
#include "game/levels/salon/QIRAGAMEHuaZhuangToolView.h"
#include "game/levels/salon/QIRAGAMEHuaZhuangView.h"
#include "game/levels/salon/QIRAGAMEZhuangBanListView.h"
#include "game/levels/salon/QIRAGAMEZhuangBanToolView.h"
#include "game/levels/salon/QIRAGAMEZhuangBanView.h"
#include "game/meta/GameJieSuoManager.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/meta/RewardVideoManager.h"
#include "game/services/KQAppBaseNoSUIView.h"
#include "game/services/KQAppManager.h"
#include "game/services/LanguageManager.h"
#include "game/services/PingFenManager.h"
#include "game/services/SDKManager.h"
#include "game/paint/DrawManager.h"
#include "game/state/DataManager.h"
#include "game/toolkit/DropView.h"

#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"

#include "engine/base/RapidJson.h"

#include <cmath>
#include <functional>
#include <type_traits>

using namespace partysalon;

namespace desktop {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The overloads are picked by the exact argument type. An enum class has to be cast to int first,
// and a string literal must go to json.String() instead: a const char* converts to bool more
// readily than to std::string, so put(json, "x") would write true.
void put(Writer& json, int value) { json.Int(value); }
void put(Writer& json, bool value) { json.Bool(value); }
// The length is passed along, so a zero byte inside the string does not cut it short; the writer
// escapes it.
void put(Writer& json, const std::string& value) { json.String(value.c_str(), rapidjson::SizeType(value.size())); }

void put(Writer& json, const std::vector<bool>& values) {
    json.StartArray();
    for (bool value : values) json.Bool(value);
    json.EndArray();
}

// A saved-face slot tells whether it holds a snapshot.
void put(Writer& json, const DataManager::SaveFaceList& slots) {
    json.StartArray();
    // The array keeps the order and length of the slots, so an empty slot still takes its place:
    // filled, empty, filled gives [true,false,true].
    for (const auto& slot : slots) json.Bool(slot.get() != nullptr);
    json.EndArray();
}

// Only named children: a script can name nothing else, and unnamed effects come and go.
void putChildNames(Writer& json, const engine::Node* parent) {
    json.StartArray();
    // A missing parent, such as no running scene, still yields an empty array, because the key is
    // already written and needs a value.
    if (parent)
        for (const engine::Node* child : parent->getChildren())
            if (!child->getName().empty()) put(json, child->getName());
    json.EndArray();
}

// Popups put the grey backdrop under themselves; those of the popup stack are popups by class.
bool isPopup(const engine::Node& node) {
    // The more-apps widgets that sit on a screen share the popups' base class but are none.
    if (dynamic_cast<const KQAppBaseNoSUIView*>(&node)) return false;
    // These two classes count as popups by themselves. A plain BaseView may just as well be an
    // ordinary screen, so the next line also asks for the child named "grayLayer".
    if (dynamic_cast<const SUIView*>(&node) || dynamic_cast<const SUIADView*>(&node)) return true;
    return dynamic_cast<const BaseView*>(&node) && node.getChildByName("grayLayer");
}

// In drawing order, so the popup on top comes last; a popup under a hidden node is not open.
void collectPopups(const engine::Node& node, std::vector<std::string>& names) {
    // Returning here drops the whole subtree, so a visible popup inside a hidden container is not
    // listed.
    if (!node.isVisible()) return;
    // The node goes in before its children: a popup A that holds a popup B gives A, B, which keeps
    // the upper one last.
    if (isPopup(node)) names.push_back(className(node));
    for (const engine::Node* child : node.getChildren()) collectPopups(*child, names);
}

void putMainView(Writer& json) {
    // The empty name, meaning no view at the moment, becomes null in the JSON.
    const std::string view = mainViewName();
    if (view.empty())
        json.Null();
    else
        put(json, view);
}

void putPopups(Writer& json) {
    json.StartArray();
    for (const std::string& name : openPopupNames()) put(json, name);
    json.EndArray();
}

const char* bannerText(DesktopPlatform::BannerState state) {
    // Every state other than LOADED reads as "loading".
    return state == DesktopPlatform::BannerState::LOADED ? "loaded" : "loading";
}

const char* videoText(DesktopPlatform::VideoState state) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new state that has no text yet.
    switch (state) {
    case DesktopPlatform::VideoState::NONE: return "none";
    case DesktopPlatform::VideoState::LOADING: return "loading";
    case DesktopPlatform::VideoState::LOADED: return "loaded";
    case DesktopPlatform::VideoState::PLAYING: return "playing";
    }
    return "none";
}

// Without a platform the field is a plain null, not an object of nulls.
void putPlatform(Writer& json, const DesktopPlatform* platform) {
    if (!platform) {
        json.Null();
        return;
    }
    json.StartObject();
    json.Key("banner");
    json.String(bannerText(platform->bannerState()));
    json.Key("banner_shown");
    json.Bool(platform->bannerShown());
    json.Key("interstitial");
    json.Int(platform->interstitial());
    json.Key("video");
    json.String(videoText(platform->videoState()));
    json.Key("video_seconds_left");
    json.Double(platform->videoSecondsLeft());
    json.Key("notice");
    put(json, platform->notice());
    json.EndObject();
}

// Fetched anew at each use, so the static table in fields() holds no pointer to the store.
DataManager* data() { return DataManager::getInstance(); }

// The overlay's state is null on screens without an overlay (logo, home).
// The maker's catalogue as the game holds it: ids and names, in list order.
void putApps(Writer& json) {
    json.StartArray();
    for (const KQAPP_TYPE& app : KQAppManager::getInstance()->getApps()) {
        json.StartObject();
        json.Key("id");
        json.Int(app.id);
        json.Key("name");
        put(json, app.app_name);
        json.EndObject();
    }
    json.EndArray();
}

void putInvitedParty(Writer& json) {
    if (const QIRAGAMEUIView* overlay = QIRAGAMEUIView::getUIView())
        json.Int(overlay->getInvitedParty());
    else
        json.Null();
}

// Entries as [kind, tier]: kind 1 a badge, 2 a trophy.
void putAchievementQueue(Writer& json) {
    // Null means there is no overlay, while [] means an overlay whose queue is empty.
    const QIRAGAMEUIView* overlay = QIRAGAMEUIView::getUIView();
    if (!overlay) {
        json.Null();
        return;
    }
    json.StartArray();
    for (const engine::Vec2& entry : overlay->getAchievementQueue()) {
        json.StartArray();
        // The casts put whole numbers into the JSON: an entry with x 1 and y 2 comes out as [1,2].
        json.Int(int(entry.x));
        json.Int(int(entry.y));
        json.EndArray();
    }
    json.EndArray();
}

// Each open entry of a lock list as [name, number].
template <typename Entry>
void putOpenEntries(Writer& json, const std::vector<Entry>& list) {
    // Entry can be any type with open, name and number, which lets the lock lists of both managers
    // share this code. Closed entries are left out, so a name's presence in the array already says
    // that it is open.
    json.StartArray();
    for (const Entry& entry : list) {
        if (!entry.open) continue;
        json.StartArray();
        put(json, entry.name);
        json.Int(entry.number);
        json.EndArray();
    }
    json.EndArray();
}

void putDrag(Writer& json) {
    // A dragged node without a name gives "", which stays distinct from the null for no drag at
    // all.
    if (const engine::Node* node = DropView::getActiveDropNode())
        put(json, node->getName());
    else
        json.Null();
}

// The salon level on screen: its tray's step flags, its list's category and bonus picks.
struct SalonLevel {
    // The other members mean something only while this is true; putSalonLevel() checks it before
    // it hands the level on.
    bool shown = false;
    std::vector<bool> stepFlags;
    int currentList = 0;
    std::vector<int> bonusPicks;
};

// Fills `out` if the screen is a Level, and otherwise returns false with `out` untouched, so that
// the caller can try the next class with the same object.
template <typename Level>
bool readSalonLevel(engine::Node* screen, SalonLevel& out) {
    auto* level = dynamic_cast<Level*>(screen);
    // The cast also gives null for a null screen. A level that lacks its tray or its list counts
    // as not shown, since the reads below go through both.
    if (!level || !level->getTray() || !level->getList()) return false;
    // The values follow the declaration order of SalonLevel's members; reordering the struct means
    // reordering this list too.
    out = {true, level->getTray()->getStepFlags(), int(level->getList()->getCurrentList()),
           level->getList()->getBonusPicks()};
    return true;
}

SalonLevel salonLevel() {
    SalonLevel level;
    engine::Node* screen = MainLayer::getInstance()->getUINode();
    // The second class is tried only if the first does not match. If neither does, the level keeps
    // its defaults and shown stays false.
    if (!readSalonLevel<QIRAGAMEHuaZhuangView>(screen, level)) readSalonLevel<QIRAGAMEZhuangBanView>(screen, level);
    return level;
}

// `write` must write exactly one JSON value, as the key is already out. It runs before this
// function returns, so callers may capture their writer by reference.
void putSalonLevel(Writer& json, const std::function<void(const SalonLevel&)>& write) {
    const SalonLevel level = salonLevel();
    if (level.shown)
        write(level);
    else
        json.Null();
}

void putNames(Writer& json, const std::vector<std::string>& names) {
    json.StartArray();
    for (const std::string& name : names) put(json, name);
    json.EndArray();
}

// A field of the screen view when the current screen is of that kind, null elsewhere.
template <typename View, typename Value>
bool putFieldOf(Writer& json, Value (View::*getter)() const) {
    // With no screen, or one of another class, nothing is written and false is returned, which
    // leaves the place after the key free for the next getter or for null.
    const auto* view = dynamic_cast<const View*>(MainLayer::getInstance()->getUINode());
    if (!view) return false;
    // Floats need their own branch because put() has no overload for them, and the call would be
    // ambiguous between int and bool. With `if constexpr` the put() branch is not even compiled
    // for a float getter.
    if constexpr (std::is_same_v<Value, float>)
        json.Double(double((view->*getter)()));
    else
        put(json, (view->*getter)());
    return true;
}

// Games share field names; the first getter whose view is on screen answers.
template <typename... Getters>
void putScreenField(Writer& json, Getters... getters) {
    // The fold over || stops at the first getter that returns true, so exactly one value is
    // written. For "score" on a PopOutGame screen, the QIRAGAMEButterFlyView getter returns false,
    // the PopOutGame getter writes the number, and null is skipped.
    if (!(putFieldOf(json, getters) || ...)) json.Null();
}

// Friends of the photo stage's picture, null before it has begun.
void putPhotoFriends(Writer& json, bool turnedOnly) {
    engine::Node* game = MainLayer::getInstance()->getUINode();
    // An empty picture is taken as not begun, for both fields. Once there are friends in it,
    // "photo_turned" with nobody turned is [] and not null.
    if (PartyPhotoStage::friendsInPicture(game).empty()) {
        json.Null();
        return;
    }
    json.StartArray();
    for (int tag : turnedOnly ? PartyPhotoStage::friendsTurned(game) : PartyPhotoStage::friendsInPicture(game))
        json.Int(tag);
    json.EndArray();
}

// The open photo view's zoom, null without one.
void putPhotoZoom(Writer& json) {
    const float zoom = PartyPhotoStage::zoomOf(MainLayer::getInstance()->getUINode());
    // A negative zoom stands for no open view. The rounding below matters because the writer cuts
    // digits off: a float 0.7 is about 0.69999999 as a double and would come out as 0.699, but
    // rounded to the thousandth first it is written as 0.7.
    if (zoom < 0)
        json.Null();
    else
        // To the thousandth, so that scripts can name it.
        json.Double(std::round(double(zoom) * 1000) / 1000);
}

// One line of the report. `write` has to produce exactly one complete JSON value on every path,
// null included, or the object around it is malformed. `name` is a bare pointer, so it must
// outlive the static table, as a string literal does.
struct Field {
    const char* name;
    std::function<void(Writer&, const DesktopPlatform*)> write;
};

// Later parts of the game add their state here, one line each, under their own names.
const std::vector<Field>& fields() {
    using P = const DesktopPlatform*;
    // Built on the first call and then kept; the functions read the game only when they run, so
    // nothing in the table goes stale. The order here is the order in the output. Scripts refer to
    // fields by these names, and each name must stay unique, since checkField() looks at the first
    // match only.
    static const std::vector<Field> table = {
        {"scene", [](Writer& j, P) { put(j, int(ScreenManager::getInstance()->curScene())); }},
        {"main_view", [](Writer& j, P) { putMainView(j); }},
        {"popups", [](Writer& j, P) { putPopups(j); }},
        {"_message_index", [](Writer& j, P) { put(j, data()->get_message_index()); }},
        {"star_count", [](Writer& j, P) { put(j, data()->getstar_count()); }},
        {"last_message", [](Writer& j, P) { put(j, data()->getlast_message()); }},
        {"message_type", [](Writer& j, P) { put(j, data()->getmessage_type()); }},
        {"_jiangbeiIsGet", [](Writer& j, P) { put(j, data()->get_jiangbeiIsGet()); }},
        {"_gk2_win_count", [](Writer& j, P) { put(j, data()->get_gk2_win_count()); }},
        {"_gk3_win_count", [](Writer& j, P) { put(j, data()->get_gk3_win_count()); }},
        {"_gk4_win_count", [](Writer& j, P) { put(j, data()->get_gk4_win_count()); }},
        {"_gk5_win_count", [](Writer& j, P) { put(j, data()->get_gk5_win_count()); }},
        {"FirstHome", [](Writer& j, P) { put(j, data()->getFirstHome()); }},
        {"_hudie_tishi", [](Writer& j, P) { put(j, data()->get_hudie_tishi()); }},
        {"_haibian_tishi", [](Writer& j, P) { put(j, data()->get_haibian_tishi()); }},
        {"_tangguo_tishi", [](Writer& j, P) { put(j, data()->get_tangguo_tishi()); }},
        {"_shuiyi_tishi", [](Writer& j, P) { put(j, data()->get_shuiyi_tishi()); }},
        {"TongKongQIRAGAME", [](Writer& j, P) { put(j, data()->getTongKongQIRAGAME()); }},
        {"YanYingQIRAGAME", [](Writer& j, P) { put(j, data()->getYanYingQIRAGAME()); }},
        {"JieMaoQIRAGAME", [](Writer& j, P) { put(j, data()->getJieMaoQIRAGAME()); }},
        {"MeiBiQIRAGAME", [](Writer& j, P) { put(j, data()->getMeiBiQIRAGAME()); }},
        {"SaiHongQIRAGAME", [](Writer& j, P) { put(j, data()->getSaiHongQIRAGAME()); }},
        {"KouHongQIRAGAME", [](Writer& j, P) { put(j, data()->getKouHongQIRAGAME()); }},
        {"TrueYanYingQIRAGAME", [](Writer& j, P) { put(j, data()->getTrueYanYingQIRAGAME()); }},
        {"TouFaQIRAGAME", [](Writer& j, P) { put(j, data()->getTouFaQIRAGAME()); }},
        {"ErHuanQIRAGAME", [](Writer& j, P) { put(j, data()->getErHuanQIRAGAME()); }},
        {"XiangLianQIRAGAME", [](Writer& j, P) { put(j, data()->getXiangLianQIRAGAME()); }},
        {"TouShiQIRAGAME", [](Writer& j, P) { put(j, data()->getTouShiQIRAGAME()); }},
        {"LianYiQIRAGAME", [](Writer& j, P) { put(j, data()->getLianYiQIRAGAME()); }},
        {"XieZiQIRAGAME", [](Writer& j, P) { put(j, data()->getXieZiQIRAGAME()); }},
        {"ShouNaQIRAGAME", [](Writer& j, P) { put(j, data()->getShouNaQIRAGAME()); }},
        {"FirstTiShi", [](Writer& j, P) { put(j, data()->getFirstTiShi()); }},
        {"LastRoomQIRAGAME", [](Writer& j, P) { put(j, data()->getLastRoomQIRAGAME()); }},
        {"SaveFaceQIRAGAME", [](Writer& j, P) { put(j, data()->getSaveFaceQIRAGAME()); }},
        {"SoundFlag", [](Writer& j, P) { put(j, SoundManager::getInstance()->getSoundFlag()); }},
        {"language", [](Writer& j, P) { put(j, int(LanguageManager::getInstance()->getCurrentLanguage())); }},
        {"banner_visible", [](Writer& j, P) { put(j, SDKManager::getInstance()->getBannerVisible()); }},
        {"SUIView_index", [](Writer& j, P) { put(j, SUIManager::getInstance()->getSUIView_index()); }},
        {"scene_children", [](Writer& j, P) { putChildNames(j, engine::Director::getInstance()->getRunningScene()); }},
        {"ui_layer", [](Writer& j, P) { putChildNames(j, UiLayer::getInstance()); }},
        {"effect_layer", [](Writer& j, P) { putChildNames(j, EffectLayer::getInstance()); }},
        {"invited_party", [](Writer& j, P) { putInvitedParty(j); }},
        {"achievement_queue", [](Writer& j, P) { putAchievementQueue(j); }},
        {"star_unlocked", [](Writer& j, P) { putOpenEntries(j, GameJieSuoManager::getInstance()->getLockList()); }},
        {"video_unlocked", [](Writer& j, P) { putOpenEntries(j, RewardVideoManager::getInstance()->getLockList()); }},
        {"drag", [](Writer& j, P) { putDrag(j); }},
        {"draw_lock_num", [](Writer& j, P) { put(j, DrawManager::getInstance()->getDrawLockNum()); }},
        {"painted_images", [](Writer& j, P) { putNames(j, DrawManager::getInstance()->getPaintedInitFiles()); }},
        {"step_flags", [](Writer& j, P) { putSalonLevel(j, [&j](const SalonLevel& l) { put(j, l.stepFlags); }); }},
        {"current_list", [](Writer& j, P) { putSalonLevel(j, [&j](const SalonLevel& l) { put(j, l.currentList); }); }},
        {"bonus_picks",
         [](Writer& j, P) {
             // Written by hand because put() has no overload for a vector of int.
             putSalonLevel(j, [&j](const SalonLevel& l) {
                 j.StartArray();
                 for (int pick : l.bonusPicks) j.Int(pick);
                 j.EndArray();
             });
         }},
        {"first_friend", [](Writer& j, P) { putScreenField(j, &QIRAGAMECheckView::getfirst_friend); }},
        {"second_friend", [](Writer& j, P) { putScreenField(j, &QIRAGAMECheckView::getsecond_friend); }},
        {"percent", [](Writer& j, P) { putScreenField(j, &QIRAGAMECheckView::getpercent); }},
        {"verdict", [](Writer& j, P) { putScreenField(j, &QIRAGAMECheckView::getverdict); }},
        {"score", [](Writer& j, P) { putScreenField(j, &QIRAGAMEButterFlyView::getscore, &PopOutGame::getscore); }},
        {"elapsed",
         [](Writer& j, P) { putScreenField(j, &QIRAGAMEButterFlyView::getelapsed, &PopOutGame::getelapsed); }},
        {"active",
         [](Writer& j, P) { putScreenField(j, &QIRAGAMEChiView::getactive, &QIRAGAMEButterFlyView::getactive); }},
        {"comeTimer", [](Writer& j, P) { putScreenField(j, &PopOutGame::getcomeTimer); }},
        {"hintTimer",
         [](Writer& j, P) { putScreenField(j, &PopOutGame::gethintTimer, &QIRAGAMEChiView::gethintTimer); }},
        {"shakeTimer", [](Writer& j, P) { putScreenField(j, &QIRAGAMEZhenTouView::getshakeTimer); }},
        {"playing", [](Writer& j, P) { putScreenField(j, &PopOutGame::getplaying); }},
        {"canShoot", [](Writer& j, P) { putScreenField(j, &PopOutGame::getcanShoot); }},
        {"eaten", [](Writer& j, P) { putScreenField(j, &QIRAGAMEChiView::geteaten); }},
        {"friendEaten", [](Writer& j, P) { putScreenField(j, &QIRAGAMEChiView::getfriendEaten); }},
        {"friendTag", [](Writer& j, P) { putScreenField(j, &QIRAGAMEChiView::getfriendTag); }},
        {"result", [](Writer& j, P) { putScreenField(j, &QIRAGAMEChiView::getresult); }},
        {"photo_friends", [](Writer& j, P) { putPhotoFriends(j, false); }},
        {"photo_turned", [](Writer& j, P) { putPhotoFriends(j, true); }},
        {"photo_zoom", [](Writer& j, P) { putPhotoZoom(j); }},
        {"apps", [](Writer& j, P) { putApps(j); }},
        {"pingfen_count", [](Writer& j, P) { put(j, PingFenManager::getInstance()->getChuXianLevel()); }},
        {"platform", [](Writer& j, P platform) { putPlatform(j, platform); }},
    };
    return table;
}

// Gives a value back as JSON text, so a string keeps its quotes in what checkField() reports.
std::string jsonText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> json(buffer);
    value.Accept(json);
    return buffer.GetString();
}

} // namespace

std::string mainViewName() {
    const engine::Node* view = MainLayer::getInstance()->getUINode();
    return view ? className(*view) : "";
}

std::vector<std::string> openPopupNames() {
    std::vector<std::string> names;
    // Without a running scene the list stays empty.
    if (const engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) collectPopups(*scene, names);
    return names;
}

// Every writer receives `platform`, but only the field of that name uses it.
std::string stateJson(const DesktopPlatform* platform) {
    rapidjson::StringBuffer buffer;
    Writer json(buffer);
    // Doubles are cut after three decimals, not rounded: 2.7189 is written as 2.718. It has to be
    // set before the first value is written.
    json.SetMaxDecimalPlaces(3);
    json.StartObject();
    for (const Field& field : fields()) {
        json.Key(field.name);
        field.write(json, platform);
    }
    json.EndObject();
    // The text is copied into the returned string before the local buffer goes away.
    return buffer.GetString();
}

// The result always carries a text for the caller to show: the field's value, or a note in
// brackets when the state or the field could not be read.
FieldCheck checkField(const std::string& state, const std::string& key, const std::string& expected) {
    rapidjson::Document actual;
    // An empty result from parseBoundedJson() is taken as success. The object test has to come
    // before FindMember(), which may only be called on an object.
    if (!parseBoundedJson(state, actual).empty() || !actual.IsObject()) return {false, "(no state)"};
    // The key is matched as a whole and is not a path: "platform" finds the nested object, while
    // "platform.video" finds nothing.
    const auto member = actual.FindMember(key.c_str());
    if (member == actual.MemberEnd()) return {false, "(no such field)"};
    rapidjson::Document wanted;
    // Expected text that does not parse makes the check fail, but the actual value is still
    // returned. A string therefore needs its JSON quotes: "playing" with quotes can match, the
    // bare word cannot. Objects compare regardless of the order of their members.
    const bool held = parseBoundedJson(expected, wanted).empty() && member->value == wanted;
    return {held, jsonText(member->value)};
}

} // namespace desktop
