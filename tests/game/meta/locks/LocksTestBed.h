// A game on a 1080 x 1920 screen with an overlay and a list of hairstyles, some locked behind
// stars and some behind a video, or a tray of locked tool items. The resource folder holds the
// lock badges, the notice bubble, the video popups, the sounds the locks play and English and
// Chinese texts that echo their ids, so a test sees which notice was shown.
#pragma once

#include "support/Files.h"
#include "support/GameTestBed.h"
#include "support/TempDir.h"

#include "game/app/AppDelegate.h"
#include "game/stage/EffectLayer.h"
#include "game/stage/MainLayer.h"
#include "game/app/ScreenManager.h"
#include "game/stage/UiLayer.h"
#include "game/effects/GameHelper.h"
#include "game/framework/ReaderManager.h"
#include "game/meta/GameJieSuoManager.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/meta/RewardVideoManager.h"
#include "game/services/LanguageManager.h"
#include "game/services/SDKManager.h"
#include "game/state/DataManager.h"
#include "game/toolkit/AutoMoveListView.h"
#include "game/toolkit/ListIconView.h"
#include "game/toolkit/ToolView.h"

#include "engine/store/UserDefault.h"
#include "engine/ui/Text.h"
#include "game/state/GameRandom.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace partysalon;

namespace lockstest {

using engine::Node;
using engine::Vec2;

// The name every hairstyle carries; the lock managers need the number beside it to find an entry.
const std::string HAIR = "icon_QIRAGAMEHuaZhuang_toufa";
// Hairstyles cost 12 stars; 4 and 8 are sold for stars, 2 and 6 opened by a video.
constexpr int HAIR_PRICE = 12;
// Number 1 is in neither lock list, so it is free from the start.
constexpr int STAR_HAIR = 4, OTHER_STAR_HAIR = 8, VIDEO_HAIR = 2, FREE_HAIR = 1;

// Each text is the prefix and its own id, such as en:0_2, so one string tells a test both the
// language and the notice. Only the ids listed here have a text.
inline std::string echoTexts(const std::string& prefix) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
    for (const char* id : {"0_2", "0_6_2", "0_6_3", "0_6_5"})
        xml += std::string("<dict><key>id</key><string>") + id + "</string><key>info</key><string>" + prefix + id +
            "</string></dict>\n";
    return xml + "</array>\n</plist>\n";
}

// The constructor writes all files at once, so they are in place before anything is launched on
// the folder.
struct LocksContent {
    testsupport::TempDir dir;

    LocksContent() {
        using testsupport::writeFile;
        using testsupport::writePicture;
        for (const char* picture : {"common/hui.png", "common/lock_star.png", "common/lock_ad.png",
                                    "common/lock_adZ.png", "rewardvideo/video_loading.png", "hair/icon.png"})
            writePicture(dir.file(picture), 80, 80);
        writePicture(dir.file("rewardvideo/card.png"), 400, 300);
        writePicture(dir.file("list/region.png"), 140, 900);
        // The bubble's text starts empty, so whatever a test reads from it was put there by the
        // game.
        writeFile(dir.file(GameJieSuoManager::NOTICE_LAYOUT),
                  R"({"format": 1, "root": {"name": "tishi_node", "children": [
                      {"kind": "text", "name": "tishi_text", "text": ""}]}})");
        writeFile(dir.file("rewardvideo/videofail.csb"),
                  R"({"format": 1, "root": {"name": "videofail", "size": [680, 1210], "children": [
                      {"kind": "sprite", "name": "card", "file": "rewardvideo/card.png", "position": [340, 605]},
                      {"kind": "sprite", "name": "ok", "file": "hair/icon.png", "position": [340, 500]}]}})");
        // Picture and panel cover the same area: the picture is centred on (950, 960) and 140 x
        // 900, so its lower left corner is (880, 510), the panel's position.
        writeFile(dir.file("list.csb"),
                  R"({"format": 1, "root": {"name": "list", "children": [
                      {"kind": "sprite", "name": "bg", "file": "list/region.png", "position": [950, 960]},
                      {"kind": "panel", "name": "quyu", "position": [880, 510], "size": [140, 900]}]}})");
        // Four particles living half a second keep the effect short enough to be over within a
        // test.
        const std::string sparkle = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                    "<key>maxParticles</key><integer>4</integer>"
                                    "<key>particleLifespan</key><real>0.5</real></dict></plist>\n";
        writeFile(dir.file("particle/chuxian/xiaoxing.plist"), sparkle);
        // The files hold three letters and no sound; the tests count plays by file name.
        for (const char* sound : {"bg", "click_btn", "click_list", "doudou", "chuxian", "daojuchuxian"})
            writeFile(dir.file(std::string("sound/") + sound + ".mp3"), "ID3");
        // The two languages get different prefixes, so a notice in the wrong language cannot pass
        // for the right one.
        writeFile(dir.file(LanguageManager::getLanguageFile(LANGUAGE_TYPE::LANGUAGE_ENGLISH)), echoTexts("en:"));
        writeFile(dir.file(LanguageManager::getLanguageFile(LANGUAGE_TYPE::LANGUAGE_CHINESE)), echoTexts("zh:"));
    }
};

// A hairstyle that writes down its taps.
class HairIcon : public ListIconView {
public:
    // The icon only borrows the taps vector, which has to outlive it. Icons must be made here,
    // because onClick writes through that pointer without checking it.
    static HairIcon* create(int number, std::vector<int>* taps) {
        HairIcon* icon = engine::createAutoreleased<HairIcon>();
        icon->setIconName(HAIR);
        icon->setIconNum(number);
        icon->_taps = taps;
        icon->addFile("hair/icon.png", 1);
        return icon;
    }
    using ListIconView::onClick;
    // Records the number in place of the base class's reaction, so a tap that a lock held back
    // leaves no entry. The using line above keeps the base's other onClick overloads from being
    // hidden by this one.
    void onClick() override { _taps->push_back(getIconNum()); }

private:
    std::vector<int>* _taps = nullptr;
};

class HairList : public AutoMoveListView {
public:
    static HairList* create() { return engine::createAutoreleased<HairList>(); }
    void onRun() override {
        // Neither aligned nor scaled, so the numbers in list.csb are used as they stand and the
        // list lies where its layout says.
        setUINode(
            ReaderManager::getNodeFromStudio("list.csb", ALIGNTYPE::ALIGN_NONE, SCALETYPE::SCALE_NONE, 680, 1210));
        addChild(getUINode());
    }
    // The hairstyles of those numbers, top to bottom.
    void show(const std::vector<int>& numbers, std::vector<int>* taps) {
        std::vector<ListIconView*> icons;
        for (int number : numbers) {
            HairIcon* icon = HairIcon::create(number, taps);
            // create returns an autoreleased icon; this hold keeps it from going with the pool.
            icon->retain();
            icons.push_back(icon);
        }
        addIconView(&icons, AUTOMOVELIST_DIRECTION::AUTOMOVELIST_VERTICAL);
        setListVisible(true);
    }
    // Null when the list has no such number. tapIcon does not check for that, so it may only be
    // given numbers passed to launch.
    ListIconView* icon(int number) {
        for (ListIconView* icon : getIcons())
            if (icon->getIconNum() == number) return icon;
        return nullptr;
    }
};

// Needs a node with a parent. The point is the node's anchor, not necessarily the middle of its
// picture.
inline Vec2 worldPositionOf(const Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

// The notice bubbles on the overlay layer, by the text they show.
inline std::vector<std::string> notices() {
    // Children of the overlay without a notice text are passed over, so popups and the overlay
    // view do not count. Two bubbles with the same text give two entries.
    std::vector<std::string> texts;
    for (Node* child : UiLayer::getInstance()->getChildren())
        if (auto* text =
                dynamic_cast<engine::Text*>(GameHelper::getChildFromNodeByName(child, GameJieSuoManager::NOTICE_TEXT)))
            texts.push_back(text->getString());
    return texts;
}

// Returns the bubble's root, the direct child of the overlay layer, not the label inside it, so a
// test can follow the whole bubble. With equal texts the first one wins.
inline Node* notice(const std::string& text) {
    for (Node* child : UiLayer::getInstance()->getChildren())
        if (auto* label =
                dynamic_cast<engine::Text*>(GameHelper::getChildFromNodeByName(child, GameJieSuoManager::NOTICE_TEXT)))
            if (label->getString() == text) return child;
    return nullptr;
}

inline int stars() { return DataManager::getInstance()->getstar_count(); }
// The default of -1 tells a count that was never saved from a saved 0. stars() reads the running
// count instead, so the two can be compared.
inline int savedStars() { return engine::UserDefault::getInstance()->getIntegerForKey("star_count", -1); }

// The platform's answers, as its native callbacks bring them.
inline void videoLoaded() { ADRewardVideoView_onRewardVideoSuccess(); }
// Watched to the end and closed early arrive through two separate callbacks, and only this one
// reports a finished video.
inline void videoWatched() { ADRewardVideoView_onRewardVideoCloseComplete(); }
inline void videoClosedEarly() { ADRewardVideoView_onRewardVideoClose(); }

class LocksTest : public ::testing::Test {
protected:
    // Must stay above bed: members are built in order and destroyed in reverse, so the folder
    // exists before the bed takes its path and is removed only after the bed is gone.
    LocksContent content;
    testsupport::GameTestBed bed{{1080, 1920}, content.dir.path()};

    enum class Overlay { SHOWN, NONE };

    // The game launched in English on a screen with its overlay (unless told otherwise) and a
    // hairstyle list.
    HairList* launch(int starCount, const std::vector<int>& hairstyles, Overlay overlay = Overlay::SHOWN) {
        // Set before the launch, so that the game already gets this answer while it starts.
        bed.platform().setResult("getLanguage", {engine::CallStatus::Ok, "en-US"});
        AppDelegate app;
        app.initGLContextAttrs();
        app.applicationDidFinishLaunching();
        // Clears away what the launch put on the main layer, leaving room for the plain screen
        // built below.
        MainLayer::getInstance()->removeAllChildren();
        // A fixed seed makes the game's random choices the same on every run.
        GameRandom::seed(20240607);
        // Comes after the launch, so it replaces whatever count the start left behind.
        DataManager::getInstance()->setstar_count(starCount);
        ScreenManager::getInstance()->setCurScene(CURRENTSCENE::SCENE_HUAZHUANG);
        screen = BaseView::create();
        MainLayer::getInstance()->addUINode(screen);
        if (overlay == Overlay::SHOWN) {
            QIRAGAMEUIView* view = QIRAGAMEUIView::create();
            // The view gets the shared name so that it can be found on the layer by it; with
            // Overlay::NONE there is no such view.
            view->setName(QIRAGAMEUIView::NODE_NAME);
            UiLayer::getInstance()->addChild(view);
        }
        list = HairList::create();
        screen->addChild(list);
        // The list is on the screen before its icons are added. They write to the fixture's taps,
        // which lasts as long as the test.
        list->show(hairstyles, &taps);
        bed.advance(0.6f);
        // Drops the sounds of the launch and of the list appearing, so played() counts from the
        // moment launch returns.
        bed.audio().clear();
        return list;
    }
    void tapIcon(int number) { bed.tap(worldPositionOf(list->icon(number))); }
    size_t played(const std::string& sound) const { return bed.timesPlayed(sound); }
    // Unlike the sounds, platform calls are not cleared by launch, so calls made while starting
    // are counted too. Compare with an earlier count where that matters.
    size_t platformCalls(const std::string& method) { return bed.platform().callsTo(method).size(); }

    BaseView* screen = nullptr;
    HairList* list = nullptr;
    std::vector<int> taps;
};

} // namespace lockstest
