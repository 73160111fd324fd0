// A slot waiting for its icon, against the demo service over real HTTP: one retry per slot
// however often its grid is refilled, a retry that never outlives the app it was for, and one
// line per kind of failure however often it is tried.
#include "ServiceTestBed.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "game/services/KQAppBaseView.h"
#include "game/services/KQAppDiTuView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace partysalon;

using engine::Node;

namespace {

using testsupport::sampleApp;

size_t actionsIn(Node* node) {
    size_t count = engine::Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(node);
    for (Node* child : node->getChildren()) count += actionsIn(child);
    return count;
}

bool iconRetryOn(Node* slot) {
    return engine::Director::getInstance()->getScheduler()->isScheduled(KQAppBaseView::ICON_RETRY, slot);
}

class IconRetries : public testsupport::ServiceTest {
protected:
    ~IconRetries() override {
        engine::setDiagnosticSink(nullptr);
        engine::setDiagnosticsEnabled(false);
    }

    void catalogue(std::vector<service::SampleApp> apps) {
        startService(std::move(apps));
        this->apps()->onLoadAppHttp();
        ASSERT_TRUE(catalogueAnswered());
    }
    // A grid of `slots` slots on a view on the scene.
    Node* grid(int slots) {
        view = KQAppBaseView::create();
        bed.scene()->addChild(view);
        Node* container = Node::create();
        view->addChild(container);
        for (int i = 0; i < slots; ++i) {
            Node* slot = Node::create();
            engine::Text* name = engine::Text::create("", "", 12);
            name->setName("name");
            slot->addChild(name);
            engine::Sprite* icon = engine::Sprite::create();
            icon->setName("icon");
            slot->addChild(icon);
            container->addChild(slot);
        }
        return container;
    }

    KQAppBaseView* view = nullptr;
};

// Refilled every five seconds while its icon, or the whole catalogue, cannot come, the badge
// still has one retry on its slot (or its grid), and the work it leaves running does not grow
// with the time spent on the map.
TEST_F(IconRetries, TheMapBadgeKeepsOneRetryHoweverLongTheServiceFails) {
    engine::setDiagnosticsEnabled(false);
    for (const bool catalogueComes : {true, false}) {
        SCOPED_TRACE(catalogueComes ? "icons missing" : "no catalogue");
        restartFresh();
        startService({sampleApp("A1", "", "missing1.png"), sampleApp("A2", "", "missing2.png")},
                     catalogueComes ? service::FailMode::NONE : service::FailMode::STATUS_500);
        apps()->onLoadAppHttp();
        ASSERT_TRUE(catalogueAnswered());
        KQAppDiTuView* badge = KQAppDiTuView::create();
        bed.scene()->addChild(badge);
        Node* grid = badge->getUINode()->getChildByName("app");
        Node* slot = grid->getChildren().at(0);
        Node* waiting = catalogueComes ? slot : grid;
        const char* retry = catalogueComes ? KQAppBaseView::ICON_RETRY : KQAppBaseView::FILL_RETRY;
        const auto scheduled = [waiting, retry] {
            return engine::Director::getInstance()->getScheduler()->isScheduled(retry, waiting);
        };
        bed.advance(1);
        const size_t running = actionsIn(badge);
        for (int refill = 0; refill < 12; ++refill) {
            bed.advance(KQAppDiTuView::REFILL_SECONDS);
            EXPECT_EQ(actionsIn(badge), running) << "after " << refill + 1 << " refills";
            EXPECT_TRUE(scheduled());
        }
        badge->removeFromParent();
        EXPECT_FALSE(scheduled()) << "gone with the badge";
    }
}

// The slot showed app 1, waiting for its icon, and now shows app 2 with the icon it already had:
// app 1's icon, arriving late, stays off it.
TEST_F(IconRetries, ARefilledSlotNeverShowsThePreviousAppsIcon) {
    catalogue({sampleApp("A1", "", "app01.png"), sampleApp("A2", "", "app02.png")});
    apps()->onDownAppHttp(2);
    ASSERT_TRUE(framesUntil([this] { return !apps()->isDownloading(); }));
    Node* container = grid(1);
    Node* slot = container->getChildren().at(0);
    auto* icon = dynamic_cast<engine::Sprite*>(slot->getChildByName("icon"));
    view->addApp(container, false, 0);
    ASSERT_TRUE(apps()->isDownloading()) << "app 1's icon on its way";
    view->addApp(container, false, 1);
    ASSERT_EQ(slot->getTag(), 2);
    ASSERT_TRUE(icon->isVisible());
    const engine::Texture2D* appTwosIcon = icon->getTexture();
    ASSERT_TRUE(framesUntil([this] { return bool(apps()->getApp(1).icon); }));
    bed.advance(1);
    EXPECT_EQ(icon->getTexture(), appTwosIcon);
}

// However often each is tried, a kind of failure is one line; a slot whose icon can never come
// stops asking.
TEST_F(IconRetries, EachKindOfFailureIsNamedOnceAndAHopelessSlotStopsAsking) {
    std::vector<std::string> lines;
    engine::setDiagnosticsEnabled(true);
    engine::setDiagnosticSink([&lines](const std::string& line) { lines.push_back(line); });
    catalogue({sampleApp("A1", "", "missing1.png"), sampleApp("A2", "", "missing2.png"),
               sampleApp("A3", "", "ftp://127.0.0.1/icon.png"), sampleApp("A4", "", "plain_600x600.png")});
    Node* container = grid(4);
    view->addApp(container, false, 0);
    // Each second's download has its answer before time goes on.
    for (int second = 0; second < 150; ++second) {
        bed.advance(1);
        ASSERT_TRUE(framesUntil([this] { return !apps()->isDownloading(); }));
    }
    EXPECT_GE(requestsTo("/icons/missing1.png") + requestsTo("/icons/missing2.png"), 4u) << "tried again and again";
    const auto linesWith = [&lines](const std::string& text) {
        size_t count = 0;
        for (const std::string& line : lines) count += line.find(text) != std::string::npos;
        return count;
    };
    EXPECT_EQ(linesWith("not fetched (status 404)"), 1u);
    EXPECT_EQ(linesWith("no icon address"), 1u);
    EXPECT_EQ(linesWith("600 x 600"), 1u);
    EXPECT_EQ(linesWith("HTTP request to"), 2u) << "once for each address that fails";
    EXPECT_EQ(requestsTo("/icons/plain_600x600.png"), 1u) << "a refused picture is not asked for again";
    for (Node* slot : container->getChildren()) EXPECT_EQ(iconRetryOn(slot), slot->getTag() <= 2) << slot->getTag();
}

} // namespace
