/*
 * Checks the process-wide current bridge and the recording bridge that stands in for a real one in
 * tests. With no bridge set, callers still get an object, and it answers as if the Java methods
 * did not exist. The recording bridge notes each call, checks its signature against the kind of
 * call and the arguments, and then answers from a script or a default result. The current bridge
 * is shared state, so the tests that touch it set it explicitly.
 */
#include "support/RecordingPlatformBridge.h"

#include "engine/platform/PlatformBridge.h"

#include <gtest/gtest.h>

namespace {

using engine::CallResult;
using engine::CallStatus;
using engine::PlatformBridge;
using engine::RecordingPlatformBridge;

const std::string kAds = "org/example/Ads";

TEST(PlatformBridge, WithoutABridgeEveryMethodIsMissing) {
    PlatformBridge::setCurrent(nullptr);
    auto bridge = PlatformBridge::current();
    // Clearing the bridge must leave a usable fallback, so callers can go through current()
    // without a null check.
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->callStaticVoid(kAds, "showBanner", "()V").status, CallStatus::NoSuchMethod);
    EXPECT_EQ(bridge->callStaticString(kAds, "getLanguage", "()Ljava/lang/String;").status, CallStatus::NoSuchMethod);
    EXPECT_FALSE(bridge->registerNatives(kAds, {}));
}

TEST(PlatformBridge, CurrentIsTheBridgeLastSet) {
    auto recording = std::make_shared<RecordingPlatformBridge>();
    PlatformBridge::setCurrent(recording);
    EXPECT_EQ(PlatformBridge::current(), recording);
    // Drops the recording bridge so that it does not stay current for later tests, and shows that
    // clearing really replaces it.
    PlatformBridge::setCurrent(nullptr);
    EXPECT_NE(PlatformBridge::current(), recording);
}

TEST(RecordingPlatformBridge, RecordsEveryCallInOrderWithItsArguments) {
    RecordingPlatformBridge bridge;
    bridge.callStaticVoid(kAds, "showBanner", "()V");
    bridge.callStaticVoid(kAds, "onOpenOther", "(Ljava/lang/String;)V", {"https://example.org"});
    bridge.callStaticString(kAds, "getCountry", "()Ljava/lang/String;");
    // Void and string calls share one list, which keeps their relative order.
    EXPECT_EQ(bridge.methods(), (std::vector<std::string>{"showBanner", "onOpenOther", "getCountry"}));
    const auto opened = bridge.callsTo("onOpenOther");
    // Fatal on a wrong count, because the lines below index the first element.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].classPath, kAds);
    EXPECT_EQ(opened[0].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(opened[0].args, std::vector<std::string>{"https://example.org"});
    EXPECT_FALSE(opened[0].wantsString);
    EXPECT_TRUE(bridge.callsTo("getCountry")[0].wantsString);
}

TEST(RecordingPlatformBridge, AnswersFromItsScriptAndOtherwiseLikeAMissingMethod) {
    RecordingPlatformBridge bridge;
    // Scripted answers are keyed by method name alone, with no class or signature.
    bridge.setResult("getBannerHeight", {CallStatus::Ok, "50"});
    bridge.setResult("showRewardVideo", {CallStatus::Failed, {}});
    const auto height = bridge.callStaticString(kAds, "getBannerHeight", "()Ljava/lang/String;");
    EXPECT_EQ(height.status, CallStatus::Ok);
    EXPECT_EQ(height.value, "50");
    EXPECT_EQ(bridge.callStaticVoid(kAds, "showRewardVideo", "()V").status, CallStatus::Failed);
    // Has no scripted answer and no default has been set yet, so it looks like a missing method.
    // Once the default below is Ok, an unscripted call succeeds.
    EXPECT_EQ(bridge.callStaticString(kAds, "getLanguage", "()Ljava/lang/String;").status, CallStatus::NoSuchMethod);
    bridge.setDefaultResult({CallStatus::Ok, {}});
    EXPECT_EQ(bridge.callStaticVoid(kAds, "hideBanner", "()V").status, CallStatus::Ok);
}

TEST(RecordingPlatformBridge, RefusesSignaturesTheRealBridgeWouldRefuse) {
    RecordingPlatformBridge bridge;
    // With a default of Ok, a Failed status below can come only from the signature check.
    bridge.setDefaultResult({CallStatus::Ok, "text"});
    EXPECT_EQ(bridge.callStaticString(kAds, "showBanner", "()V").status, CallStatus::Failed);
    EXPECT_EQ(bridge.callStaticVoid(kAds, "getLanguage", "()Ljava/lang/String;").status, CallStatus::Failed);
    // The signature declares one string but no argument is passed, so the counts disagree.
    EXPECT_EQ(bridge.callStaticVoid(kAds, "onOpenOther", "(Ljava/lang/String;)V").status, CallStatus::Failed);
    EXPECT_EQ(bridge.calls().size(), 3u) << "refused calls are still recorded";
}

// Only its address matters: the recording bridge stores the pointer and the test compares it
// without calling it.
void entryPoint() {}

TEST(RecordingPlatformBridge, RecordsNativeRegistrations) {
    RecordingPlatformBridge bridge;
    void* function = reinterpret_cast<void*>(&entryPoint);
    // Registration succeeds without any scripting, unlike the fallback bridge, which returns
    // false.
    EXPECT_TRUE(bridge.registerNatives("org/example/Banner", {{"onBannerSuccess", "()V", function}}));
    ASSERT_EQ(bridge.registrations().size(), 1u);
    EXPECT_EQ(bridge.registrations()[0].classPath, "org/example/Banner");
    ASSERT_EQ(bridge.registrations()[0].methods.size(), 1u);
    EXPECT_EQ(bridge.registrations()[0].methods[0].name, "onBannerSuccess");
    EXPECT_EQ(bridge.registrations()[0].methods[0].function, function);
}

} // namespace
