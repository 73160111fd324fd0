// The native bridge as the platform layer sees it: every outgoing call with its method name and
// signature, the banner strip, the interstitial gate and its log lines, rewarded videos, and
// the four native entry points.
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "game/stage/ADIntervalLayer.h"
#include "game/stage/MainLayer.h"
#include "game/stage/SoundManager.h"
#include "game/stage/UiLayer.h"
#include "game/meta/RewardVideoManager.h"
#include "game/services/SDKManager.h"
#include "support/GameTestBed.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <tuple>
#include <string>
#include <vector>

using namespace partysalon;

namespace {

using engine::CallResult;
using engine::CallStatus;
using Strings = std::vector<std::string>;

// Slash-separated class path, the form JNI uses. The table test expects each of its outgoing calls
// at this one class, while the native entry points are bound to two other classes.
const std::string AD_VIEW = "org/partysalon/platform/ADView";

SDKManager* sdk() { return SDKManager::getInstance(); }

// The tag defaults to 0, which suits nodes that are looked up by name alone; the reward tests pass
// a tag to tell one item from another.
engine::Node* namedNode(const std::string& name, int tag = 0) {
    engine::Node* node = engine::Node::create();
    node->setName(name);
    node->setTag(tag);
    return node;
}

// The scene as the start routine leaves it: the layers the bridge moves or consults, and the
// hidden banner strip.
class Bridge : public testsupport::GameTest {
protected:
    Bridge() {
        engine::setDiagnosticsEnabled(false);
        // The casts give the braced list a single element type. Three different layer pointer
        // types would leave the loop nothing to deduce.
        for (engine::Node* layer :
             {static_cast<engine::Node*>(MainLayer::getInstance()), static_cast<engine::Node*>(UiLayer::getInstance()),
              static_cast<engine::Node*>(ADIntervalLayer::getInstance())})
            bed.scene()->addChild(layer);
        // Both strip nodes start hidden, so a test that finds them visible knows the bridge showed
        // them. The names must match the ones looked up in stripShown and stripHidden.
        for (const char* name : {"banner_bg", "__ads"}) {
            engine::Node* strip = namedNode(name);
            strip->setVisible(false);
            bed.scene()->addChild(strip);
        }
    }
    // The sink set by captureLog holds a pointer to this fixture, so it has to go before the
    // fixture does. A destructor body runs before the members are destroyed, so `logged` is still
    // alive at this point.
    ~Bridge() override { engine::setLogSink(nullptr); }

    // Not the opposite of stripHidden: with one node visible and the other hidden, both helpers
    // return false. A half-switched strip therefore fails whichever of the two a test expects.
    bool stripShown() {
        return bed.scene()->getChildByName("banner_bg")->isVisible() &&
            bed.scene()->getChildByName("__ads")->isVisible();
    }
    bool stripHidden() {
        return !bed.scene()->getChildByName("banner_bg")->isVisible() &&
            !bed.scene()->getChildByName("__ads")->isVisible();
    }
    float mainLayerY() { return MainLayer::getInstance()->getPositionY(); }
    // Sets what the platform replies to getBannerHeight. Call it before the step that lays the
    // strip out, since the main layer's height comes from this text.
    void bannerHeightAnswer(const std::string& text) {
        bed.platform().setResult("getBannerHeight", {CallStatus::Ok, text});
    }

    // Lines logged before this call are not collected, so tests call it after their setup when
    // they compare the whole log.
    void captureLog() {
        engine::setLogSink([this](const std::string& line) { logged.push_back(line); });
    }

    // Lines in the order they were logged. A test with several phases clears it in between to
    // compare each phase alone.
    Strings logged;
};

// One row of the outgoing call table. `operation` only labels failures; `method` is what the
// platform must receive, and the two differ for the interstitials, where showCBInterstial arrives
// as showChartBoostInterstitial.
struct Outgoing {
    const char* operation;
    std::function<void()> call;
    const char* method;
    const char* signature;
    Strings args;
};

TEST_F(Bridge, EveryOutgoingCallReachesADViewUnderItsNameAndSignature) {
    bed.advance(ADIntervalLayer::MIN_INTERVAL + 1); // the gate lets the first interstitial through
    const std::vector<Outgoing> table = {
        {"showBanner", [] { sdk()->showBanner(); }, "showBanner", "()V", {}},
        {"hideBanner", [] { sdk()->hideBanner(); }, "hideBanner", "()V", {}},
        {"getBannerHeight", [] { sdk()->getBannerHeight(); }, "getBannerHeight", "()Ljava/lang/String;", {}},
        {"showCBInterstial", [] { sdk()->showCBInterstial(); }, "showChartBoostInterstitial", "()V", {}},
        {"showAmobInterstial",
         [this] {
             // The Chartboost row just before this one has used the gate. Without another wait
             // this request would be refused, no call would reach the platform, and the count of
             // one below would fail.
             bed.advance(ADIntervalLayer::MIN_INTERVAL + 1);
             sdk()->showAmobInterstial();
         },
         "showAdmobInterstitial",
         "()V",
         {}},
        {"addRewardVideo", [] { sdk()->addRewardVideo(); }, "addRewardVideo", "()V", {}},
        {"showRewardVideo", [] { sdk()->showRewardVideo(); }, "showRewardVideo", "()V", {}},
        {"showCommon", [] { sdk()->showCommon(); }, "showCommon", "()V", {}},
        {"onCommon", [] { sdk()->onCommon(); }, "onCommon", "()V", {}},
        {"getLanguage", [] { sdk()->getLanguage(); }, "getLanguage", "()Ljava/lang/String;", {}},
        {"getCountry", [] { sdk()->getCountry(); }, "getCountry", "()Ljava/lang/String;", {}},
        {"onOpenOther",
         [] { sdk()->onOpenOther("market://details?id=org.example.ü&x=1"); },
         "onOpenOther",
         "(Ljava/lang/String;)V",
         {"market://details?id=org.example.ü&x=1"}},
        {"onYinSiZhengCe", [] { sdk()->onYinSiZhengCe(); }, "onYinSiZhengCe", "()V", {}},
        {"getSDPictures", [] { sdk()->getSDPictures(); }, "getSDPictures", "()Ljava/lang/String;", {}},
        {"savePrintScreen", [] { sdk()->savePrintScreen(); }, "savePrintScreen", "()V", {}},
        {"sendEmailPrintScreen", [] { sdk()->sendEmailPrintScreen(); }, "sendEmailPrintScreen", "()V", {}},
    };
    captureLog();
    for (const Outgoing& row : table) {
        // Drops the previous row's call, so the count and the first entry below belong to this row
        // alone.
        bed.platform().clear();
        row.call();
        // An ASSERT, because the next line reads element 0, which does not exist when nothing was
        // sent.
        ASSERT_EQ(bed.platform().calls().size(), 1u) << row.operation;
        const engine::PlatformCall& call = bed.platform().calls()[0];
        EXPECT_EQ(call.classPath, AD_VIEW) << row.operation;
        EXPECT_EQ(call.method, row.method) << row.operation;
        EXPECT_EQ(call.signature, row.signature) << row.operation;
        EXPECT_EQ(call.args, row.args) << row.operation;
        // The return type ends the signature, so its last character tells whether a string is
        // wanted: "()Ljava/lang/String;" ends in ';' and gives true, "()V" gives false.
        // "(Ljava/lang/String;)V" also gives false, since there the string is an argument.
        EXPECT_EQ(call.wantsString, std::string(row.signature).back() == ';') << row.operation;
    }

    bed.platform().clear();
    // Sets the flag directly on the manager, then checks that asking for it through the bridge
    // sends nothing out.
    RewardVideoManager::getInstance()->setRewardVideoSuccess(true);
    EXPECT_TRUE(sdk()->isRewardVideoLoader());
    EXPECT_TRUE(bed.platform().calls().empty()) << "the ready flag is the game's own";
}

// The status decides, not the text: a Failed result carrying "half an answer" must still come back
// as an empty string, and an Ok result with empty text is passed on as it is.
TEST_F(Bridge, StringAnswersArePassedOnAndAnythingElseIsEmpty) {
    struct Answer {
        CallStatus status;
        const char* value;
        const char* expected;
    };
    const Answer answers[] = {
        {CallStatus::Ok, "zh-Hant-TW", "zh-Hant-TW"},
        {CallStatus::Ok, "", ""},
        {CallStatus::NoSuchMethod, "", ""},
        {CallStatus::Failed, "half an answer", ""},
    };
    // Pairs each question with the platform method whose result is set before asking, so a bridge
    // call that asked under another name would miss the prepared answer.
    const std::vector<std::pair<const char*, std::function<std::string()>>> questions = {
        {"getLanguage", [] { return sdk()->getLanguage(); }},
        {"getCountry", [] { return sdk()->getCountry(); }},
        {"getSDPictures", [] { return sdk()->getSDPictures(); }},
    };
    for (const auto& [method, ask] : questions) {
        for (const Answer& answer : answers) {
            bed.platform().setResult(method, CallResult{answer.status, answer.value});
            EXPECT_EQ(ask(), answer.expected) << method << " answering '" << answer.value << "'";
        }
    }
}

TEST_F(Bridge, APlatformWithoutTheMethodsLeavesEveryDefaultAndSaysNothing) {
    captureLog();
    // Leaves the bridge with no platform at all, unlike the NoSuchMethod results elsewhere, where
    // a platform is there and answers.
    engine::PlatformBridge::setCurrent(nullptr);
    sdk()->onBannerSuccess();
    sdk()->showBanner();
    // Loaded and wanted together still lay the strip out. With no answer for the height, only the
    // 15 point margin remains, so the layer rises by 15.
    EXPECT_EQ(mainLayerY(), 15);
    EXPECT_EQ(sdk()->getBannerHeight(), 15);
    EXPECT_EQ(sdk()->getLanguage(), "");
    EXPECT_EQ(sdk()->getCountry(), "");
    EXPECT_EQ(sdk()->getSDPictures(), "");
    sdk()->addRewardVideo();
    sdk()->showRewardVideo();
    sdk()->onOpenOther("https://example.org");
    sdk()->hideBanner();
    EXPECT_EQ(mainLayerY(), 0);
    // An interstitial request added to this test would break this check, since each request logs
    // its tag even when the gate refuses it.
    EXPECT_TRUE(logged.empty());
}

// The parameter is true when the load report comes before the request to show, false for the other
// way round.
class BannerOrder : public Bridge, public ::testing::WithParamInterface<bool> {};

// Whichever of "wanted" and "loaded" comes second lays the strip out.
TEST_P(BannerOrder, StripIsLaidOutOnceTheBannerIsBothWantedAndLoaded) {
    const bool loadedFirst = GetParam();
    // Has to be in place before the second of the two events, which is the one that moves the
    // layer: 50 plus the margin of 15 gives the 65 expected below.
    bannerHeightAnswer("50");
    if (loadedFirst) {
        sdk()->onBannerSuccess();
    } else {
        sdk()->showBanner();
    }
    // One condition alone must leave the strip hidden and the layer at 0, whichever it is.
    EXPECT_TRUE(stripHidden());
    EXPECT_EQ(mainLayerY(), 0);

    if (loadedFirst) {
        sdk()->showBanner();
    } else {
        sdk()->onBannerSuccess();
    }
    EXPECT_TRUE(stripShown());
    EXPECT_EQ(mainLayerY(), 65);

    // A later report of the same banner changes nothing, even while the banner is hidden.
    sdk()->hideBanner();
    sdk()->onBannerSuccess();
    EXPECT_TRUE(stripHidden());
    EXPECT_EQ(mainLayerY(), 0);
}

INSTANTIATE_TEST_SUITE_P(EitherOrder, BannerOrder, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& test) {
                             return test.param ? "LoadedFirst" : "WantedFirst";
                         });

TEST_F(Bridge, HidingTheBannerPutsTheMainLayerDownAndShowingItPutsItBack) {
    bannerHeightAnswer("50");
    sdk()->onBannerSuccess();
    sdk()->showBanner();
    // Forgets the calls made while laying the strip out, so the list checked below holds only what
    // hiding sends.
    bed.platform().clear();

    sdk()->hideBanner();
    EXPECT_TRUE(stripHidden());
    EXPECT_EQ(mainLayerY(), 0);
    EXPECT_EQ(bed.platform().methods(), (Strings{"hideBanner"}));
    // Hiding withdraws the wish for the banner but not the fact that it is loaded. That is why the
    // next showBanner lays the strip out at once, without another onBannerSuccess.
    EXPECT_TRUE(sdk()->getBannerSuccess());

    sdk()->showBanner();
    EXPECT_TRUE(stripShown());
    EXPECT_EQ(mainLayerY(), 65);
}

// The platform's text is read as a decimal number up to its first other character, and taken
// as a height only when it is one a banner can have on this window (1920 points tall: at most
// a quarter of it); anything else leaves the bare margin.
TEST_F(Bridge, BannerHeightIsThePlatformsNumberPlusAMarginAndOddAnswersGiveTheMargin) {
    // Each expected value is the accepted number plus 15. "50.9" counts as 50 and gives 65; "1e30"
    // stops at the 'e', reads as 1 and gives 16; "0x32" reads as 0 and gives 15. The limit is 1920
    // / 4 = 480, so "480" gives 495 while "481" is refused and gives 15.
    const std::vector<std::pair<std::string, int>> answers = {
        {"50", 65},
        {"50.9", 65},
        {" 42", 57},
        {"90dp", 105},
        {"0", 15},
        {"480", 495},
        {"", 15},
        {"abc", 15},
        {"-50", 15},
        {"-0.5", 15},
        {"nan", 15},
        {"inf", 15},
        {"1e30", 16},
        {"5e1", 20},
        {"0x32", 15},
        {"481", 15},
        {"99999999999999999999", 15},
    };
    for (const auto& [text, height] : answers) {
        bannerHeightAnswer(text);
        EXPECT_EQ(sdk()->getBannerHeight(), height) << "answer '" << text << "'";
    }
    // A call that did not succeed ends in the same bare margin as unusable text.
    bed.platform().setResult("getBannerHeight", {CallStatus::NoSuchMethod, ""});
    EXPECT_EQ(sdk()->getBannerHeight(), 15);
    bed.platform().setResult("getBannerHeight", {CallStatus::Failed, ""});
    EXPECT_EQ(sdk()->getBannerHeight(), 15);
}

TEST_F(Bridge, OddBannerHeightsKeepTheScreenInsideTheWindow) {
    // Reported before the loop, so that each showBanner finds the banner loaded and the layer's
    // position depends on the answer just set.
    sdk()->onBannerSuccess();
    for (const char* text : {"-5000", "nan", "99999999999999999999", "garbage"}) {
        bannerHeightAnswer(text);
        sdk()->showBanner();
        // All four texts are refused as heights, so the layer rises by the margin alone. Taken at
        // face value, "-5000" would push it far below the window.
        EXPECT_EQ(mainLayerY(), 15) << text;
        EXPECT_TRUE(std::isfinite(mainLayerY()));
    }
}

// The parameter is true when Chartboost is asked first and AdMob second, false for the reverse.
class InterstitialOrder : public Bridge, public ::testing::WithParamInterface<bool> {};

// Two interstitials are never closer than the gate's 30 seconds, whichever network is asked.
TEST_P(InterstitialOrder, GateSpacesInterstitialsAndLogsEveryRequest) {
    const bool chartBoostFirst = GetParam();
    // Request, log tag and platform method are all chosen by the same parameter and must stay in
    // step: 1 goes with Chartboost, 2 with AdMob.
    auto first = [&] { chartBoostFirst ? sdk()->showCBInterstial() : sdk()->showAmobInterstial(); };
    auto second = [&] { chartBoostFirst ? sdk()->showAmobInterstial() : sdk()->showCBInterstial(); };
    const std::string firstTag = chartBoostFirst ? "ads_test 1" : "ads_test 2";
    const std::string secondTag = chartBoostFirst ? "ads_test 2" : "ads_test 1";
    const std::string firstMethod = chartBoostFirst ? "showChartBoostInterstitial" : "showAdmobInterstitial";
    const std::string secondMethod = chartBoostFirst ? "showAdmobInterstitial" : "showChartBoostInterstitial";
    // Opens the gate for the first request, and comes before the log is captured so that only the
    // requests' own lines are compared.
    bed.advance(ADIntervalLayer::MIN_INTERVAL + 1);
    captureLog();

    first();
    second();
    bed.advance(29.9f);
    second();
    // The first request passes and logs its tag alone. The second network is refused twice, at
    // once and 29.9 seconds later, and each refusal logs the tag and then the tag with "_no". Only
    // the first request reached the platform.
    EXPECT_EQ(logged, (Strings{firstTag, secondTag, secondTag + "_no", secondTag, secondTag + "_no"}));
    EXPECT_EQ(bed.platform().methods(), (Strings{firstMethod}));

    logged.clear();
    // Now 30.1 seconds have passed since the interstitial that was shown, but only 0.2 since the
    // last refusal. The request passes, so refused requests must not restart the wait.
    bed.advance(0.2f);
    second();
    EXPECT_EQ(logged, (Strings{secondTag}));
    EXPECT_EQ(bed.platform().methods(), (Strings{firstMethod, secondMethod}));
}

INSTANTIATE_TEST_SUITE_P(EitherNetwork, InterstitialOrder, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& test) {
                             return test.param ? "ChartBoostFirst" : "AdmobFirst";
                         });

TEST_F(Bridge, ShowingAVideoMutesTheMusicAndUsesUpTheReadyVideo) {
    ADRewardVideoView_onRewardVideoSuccess();
    EXPECT_TRUE(sdk()->isRewardVideoLoader());
    // Drops whatever audio calls came before, so the muting is the only one left to compare.
    bed.audio().clear();

    sdk()->showRewardVideo();
    EXPECT_FALSE(sdk()->isRewardVideoLoader());
    EXPECT_EQ(bed.audio().descriptions(), (Strings{"setMusicVolume 0"}));
    // The platform's record was not cleared in this test, so this also shows that the success
    // report and the ready query send nothing to the platform.
    EXPECT_EQ(bed.platform().methods(), (Strings{"showRewardVideo"}));
}

// One way a video can end. `unlocks` tells whether the waiting item must be open afterwards, and
// `dress` becomes the tag of the node.
struct Closing {
    const char* entryPoint;
    void (*call)();
    bool unlocks;
    int dress; // a dress of its own, since unlocks last as long as the process
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Closing.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Closing& closing, std::ostream* out) { *out << closing.entryPoint; }

class VideoClosed : public Bridge, public ::testing::WithParamInterface<Closing> {};

TEST_P(VideoClosed, ResumesTheMusicAndUnlocksOnlyAVideoWatchedToTheEnd) {
    engine::Node* dress = namedNode("icon_QIRAGAMEHuaZhuang_lianyi", GetParam().dress);
    dress->addChild(namedNode("lock_rewardvideo"));
    bed.scene()->addChild(dress);
    UiLayer::getInstance()->addChild(namedNode("video_loading"));
    RewardVideoManager* videos = RewardVideoManager::getInstance();
    ADRewardVideoView_onRewardVideoSuccess();
    // Names the item the coming video is to open. It is set before the video is shown, and the
    // closing entry point decides what becomes of it.
    videos->setOpenLock(dress);
    sdk()->showRewardVideo();
    // Showing the video has muted the music; clearing here leaves only what closing does.
    bed.audio().clear();

    GetParam().call();
    EXPECT_EQ(bed.audio().descriptions(), (Strings{"setMusicVolume 1"}));
    EXPECT_EQ(UiLayer::getInstance()->getChildByName("video_loading"), nullptr);

    // The music and the loading node are checked straight after closing, but the outcome for the
    // lock only after this short wait, so the clock has to move on before the lock is read.
    bed.advance(0.3f);
    // Compared in both directions: a completed video must remove the lock node, and one closed
    // early must leave it in place.
    EXPECT_EQ(dress->getChildByName("lock_rewardvideo") == nullptr, GetParam().unlocks);
    EXPECT_EQ(videos->getNodeIsLock(dress), !GetParam().unlocks);
    // Holds for both endings. A video closed early also forgets the waiting item, so a later video
    // cannot open it unless it is set again.
    EXPECT_EQ(videos->getOpenLock(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    EntryPoints, VideoClosed,
    ::testing::Values(Closing{"onRewardVideoCloseComplete", &ADRewardVideoView_onRewardVideoCloseComplete, true, 2},
                      Closing{"onRewardVideoClose", &ADRewardVideoView_onRewardVideoClose, false, 8}),
    [](const ::testing::TestParamInfo<Closing>& test) { return test.param.entryPoint; });

// With the sound flag off, neither the muting before the video nor the resuming after it may reach
// the audio. Resuming regardless would turn on music the player had switched off.
TEST_F(Bridge, SoundSwitchedOffStaysSilentAfterAVideo) {
    SoundManager::getInstance()->setSoundFlag(false);
    sdk()->showRewardVideo();
    ADRewardVideoView_onRewardVideoCloseComplete();
    EXPECT_TRUE(bed.audio().descriptions().empty());
}

// The platform's native methods are bound to the entry points, which land in the game.
TEST_F(Bridge, NativeMethodsOfBothCallbackClassesAreBoundToTheEntryPoints) {
    ASSERT_TRUE(sdk()->registerNatives());
    // Flattens the registrations into one row per method: class path, name, signature and
    // function. The class path stays with each row because the methods are spread over two
    // classes.
    std::vector<std::tuple<std::string, std::string, std::string, void*>> bound;
    for (const engine::NativeRegistration& registration : bed.platform().registrations())
        for (const engine::NativeMethod& method : registration.methods)
            bound.emplace_back(registration.classPath, method.name, method.signature, method.function);
    ASSERT_EQ(bound.size(), 4u);

    using JniEntry = void (*)(void*, void*);
    // Calls a bound function as the platform would, found by class path and name. A missing
    // binding is reported as a failure without stopping the test, so the checks after it still
    // run.
    auto enter = [&](const std::string& classPath, const std::string& name) {
        for (const auto& [path, method, signature, function] : bound) {
            if (path == classPath && method == name) {
                EXPECT_EQ(signature, "()V") << name;
                // JNI passes an environment and a class or object ahead of the declared arguments,
                // hence two pointers for a "()V" method. Both are null here, so the entry points
                // must not read them.
                reinterpret_cast<JniEntry>(function)(nullptr, nullptr);
                return;
            }
        }
        ADD_FAILURE() << classPath << "." << name << " is not bound";
    };
    const std::string videoView = "org/partysalon/platform/ADRewardVideoView";

    enter("org/partysalon/platform/ADBannerView", "onBannerSuccess");
    EXPECT_TRUE(sdk()->getBannerSuccess());
    enter(videoView, "onRewardVideoSuccess");
    EXPECT_TRUE(sdk()->isRewardVideoLoader());

    // Its name and tag must not be ones another test unlocks, since an unlock would carry over and
    // make the locked check below fail.
    engine::Node* shoes = namedNode("icon_QIRAGAMEHuaZhuang_xiezi", 4);
    bed.scene()->addChild(shoes);
    RewardVideoManager::getInstance()->setOpenLock(shoes);
    // The early close comes first on purpose of order: once the complete close has unlocked the
    // item, it could no longer show that closing early leaves it locked.
    enter(videoView, "onRewardVideoClose");
    bed.advance(0.3f);
    EXPECT_TRUE(RewardVideoManager::getInstance()->getNodeIsLock(shoes));
    // Set again because the early close has dropped the waiting item. Without this line the
    // complete close would have nothing to unlock.
    RewardVideoManager::getInstance()->setOpenLock(shoes);
    enter(videoView, "onRewardVideoCloseComplete");
    bed.advance(0.3f);
    EXPECT_FALSE(RewardVideoManager::getInstance()->getNodeIsLock(shoes));
}

} // namespace
