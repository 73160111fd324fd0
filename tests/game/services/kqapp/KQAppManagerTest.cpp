// The catalogue, its icons, the links and the reports, against the demo service over real HTTP:
// what the answer gives, one request of each kind in flight, the back-off after every way the
// service can fail, and the locale and country tables the requests carry.
#include "ServiceTestBed.h"

#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "game/services/KQADManager.h"
#include "game/services/KQAppManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace partysalon;

namespace {

using service::FailMode;
using testsupport::sampleApp;
using testsupport::sampleApps;
using testsupport::ServiceTest;

// Drives the app manager through real requests while the test bed moves time on. A test starts the
// service with chosen entries or a failure mode, asks with onLoadAppHttp, waits in
// catalogueAnswered, then checks both the manager's list and what the service heard.
// isLoadAnswered and isDownloading tell whether a request is out, so a call that is held back
// shows as no change in them. The table tests need no service: they set the platform's answer and
// read the locale made from it. FRAME is the margin for stopping just short of a back-off's end or
// just past it.
constexpr float FRAME = 1.0f / 60;

std::vector<int> idsOf(const std::vector<KQAPP_TYPE>& apps) {
    std::vector<int> ids;
    ids.reserve(apps.size());
    for (const KQAPP_TYPE& app : apps) ids.push_back(app.id);
    return ids;
}

using Catalogue = ServiceTest;

TEST_F(Catalogue, SkipsTheGamesOwnPackageAndKeepsTheOthersNumbers) {
    std::vector<service::SampleApp> five = sampleApps(5);
    // The third entry becomes the game itself. It is dropped from the list, but the numbers follow
    // the place in the service's answer, so A4 is still app 4 and not 3.
    five[2].package = "org.partysalon.game";
    startService(five);
    apps()->onLoadAppHttp();
    ASSERT_TRUE(catalogueAnswered());

    EXPECT_EQ(idsOf(apps()->getApps()), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(apps()->getApp(4).app_name, "A4");
    EXPECT_EQ(apps()->getApp(4).app_bag, "org.demo.A4");
    EXPECT_EQ(apps()->getApp(4).app_url, "market://details?id=org.demo.A4");
    EXPECT_EQ(apps()->getApp(4).app_image, demo->host() + "/icons/app01.png");
    // Numbers start at 1, so an id of 0 can stand for "not found".
    EXPECT_EQ(apps()->getApp(3).id, 0) << "no entry: an empty one";
    EXPECT_EQ(demo->bodiesOf(KQAppManager::LOAD_PATH), (std::vector<std::string>{"id=10&country=en-US&limit=1000"}));
}

TEST_F(Catalogue, OneRequestIsInFlightAtATime) {
    startService(sampleApps(3));
    // The second and third calls come while the first request is out. They are dropped, not
    // queued: a second after the answer the service has still heard only one.
    for (int i = 0; i < 3; ++i) apps()->onLoadAppHttp();
    EXPECT_FALSE(apps()->isLoadAnswered());
    ASSERT_TRUE(catalogueAnswered());
    bed.advance(1);
    EXPECT_EQ(requestsTo(KQAppManager::LOAD_PATH), 1u);
}

// Every way the service can fail leaves the list empty, and the next request waits the back-off
// however often the grids ask. Frames keep running while an answer is awaited.
TEST_F(Catalogue, EveryFailureLeavesTheListEmptyAndBacksOff) {
    engine::setDiagnosticsEnabled(false);
    for (FailMode mode : {FailMode::DOWN, FailMode::REFUSED, FailMode::STATUS_500, FailMode::MALFORMED_JSON,
                          FailMode::WRONG_TYPES, FailMode::HUGE_BODY, FailMode::SLOW_DRIP, FailMode::REDIRECT_LOOP}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // A new manager for each mode, so the back-off earned by the last one is not carried over
        // and each starts from one second.
        KQAppManager::destroyInstance();
        if (demo) demo->stop();
        // Half a second keeps the modes that stall or drip from holding up the test for the full
        // read timeout.
        engine::HttpClient::getInstance()->setTimeoutForRead(std::chrono::milliseconds(500));
        startService(sampleApps(4), mode);

        apps()->onLoadAppHttp();
        ASSERT_TRUE(catalogueAnswered());
        EXPECT_TRUE(apps()->getApps().empty());

        apps()->onLoadAppHttp();
        // The last answer still counts as the latest, which shows that the call above sent
        // nothing.
        EXPECT_TRUE(apps()->isLoadAnswered()) << "sent again at once";
        // 58 frames, about 0.97 s, is still inside the one-second wait; the three frames below
        // bring it to 61, about 1.02 s, just past it.
        bed.advance(1 - 2 * FRAME);
        apps()->onLoadAppHttp();
        EXPECT_TRUE(apps()->isLoadAnswered()) << "sent again before a second";
        bed.advance(3 * FRAME);
        apps()->onLoadAppHttp();
        EXPECT_FALSE(apps()->isLoadAnswered()) << "not sent again after a second";
        // Lets the second request finish, so none is in flight when the next pass destroys the
        // manager.
        ASSERT_TRUE(catalogueAnswered());
    }
    // The client is shared, so the short timeout must not stay for whatever uses it next.
    engine::HttpClient::getInstance()->setTimeoutForRead(std::chrono::milliseconds(30000));
}

TEST_F(Catalogue, BackOffDoublesFromOneSecondToAMinuteAndASuccessEndsIt) {
    engine::setDiagnosticsEnabled(false);
    startService(sampleApps(4), FailMode::STATUS_500);
    apps()->onLoadAppHttp();
    // The wait after each failure in a row: the seventh would be 64 s but is held at 60, and the
    // eighth shows that it stays there. Each pass ends with a new request out, whose failure
    // starts the next wait.
    for (float delay : {1, 2, 4, 8, 16, 32, 60, 60}) {
        SCOPED_TRACE(delay);
        ASSERT_TRUE(catalogueAnswered());
        bed.advance(delay - 2 * FRAME);
        apps()->onLoadAppHttp();
        EXPECT_TRUE(apps()->isLoadAnswered()) << "sent before the back-off ran out";
        bed.advance(3 * FRAME);
        apps()->onLoadAppHttp();
        EXPECT_FALSE(apps()->isLoadAnswered());
    }
    ASSERT_TRUE(catalogueAnswered());

    demo->stop();
    startService(sampleApps(4));
    // The ninth failure left a wait of 60 s, so 61 gets past it.
    bed.advance(61);
    apps()->onLoadAppHttp();
    ASSERT_TRUE(catalogueAnswered());
    ASSERT_EQ(apps()->getApps().size(), 4u);
    apps()->changeLanguage(false);
    // No time has passed since the success, so even a leftover wait of one second would hold this
    // request back.
    apps()->onLoadAppHttp();
    EXPECT_FALSE(apps()->isLoadAnswered()) << "a success leaves no back-off";
    ASSERT_TRUE(catalogueAnswered());
}

TEST_F(Catalogue, LanguageChangeEmptiesTheListAndDropsTheAnswerInFlight) {
    startService(sampleApps(4));
    apps()->onLoadAppHttp();
    ASSERT_TRUE(catalogueAnswered());
    ASSERT_EQ(apps()->getApps().size(), 4u);

    // This request goes out for en-US, and the language changes before its answer is read.
    apps()->onLoadAppHttp();
    apps()->changeLanguage(true);
    EXPECT_TRUE(apps()->getApps().empty());
    ASSERT_TRUE(catalogueAnswered());
    // The answer did arrive, but it belongs to the old locale; kept, it would fill the list with
    // entries for the wrong language.
    EXPECT_TRUE(apps()->getApps().empty()) << "the answer in the old language";
    EXPECT_EQ(apps()->getCountry(), "zh-CN");

    apps()->onLoadAppHttp();
    ASSERT_TRUE(catalogueAnswered());
    EXPECT_EQ(apps()->getApps().size(), 4u);
    // The last body heard is the request made after the change, so it carries the new country.
    EXPECT_EQ(demo->bodiesOf(KQAppManager::LOAD_PATH).back(), "id=10&country=zh-CN&limit=1000");
    apps()->changeLanguage(false);
    EXPECT_EQ(apps()->getCountry(), "en-US");
}

using Icons = ServiceTest;

TEST_F(Icons, ArriveOneAtATimeAsPictures) {
    startService({sampleApp("A1", "", "app01.png"), sampleApp("A2", "", "app02.png")});
    apps()->onLoadAppHttp();
    ASSERT_TRUE(catalogueAnswered());

    apps()->onDownAppHttp(1);
    // Dropped while app 1's icon is on its way, not queued: the service never hears of app02.png
    // until it is asked for again below.
    apps()->onDownAppHttp(2);
    EXPECT_TRUE(apps()->isDownloading());
    ASSERT_TRUE(framesUntil([this] { return !apps()->isDownloading(); }));
    EXPECT_EQ(requestsTo("/icons/app01.png"), 1u);
    EXPECT_EQ(requestsTo("/icons/app02.png"), 0u);
    ASSERT_TRUE(apps()->getApp(1).icon);
    // A width shows that the bytes were decoded into a picture, not merely received.
    EXPECT_EQ(apps()->getApp(1).icon->getWidth(), 128);
    EXPECT_FALSE(apps()->getApp(2).icon);

    apps()->onDownAppHttp(2);
    ASSERT_TRUE(framesUntil([this] { return !apps()->isDownloading(); }));
    EXPECT_TRUE(apps()->getApp(2).icon);
}

// A service that does not answer holds up every icon for the back-off; a picture missing from a
// service that answers holds up only itself, so broken icons never keep the others from coming.
TEST_F(Icons, AFailedDownloadBacksOffAndIsTriedAgain) {
    engine::setDiagnosticsEnabled(false);
    // Nothing listens at the first address, so that download ends with no HTTP answer at all; the
    // second gets an answer, only without a picture.
    for (const auto& [icon, holdsUpOthers] : std::vector<std::pair<std::string, bool>>{
             {"http://127.0.0.1:1/nobody-listens.png", true}, {"missing.png", false}}) {
        SCOPED_TRACE(icon);
        // Clears the back-off and icons of the previous case.
        restartFresh();
        startService({sampleApp("A1", "", icon), sampleApp("A2", "", "app02.png")});
        apps()->onLoadAppHttp();
        ASSERT_TRUE(catalogueAnswered());

        apps()->onDownAppHttp(1);
        ASSERT_TRUE(framesUntil([this] { return !apps()->isDownloading(); }));
        EXPECT_FALSE(apps()->getApp(1).icon);
        apps()->onDownAppHttp(1);
        EXPECT_FALSE(apps()->isDownloading()) << "itself, during the back-off";
        apps()->onDownAppHttp(2);
        // With no answer from the first address, app 2 must wait too; with a mere missing picture,
        // its download starts at once.
        EXPECT_EQ(apps()->isDownloading(), !holdsUpOthers) << "another";
        ASSERT_TRUE(framesUntil([this] { return !apps()->isDownloading(); }));
        // Two frames past the first back-off of one second.
        bed.advance(1 + 2 * FRAME);
        // After the dead address this is the first request for app 2 that is let through; after
        // the missing picture its icon has come already.
        apps()->onDownAppHttp(2);
        ASSERT_TRUE(framesUntil([this] { return !apps()->isDownloading(); }));
        EXPECT_TRUE(apps()->getApp(2).icon);
        apps()->onDownAppHttp(1);
        EXPECT_TRUE(apps()->isDownloading()) << "tried again after the back-off";
        ASSERT_TRUE(framesUntil([this] { return !apps()->isDownloading(); }));
    }
}

// libcurl would read a file:// address from the device itself.
TEST_F(Icons, OnlyWebAddressesAreFetched) {
    engine::setDiagnosticsEnabled(false);
    startService({sampleApp("A1", "", "file:///etc/hostname"), sampleApp("A2", "", "ftp://127.0.0.1/app02.png")});
    apps()->onLoadAppHttp();
    ASSERT_TRUE(catalogueAnswered());
    for (int id : {1, 2}) {
        // The address is turned down before a request is made, so nothing is in flight even right
        // after the call.
        apps()->onDownAppHttp(id);
        EXPECT_FALSE(apps()->isDownloading()) << id;
    }
}

using Links = ServiceTest;

TEST_F(Links, OnlyWebAndStoreLinksAreOpened) {
    engine::setDiagnosticsEnabled(false);
    // Each link with whether the platform should be asked to open it. The last one begins with the
    // letters of https but has another scheme, so comparing the leading letters alone would not
    // do.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"market://details?id=org.demo", true},
        {"https://apps.example/x", true},
        {"http://apps.example/x", true},
        {"javascript:alert(1)", false},
        {"file:///sdcard/x", false},
        {"intent://x#Intent;end", false},
        {"", false},
        {"HTTPS-ish://x", false},
    };
    std::vector<service::SampleApp> catalogue;
    for (size_t i = 0; i < cases.size(); ++i) {
        catalogue.push_back(sampleApp("L" + std::to_string(i)));
        catalogue.back().url = cases[i].first;
    }
    startService(catalogue);
    apps()->onLoadAppHttp();
    ASSERT_TRUE(catalogueAnswered());

    std::vector<std::string> expected;
    for (size_t i = 0; i < cases.size(); ++i) {
        // Apps are numbered from 1 in catalogue order, so case 0 is app 1.
        apps()->clickApp(int(i) + 1);
        if (cases[i].second) expected.push_back(cases[i].first);
    }
    std::vector<std::string> opened;
    for (const engine::PlatformCall& call : bed.platform().callsTo("onOpenOther")) opened.push_back(call.args.at(0));
    // Comparing whole lists also checks that each accepted link was opened once and in the order
    // of the clicks.
    EXPECT_EQ(opened, expected);
}

TEST_F(Links, TheMoreGamesReportCarriesTheServiceCountryAndTheAppCode) {
    startService(sampleApps(1));
    apps()->onClickAppHttp();
    // Unlike a repeated catalogue request, a second report made straight after the first is not
    // dropped: the service hears both.
    apps()->onClickAppHttp();
    ASSERT_TRUE(serverHeard(KQAppManager::CLICK_PATH, 2));
    EXPECT_EQ(demo->bodiesOf(KQAppManager::CLICK_PATH),
              (std::vector<std::string>(2, "country=en-US&app_code=partysalon")));
}

using Tables = testsupport::GameTest;

// The table's spellings are kept as they are: AF gives fa_AF with an underscore, RU gives plain
// RU, and a code that is unknown or empty gives "other".
TEST_F(Tables, CountryCodesGiveTheServicesLocaleAndThePlatformIsAskedOnce) {
    for (const auto& [code, locale] : std::vector<std::pair<std::string, std::string>>{
             {"US", "en-US"}, {"AF", "fa_AF"}, {"RU", "RU"}, {"XX", "other"}, {"", "other"}, {"CN", "zh-CN"}}) {
        SCOPED_TRACE(code);
        // The manager keeps its first answer, so each row needs a new one; clearing the platform's
        // record makes the count below start from zero.
        KQADManager::destroyInstance();
        bed.platform().clear();
        bed.platform().setResult("getCountry", {engine::CallStatus::Ok, code});
        EXPECT_EQ(KQADManager::getInstance()->getCountry(), locale);
        // The second read must come from the kept value, which the single platform call below
        // confirms.
        EXPECT_EQ(KQADManager::getInstance()->getCountry(), locale);
        EXPECT_EQ(bed.platform().callsTo("getCountry").size(), 1u);
    }
    // Keeps the last row's country from reaching a later test.
    KQADManager::destroyInstance();
}

// A language without an entry of its own may fall back on a relative: de-AT gives de-DE, and
// zh-Hant-TW gives zh-TW. Others end at en-US, as plain pt does. Case matters: RU is known, ru is
// not.
TEST_F(Tables, DeviceLanguagesGiveTheCataloguesLocale) {
    for (const auto& [language, locale] : std::vector<std::pair<std::string, std::string>>{{"pt-BR", "pt-BR"},
                                                                                           {"pt", "en-US"},
                                                                                           {"zh-Hant-TW", "zh-TW"},
                                                                                           {"zh-Hans", "zh-CN"},
                                                                                           {"zh", "zh-CN"},
                                                                                           {"", "en-US"},
                                                                                           {"de-AT", "de-DE"},
                                                                                           {"RU", "RU"},
                                                                                           {"ru", "en-US"}}) {
        SCOPED_TRACE(language);
        // The locale is worked out once per manager, so each row starts with a new one.
        KQAppManager::destroyInstance();
        bed.platform().clear();
        bed.platform().setResult("getLanguage", {engine::CallStatus::Ok, language});
        EXPECT_EQ(KQAppManager::getInstance()->getCountry(), locale);
        EXPECT_EQ(KQAppManager::getInstance()->getCountry(), locale);
        EXPECT_EQ(bed.platform().callsTo("getLanguage").size(), 1u);
    }
    KQAppManager::destroyInstance();
}

} // namespace
