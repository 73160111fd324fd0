// The game's side of the maker's service against the demo service over real HTTP on 127.0.0.1:
// the game's test bed with the platform's language and country, a demo service started with a
// catalogue and a failure mode, and frames stepped until the answers have come back.
#pragma once

#include "engine/network/HttpClient.h"
#include "engine/scene/Node.h"
#include "game/services/KQADManager.h"
#include "game/services/KQAppManager.h"
#include "service/DemoService.h"
#include "support/GameTestBed.h"
#include "support/ParentalGateOff.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace partysalon;

namespace testsupport {

inline std::string demoIconFolder() { return PS_CONTENT_DIR "kqad/demo_icons"; }

inline service::SampleApp sampleApp(const std::string& name, const std::string& package = "",
                                    const std::string& icon = "app01.png") {
    return {name, "market://details?id=" + (package.empty() ? "org.demo." + name : package),
            package.empty() ? "org.demo." + name : package, icon};
}

// `count` apps named "A1", "A2", ….
inline std::vector<service::SampleApp> sampleApps(int count) {
    std::vector<service::SampleApp> apps;
    for (int i = 1; i <= count; ++i) apps.push_back(sampleApp("A" + std::to_string(i)));
    return apps;
}

// Where a finger taps a node: the middle of its box, on the screen.
inline engine::Vec2 centreOf(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

class ServiceTest : public ::testing::Test {
protected:
    ServiceTest() {
        KQADManager::destroyInstance();
        KQAppManager::destroyInstance();
        bed.platform().setResult("getLanguage", {engine::CallStatus::Ok, "en"});
        bed.platform().setResult("getCountry", {engine::CallStatus::Ok, "US"});
    }
    ~ServiceTest() override {
        KQAppManager::destroyInstance();
        KQADManager::destroyInstance();
        engine::HttpClient::getInstance()->shutdown();
        if (demo) demo->stop();
    }

    void startService(std::vector<service::SampleApp> apps, service::FailMode mode = service::FailMode::NONE) {
        demo = std::make_unique<service::DemoService>(std::move(apps), demoIconFolder(), mode);
        ASSERT_GT(demo->start(0), 0);
        KQADManager::getInstance()->setSettings(demo->host(), "partysalon", "org.partysalon.game");
    }

    KQAppManager* apps() { return KQAppManager::getInstance(); }
    // The demo service with `count` sample apps, and their catalogue answered.
    void catalogueOf(int count) {
        startService(sampleApps(count));
        apps()->onLoadAppHttp();
        ASSERT_TRUE(catalogueAnswered());
    }
    // Another catalogue in the same test: the client lets go of its connections first, so the
    // service stops at once.
    void restartFresh() {
        KQAppManager::destroyInstance();
        engine::HttpClient::getInstance()->shutdown();
        if (demo) demo->stop();
    }

    // Frames of 1/60 s until done() holds; the real-time bound only keeps a broken client from
    // hanging the suite.
    bool framesUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp) {
            bed.frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    bool catalogueAnswered() {
        return framesUntil([this] { return apps()->isLoadAnswered(); });
    }
    size_t requestsTo(const std::string& path) const { return demo->bodiesOf(path).size(); }
    // The server writes a request down before it answers, so a request sent shows up there.
    bool serverHeard(const std::string& path, size_t count) {
        return framesUntil([&] { return requestsTo(path) >= count; });
    }

    GameTestBed bed{{1080, 1920}, PS_CONTENT_DIR};
    std::unique_ptr<service::DemoService> demo;
    // The ways out call the platform as they do once a grown-up is through; the gate has tests
    // of its own.
    ParentalGateOff gateOff;
};

} // namespace testsupport
