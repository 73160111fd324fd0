// The overlay's part of the runner's state: the phone's pending invitation and the achievements
// waiting for their popup, null on the screens that have no overlay.
#include "desktop/StateReport.h"

#include "LaunchedGame.h"

#include "game/app/ScreenManager.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/state/DataManager.h"

#include <gtest/gtest.h>
#include "engine/base/RapidJson.h"

using namespace partysalon;

namespace {

using OverlayState = desktoptest::ScriptedGameTest;

TEST_F(OverlayState, ShowsThePendingInvitationAndTheAchievementQueueOfTheOverlay) {
    rapidjson::Document state;
    state.Parse(desktop::stateJson(nullptr).c_str());
    EXPECT_TRUE(state["invited_party"].IsNull()) << "no overlay on the logo";
    EXPECT_TRUE(state["achievement_queue"].IsNull());

    DataManager::getInstance()->set_gk2_win_count(3);
    DataManager::getInstance()->set_gk4_win_count(3);
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_ZHUANGBAN, false);
    ASSERT_NE(QIRAGAMEUIView::getUIView(), nullptr);
    QIRAGAMEUIView::getUIView()->check_jiangbei();
    EXPECT_TRUE(desktop::checkField(desktop::stateJson(nullptr), "invited_party", "0").held);
    const desktop::FieldCheck queue =
        desktop::checkField(desktop::stateJson(nullptr), "achievement_queue", "[[2, 1], [2, 3]]");
    EXPECT_TRUE(queue.held) << queue.actual;
}

} // namespace
