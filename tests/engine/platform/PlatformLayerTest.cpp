// The Java classes in android/ against what the game library calls: every bridge method with
// the signature it is looked up by, and the four native entry points.
#include "TestJvm.h"
#include "engine/platform/JniPlatformBridge.h"

#include <gtest/gtest.h>

#ifdef PS_JAVA_CLASS_PATH

#include <jni.h>

#include <map>

namespace {

using engine::CallStatus;

// Ends in a slash, so a class name can be appended directly to form the JNI class path.
const std::string kPackage = "org/partysalon/platform/";

// A renamed method or changed signature on the Java side would show up here as NoSuchMethod, and a
// Java exception as Failed. Requiring Ok therefore checks both that the method exists and that it
// runs to its end in a desktop JVM.
TEST(PlatformLayer, OffersEveryBridgeMethodWithItsSignature) {
    ASSERT_NE(platformtest::testJvm(), nullptr);
    engine::JniPlatformBridge bridge(platformtest::testJvm());
    const char* voidMethods[] = {"showBanner",
                                 "hideBanner",
                                 "showChartBoostInterstitial",
                                 "showAdmobInterstitial",
                                 "addRewardVideo",
                                 "showRewardVideo",
                                 "showCommon",
                                 "onCommon",
                                 "onYinSiZhengCe",
                                 "savePrintScreen",
                                 "sendEmailPrintScreen"};
    for (const char* method : voidMethods) {
        // The method name is streamed into the message because the loop shares one assertion, and
        // a failure would not otherwise say which entry broke.
        EXPECT_EQ(bridge.callStaticVoid(kPackage + "ADView", method, "()V").status, CallStatus::Ok) << method;
    }
    // Kept apart from the loop because it takes a string, so its signature and argument list
    // differ.
    EXPECT_EQ(
        bridge.callStaticVoid(kPackage + "ADView", "onOpenOther", "(Ljava/lang/String;)V", {"https://example.org/app"})
            .status,
        CallStatus::Ok);
    // These return strings, so they go through the string call; the void call would refuse their
    // signature.
    for (const char* method : {"getBannerHeight", "getLanguage", "getCountry", "getSDPictures"}) {
        EXPECT_EQ(bridge.callStaticString(kPackage + "ADView", method, "()Ljava/lang/String;").status, CallStatus::Ok)
            << method;
    }
    // The height comes back as decimal text, not as a number, because the bridge carries only
    // strings. Here it is "0".
    EXPECT_EQ(bridge.callStaticString(kPackage + "ADView", "getBannerHeight", "()Ljava/lang/String;").value, "0");
    // Only checked for being non-empty, since a path can differ between machines.
    EXPECT_NE(bridge.callStaticString(kPackage + "ADView", "getSDPictures", "()Ljava/lang/String;").value, "");
}

// Counts entries per callback. It sits at namespace scope because the native functions below
// receive no user data.
std::map<std::string, int> entered;

// The four functions take JNIEnv and jclass because JNI passes both to a static native method.
// Each uses its own key, and the map starts a missing key at zero.
void JNICALL rewardVideoClose(JNIEnv*, jclass) { ++entered["close"]; }
void JNICALL rewardVideoCloseComplete(JNIEnv*, jclass) { ++entered["complete"]; }
void JNICALL rewardVideoSuccess(JNIEnv*, jclass) { ++entered["video"]; }
void JNICALL bannerSuccess(JNIEnv*, jclass) { ++entered["banner"]; }

TEST(PlatformLayer, BindsTheFourEntryPointsToItsCallbackClasses) {
    ASSERT_NE(platformtest::testJvm(), nullptr);
    engine::JniPlatformBridge bridge(platformtest::testJvm());
    // Registration has to come before the calls below, since a native method without a bound
    // function throws UnsatisfiedLinkError when called. It is fatal here so the test stops if a
    // Java declaration no longer matches.
    ASSERT_TRUE(bridge.registerNatives(
        kPackage + "ADRewardVideoView",
        {{"onRewardVideoClose", "()V", reinterpret_cast<void*>(&rewardVideoClose)},
         {"onRewardVideoCloseComplete", "()V", reinterpret_cast<void*>(&rewardVideoCloseComplete)},
         {"onRewardVideoSuccess", "()V", reinterpret_cast<void*>(&rewardVideoSuccess)}}));
    // The banner callback is declared by a different Java class, so it needs a registration of its
    // own.
    ASSERT_TRUE(bridge.registerNatives(kPackage + "ADBannerView",
                                       {{"onBannerSuccess", "()V", reinterpret_cast<void*>(&bannerSuccess)}}));
    // Calling a static native method through JNI enters the function bound to it.
    bridge.callStaticVoid(kPackage + "ADRewardVideoView", "onRewardVideoClose", "()V");
    bridge.callStaticVoid(kPackage + "ADRewardVideoView", "onRewardVideoCloseComplete", "()V");
    // The second call is deliberate: it makes this count 2 while the others stay at 1, so mixing
    // up this entry point with another would change the result.
    bridge.callStaticVoid(kPackage + "ADRewardVideoView", "onRewardVideoCloseComplete", "()V");
    bridge.callStaticVoid(kPackage + "ADRewardVideoView", "onRewardVideoSuccess", "()V");
    bridge.callStaticVoid(kPackage + "ADBannerView", "onBannerSuccess", "()V");
    // Comparing the whole map also catches a callback that was never entered, because its key
    // would be absent.
    EXPECT_EQ(entered, (std::map<std::string, int>{{"close", 1}, {"complete", 2}, {"video", 1}, {"banner", 1}}));
}

} // namespace

#endif
