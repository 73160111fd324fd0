// A game launched on the content pack, in English, on a 1080 x 1920 screen, with helpers to
// open a party screen at once (as the screen manager builds it behind the curtain), to find
// its nodes and to tap them.
#pragma once

#include "support/GameTestBed.h"

#include "game/stage/MainLayer.h"
#include "game/app/ScreenManager.h"
#include "game/effects/GameHelper.h"
#include "game/state/DataManager.h"

#include "engine/scene/Node.h"
#include "game/state/GameRandom.h"

#include <cstdlib>
#include <string>

using namespace partysalon;

namespace partytest {

class PartyTest : public ::testing::Test {
protected:
    testsupport::GameTestBed bed{{1080, 1920}, PS_CONTENT_DIR};

    void SetUp() override {
        bed.platform().setResult("getLanguage", {engine::CallStatus::Ok, "en-US"});
        bed.launchToHome();
        GameRandom::seed(14);
    }

    template <typename View>
    View* open(CURRENTSCENE scene, int room) {
        DataManager::getInstance()->setLastRoomQIRAGAME(room);
        DataManager::getInstance()->setlast_message(room - 1);
        ScreenManager::getInstance()->changeScene(scene, false);
        bed.audio().clear();
        return dynamic_cast<View*>(MainLayer::getInstance()->getUINode());
    }

    static engine::Node* find(engine::Node* root, const std::string& name) {
        return root ? GameHelper::getChildFromNodeByName(root, name) : nullptr;
    }
    static engine::Node* findTagged(engine::Node* root, const std::string& name, int tag) {
        return root ? GameHelper::getChildFromNodeByNameAndTag(root, name, tag) : nullptr;
    }
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    void tapOn(const engine::Node* node) { bed.tap(centreOf(node)); }
    size_t played(const std::string& file) const { return bed.timesPlayed(file); }
    static CURRENTSCENE screen() { return ScreenManager::getInstance()->curScene(); }
};

} // namespace partytest
