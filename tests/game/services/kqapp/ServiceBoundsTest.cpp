// Nothing the service sends may hold up a frame, tried against the demo service's oversized
// answers over real HTTP: no more entries kept than the request asks for, names cut to whole
// characters, and icons too large for a slot refused from their header.
#include "ServiceTestBed.h"

#include "engine/base/Log.h"
#include "game/services/KQAppManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace partysalon;

namespace {

using service::FailMode;
using testsupport::sampleApp;

class ServiceBounds : public testsupport::ServiceTest {
protected:
    ~ServiceBounds() override {
        engine::setDiagnosticSink(nullptr);
        engine::setDiagnosticsEnabled(false);
    }
    void answered(std::vector<service::SampleApp> catalogue, FailMode mode = FailMode::NONE) {
        startService(std::move(catalogue), mode);
        apps()->onLoadAppHttp();
        ASSERT_TRUE(catalogueAnswered());
    }
};

TEST_F(ServiceBounds, OfTwentyThousandEntriesTheThousandAskedForAreKept) {
    answered({}, FailMode::MANY_APPS);
    ASSERT_EQ(apps()->getApps().size(), size_t(KQAppManager::MOST_APPS));
    EXPECT_EQ(apps()->getApps().front().app_name, "App 1");
    EXPECT_EQ(apps()->getApps().back().id, 1000);
    EXPECT_EQ(apps()->getApps().back().app_name, "App 1000");
    EXPECT_EQ(demo->bodiesOf(KQAppManager::LOAD_PATH).back(), "id=10&country=en-US&limit=1000");
}

TEST_F(ServiceBounds, ANameIsCutToSixtyFourWholeCharacters) {
    const std::string a63(63, 'a');
    const std::string cake = "\xf0\x9f\x8e\x82"; // four bytes
    std::string cakes70, cakes64;
    for (int i = 0; i < 70; ++i) cakes70 += cake;
    for (int i = 0; i < 64; ++i) cakes64 += cake;
    const struct {
        const char* what;
        std::string sent;
        std::string kept;
    } cases[] = {
        {"short", "Cake Castle", "Cake Castle"},
        {"sixty-four letters", a63 + "b", a63 + "b"},
        {"sixty-five letters", a63 + "bc", a63 + "b"},
        {"a two-byte letter sixty-fourth", a63 + "\xc3\xa9xyz", a63 + "\xc3\xa9"},
        {"seventy four-byte letters", cakes70, cakes64},
        {"a stray byte counts as one", "\xff" + a63 + "bc", "\xff" + a63},
    };
    std::vector<service::SampleApp> catalogue;
    for (const auto& c : cases)
        catalogue.push_back(sampleApp(c.sent, "org.demo.case" + std::to_string(catalogue.size())));
    answered(catalogue);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(apps()->getApp(int(i) + 1).app_name, cases[i].kept) << cases[i].what;
}

// The name that froze the game: a megabyte of it.
TEST_F(ServiceBounds, AMegabyteNameIsCutLikeAnyOther) {
    answered(service::sampleCatalogue("org.partysalon.game"), FailMode::HUGE_NAME);
    const std::string phrase = "Prinzessin \xc3\x9c"
                               "berall "; // nineteen characters
    EXPECT_EQ(apps()->getApp(1).app_name, phrase + phrase + phrase + "Prinzes");
    EXPECT_EQ(apps()->getApp(2).app_name, "Pony Stables");
}

// Refused from the header: the size it names is known before any pixel is decoded.
TEST_F(ServiceBounds, AnIconLargerThanFiveHundredAndTwelvePixelsEitherWayIsRefusedFromItsHeader) {
    std::vector<std::string> lines;
    engine::setDiagnosticsEnabled(true);
    engine::setDiagnosticSink([&lines](const std::string& line) { lines.push_back(line); });
    const struct {
        int width, height;
        bool kept;
    } cases[] = {{512, 512, true}, {513, 512, false}, {512, 513, false}, {64, 4096, false}};
    for (const auto& c : cases) {
        const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
        SCOPED_TRACE(size);
        restartFresh();
        lines.clear();
        const std::string file = "plain_" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
        answered({sampleApp("A1", "", file)});
        apps()->onDownAppHttp(1);
        ASSERT_TRUE(framesUntil([this] { return !apps()->isDownloading(); }));
        ASSERT_EQ(bool(apps()->getApp(1).icon), c.kept);
        if (c.kept) {
            EXPECT_EQ(apps()->getApp(1).icon->getWidth(), c.width);
            continue;
        }
        EXPECT_FALSE(apps()->isIconFetchable(1)) << "not asked for again";
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(size + " pixels"), std::string::npos) << lines[0];
    }
}

// Every app of that catalogue shares the one huge picture: refused once, for all of them.
TEST_F(ServiceBounds, TheServicesHugeIconIsFetchedOnceAndRefusedForEveryApp) {
    engine::setDiagnosticsEnabled(false);
    answered(testsupport::sampleApps(3), FailMode::HUGE_ICON);
    for (int id = 1; id <= 3; ++id) {
        apps()->onDownAppHttp(id);
        ASSERT_TRUE(framesUntil([this] { return !apps()->isDownloading(); }));
        EXPECT_FALSE(apps()->getApp(id).icon) << id;
        EXPECT_FALSE(apps()->isIconFetchable(id)) << id;
    }
    EXPECT_EQ(requestsTo("/icons/plain_4096x4096.png"), 1u);
}

} // namespace
