// A launched game on a 1080 x 1920 screen whose resource folder holds the overlay's layouts
// (tests/data/game/overlay/), small one-colour pictures for every sprite they show, the sounds
// they play and English and Chinese texts that echo their ids. A test opens the overlay on the
// screen it needs, over a plain screen view that counts the touches reaching it.
#pragma once

#include "support/Files.h"
#include "support/GameTestBed.h"
#include "support/RecordingBackend.h"
#include "support/TempDir.h"

#include "game/stage/EffectLayer.h"
#include "game/stage/MainLayer.h"
#include "game/app/ScreenManager.h"
#include "game/stage/UiLayer.h"
#include "game/effects/GameHelper.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/services/LanguageManager.h"
#include "game/state/DataManager.h"

#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/store/UserDefault.h"
#include "game/state/GameRandom.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace partysalon;

namespace overlaytest {

using testsupport::writeFile;

using testsupport::writePicture;

// Every text reads as its language's prefix and its id, so a test sees which id was shown.
inline std::string echoTexts(const std::string& prefix) {
    std::vector<std::string> ids = {"0_0", "7_1_1", "7_1_2", "7_2_1", "7_2_2"};
    for (int party = 1; party <= 4; ++party)
        for (int type = 1; type <= 2; ++type) {
            ids.push_back("0_" + std::to_string(party) + "_" + std::to_string(type));
            ids.push_back("0_5_" + std::to_string(party) + "_" + std::to_string(type));
        }
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
    for (const std::string& id : ids)
        xml += "<dict><key>id</key><string>" + id + "</string><key>info</key><string>" + prefix + id +
            "</string></dict>\n";
    return xml + "</array>\n</plist>\n";
}

struct OverlayContent {
    testsupport::TempDir dir;

    OverlayContent() {
        std::filesystem::copy(testsupport::testDataDir() + "game/overlay", dir.path(),
                              std::filesystem::copy_options::recursive);
        const struct {
            const char* file;
            int width, height;
        } pictures[] = {
            {"w_ui/star.png", 40, 40},
            {"w_ui/jdt.png", 160, 30},
            {"w_ui/jiangbei.png", 40, 40},
            {"w_ui/shouji.png", 80, 120},
            {"w_ui/had_xinxi.png", 20, 20},
            {"w_ditu/w_texie_2.png", 200, 80},
            {"w_ditu/w_texie_2_ZH.png", 200, 80},
            {"w_huanzhuangguan/w_ui/zzjy.png", 100, 40},
            {"w_huanzhuangguan/w_ui/zzjy_y.png", 100, 40},
            {"w_huanzhuangguan/w_ui/shili.png", 100, 40},
            {"w_huanzhuangguan/w_ui/shili_y.png", 100, 40},
        };
        for (const auto& picture : pictures) writePicture(dir.file(picture.file), picture.width, picture.height);
        for (int tier = 1; tier <= 4; ++tier) {
            writePicture(dir.file("w_huanzhuangguan/add/" + std::to_string(tier) + ".png"), 45, 45);
            writePicture(dir.file("w_ditu/w_cjhz_" + std::to_string(tier) + ".png"), 20, 20);
            writePicture(dir.file("w_ditu/w_cjzt_" + std::to_string(tier) + ".png"), 20, 20);
            writePicture(dir.file("w_ditu/w_cjjb_" + std::to_string(2 * tier - 1) + ".png"), 20, 20);
            writePicture(dir.file("w_ditu/w_cjjb_" + std::to_string(2 * tier) + ".png"), 20, 20);
        }
        for (const char* sound :
             {"bg.mp3", "doudou.mp3", "click_btn.mp3", "tanchukuang.mp3", "tanjinkuang.mp3", "renrenhappy.mp3",
              "lingling.mp3", "Lumavale/xiaohaoxingxing.mp3", "Lumavale/laidian.mp3", "Lumavale/yanhua.mp3"})
            writeFile(dir.file(std::string("sound/") + sound), "ID3");
        writeFile(dir.file(LanguageManager::getLanguageFile(LANGUAGE_TYPE::LANGUAGE_ENGLISH)), echoTexts("en:"));
        writeFile(dir.file(LanguageManager::getLanguageFile(LANGUAGE_TYPE::LANGUAGE_CHINESE)), echoTexts("zh:"));
    }
};

// The screen view under the overlay; it claims whatever reaches it.
class ScreenStub : public BaseView {
public:
    static ScreenStub* create() { return engine::createAutoreleased<ScreenStub>(); }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

// The centre of a node's box on the screen.
inline engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    return node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
}

inline engine::Vec2 worldPositionOf(const engine::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

inline engine::Node* find(engine::Node* root, const std::string& name) {
    return GameHelper::getChildFromNodeByName(root, name);
}

// The children of `parent` of one class, in order.
template <typename T>
std::vector<T*> childrenOf(const engine::Node* parent) {
    std::vector<T*> found;
    for (engine::Node* child : parent->getChildren())
        if (auto* view = dynamic_cast<T*>(child)) found.push_back(view);
    return found;
}

class OverlayTest : public ::testing::Test {
protected:
    OverlayContent content;
    testsupport::GameTestBed bed{{1080, 1920}, content.dir.path()};

    OverlayTest() { setDeviceLanguage("en-US"); }

    void setDeviceLanguage(const std::string& code) {
        bed.platform().setResult("getLanguage", {engine::CallStatus::Ok, code});
    }

    // The game launched; the logo is taken away at once so that no screen change follows.
    void launchWithoutScreen() {
        bed.launch();
        MainLayer::getInstance()->removeAllChildren();
        GameRandom::seed(20240607);
    }

    // A screen with its overlay, as the screen manager leaves it, on a launched game.
    QIRAGAMEUIView* openOverlay(CURRENTSCENE scene, int stars) {
        launchWithoutScreen();
        DataManager::getInstance()->setstar_count(stars);
        ScreenManager::getInstance()->setCurScene(scene);
        screen = ScreenStub::create();
        MainLayer::getInstance()->addUINode(screen);
        overlay = QIRAGAMEUIView::create();
        overlay->setName(QIRAGAMEUIView::NODE_NAME);
        UiLayer::getInstance()->addChild(overlay);
        bed.audio().clear();
        return overlay;
    }

    engine::Node* part(const std::string& name) const { return find(overlay->getUINode(), name); }

    // The sounds started, as names under the resource folder's "sound/".
    std::vector<std::string> effectsPlayed() {
        std::vector<std::string> names;
        const std::string soundFolder = content.dir.path() + "sound/";
        for (const engine::AudioCall& call : bed.audio().calls())
            if (call.kind == engine::AudioCall::Kind::PlayEffect)
                names.push_back(call.path.rfind(soundFolder, 0) == 0 ? call.path.substr(soundFolder.size())
                                                                     : call.path);
        return names;
    }
    int timesPlayed(const std::string& sound) {
        int times = 0;
        for (const std::string& name : effectsPlayed()) times += name == sound;
        return times;
    }

    static int savedStars() { return engine::UserDefault::getInstance()->getIntegerForKey("star_count", -1); }

    ScreenStub* screen = nullptr;
    QIRAGAMEUIView* overlay = nullptr;
};

} // namespace overlaytest
