// The salon levels on the content pack, on a 1080 x 1920 phone: the game launched to its home
// screen in English, then the makeup or the dress-up screen built at once. Fingers work the
// trays and the lists as a child would: taps on tray buttons and list icons, tools pulled out
// of the tray and brushed across the face.
#pragma once

#include "support/GameTestBed.h"

#include "game/app/ButtonLayer.h"
#include "game/stage/MainLayer.h"
#include "game/app/ScreenManager.h"
#include "game/effects/GameHelper.h"
#include "game/levels/salon/QIRAGAMEHuaZhuangListView.h"
#include "game/levels/salon/QIRAGAMEHuaZhuangToolView.h"
#include "game/levels/salon/QIRAGAMEHuaZhuangView.h"
#include "game/levels/salon/QIRAGAMEZhuangBanListView.h"
#include "game/levels/salon/QIRAGAMEZhuangBanToolView.h"
#include "game/levels/salon/QIRAGAMEZhuangBanView.h"
#include "game/services/SDKManager.h"
#include "game/state/DataManager.h"
#include "game/toolkit/ListIconView.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/state/GameRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace partysalon;

namespace salontest {

using engine::Node;
using engine::Vec2;

inline Vec2 worldOf(const Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
inline Node* find(Node* root, const std::string& name) { return GameHelper::getChildFromNodeByName(root, name); }
inline int stars() { return DataManager::getInstance()->getstar_count(); }

class SalonTest : public ::testing::Test {
protected:
    static constexpr float MARGIN = 80;
    static constexpr float SWIPE = 150;

    testsupport::GameTestBed bed;

    explicit SalonTest(engine::Size screen = {1080, 1920}) : bed{screen, PS_CONTENT_DIR} {}

    void SetUp() override {
        bed.platform().setResult("getLanguage", {engine::CallStatus::Ok, "en-US"});
        bed.launchToHome();
        GameRandom::seed(20240607);
    }

    // The desktop's banner, 50 points of every 360 across, loaded: the screens entered from now
    // on stand one banner higher while the button bar stays.
    void loadBanner() {
        const int height = int(engine::Director::getInstance()->getWinSize().width * 50 / 360);
        bed.platform().setResult("getBannerHeight", {engine::CallStatus::Ok, std::to_string(height)});
        ADBannerView_onBannerSuccess();
    }

    // The screen built at once, its tray in and its pages scrolled to the first.
    template <typename Level>
    Level* enter(CURRENTSCENE scene) {
        ScreenManager::getInstance()->changeScene(scene, false);
        bed.advance(3.5f);
        return dynamic_cast<Level*>(MainLayer::getInstance()->getUINode());
    }

    // Brings the icon into the list's window with a swipe when it has drifted out, then taps it.
    void tapIcon(AutoMoveListView* list, int number) {
        ListIconView* icon = nullptr;
        for (ListIconView* candidate : list->getIcons())
            if (candidate->getIconNum() == number) icon = candidate;
        ASSERT_NE(icon, nullptr) << "icon " << number;
        Node* region = find(list->getUINode(), AutoMoveListView::REGION_NAME);
        const float height = region->getContentSize().height;
        const Vec2 middle = region->convertToWorldSpace(Vec2(region->getContentSize().width / 2, height / 2));
        for (int swipe = 0; swipe < 40; ++swipe) {
            const float y = region->convertToNodeSpace(worldOf(icon)).y;
            if (y > MARGIN && y < height - MARGIN) break;
            bed.drag(middle, middle + Vec2(0, y < MARGIN ? SWIPE : -SWIPE), 0.3f);
        }
        bed.tap(worldOf(icon));
        bed.frame();
    }

    void tapNode(Node* node) {
        ASSERT_NE(node, nullptr);
        bed.tap(worldOf(node));
        bed.frame();
    }
};

} // namespace salontest
