/*
 * Runs the JNI bridge against a real JVM and small Java helper classes, checking how strings,
 * statuses, exceptions and native callbacks cross the language border. The fixture builds a new
 * bridge per test and clears the Java recorder first, because that recorder is static state which
 * outlives a single test. Void calls leave their arguments in the recorder, and the tests read
 * them back through a string call, so both directions must work for a check to pass. Without
 * PS_JAVA_CLASS_PATH the whole suite shrinks to one skipped test.
 */
#include "TestJvm.h"
#include "engine/base/Log.h"
#include "engine/platform/JniPlatformBridge.h"

#include <gtest/gtest.h>

#ifndef PS_JAVA_CLASS_PATH

// Reports a skip, so a build without Java shows up in the results instead of silently having no
// bridge tests.
TEST(JniPlatformBridge, NeedsAJdkAtBuildTime) { GTEST_SKIP() << "built without a JDK"; }

#else

#include "engine/platform/Utf16.h"

#include <jni.h>

#include <thread>

namespace {

using engine::CallStatus;
using engine::JniPlatformBridge;

const std::string kRecorder = "org/partysalon/bridgetest/Recorder";
const std::string kTexts = "org/partysalon/bridgetest/Texts";
const std::string kNativeCaller = "org/partysalon/bridgetest/NativeCaller";
const std::string kOneString = "(Ljava/lang/String;)V";
const std::string kReturnsString = "()Ljava/lang/String;";
const std::string kStringToString = "(Ljava/lang/String;)Ljava/lang/String;";

class JniPlatformBridgeTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so the tests can use the bridge
    // pointer without checking it.
    void SetUp() override {
        JavaVM* vm = platformtest::testJvm();
        ASSERT_NE(vm, nullptr) << "the JVM did not start";
        bridge = std::make_unique<JniPlatformBridge>(vm);
        ASSERT_EQ(bridge->callStaticVoid(kRecorder, "clear", "()V").status, CallStatus::Ok);
    }
    // The exception test installs a sink that refers to a vector local to its body. The sink has
    // to go before another test logs a line, and diagnostics go back to off.
    void TearDown() override {
        engine::setLogSink(nullptr);
        engine::setDiagnosticsEnabled(false);
    }

    // Fetches what the Java recorder has gathered since SetUp cleared it, with entries separated
    // by newlines.
    std::string recorded() { return bridge->callStaticString(kRecorder, "received", kReturnsString).value; }
    // Proves that an earlier failure left no exception pending.
    void expectBridgeStillWorks() {
        const auto result = bridge->callStaticString(kTexts, "greeting", kReturnsString);
        EXPECT_EQ(result.status, CallStatus::Ok);
        EXPECT_EQ(result.value, "hello");
    }

    std::unique_ptr<JniPlatformBridge> bridge;
};

TEST_F(JniPlatformBridgeTest, StaticVoidMethodsReceiveTheirStringArguments) {
    EXPECT_EQ(bridge->callStaticVoid(kRecorder, "record", kOneString, {"first"}).status, CallStatus::Ok);
    EXPECT_EQ(
        bridge->callStaticVoid(kRecorder, "recordPair", "(Ljava/lang/String;Ljava/lang/String;)V", {"left", "right"})
            .status,
        CallStatus::Ok);
    // One string shows that both calls arrived, in order, and that the two arguments of the second
    // were not swapped.
    EXPECT_EQ(recorded(), "first\nleft+right");
}

TEST_F(JniPlatformBridgeTest, StaticStringMethodsAnswerWithTheirResult) {
    const auto joined = bridge->callStaticString(
        kTexts, "join", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", {"cake", "pillow"});
    EXPECT_EQ(joined.status, CallStatus::Ok);
    EXPECT_EQ(joined.value, "cake|pillow");
    expectBridgeStillWorks();
}

// A Java null counts as success, so a caller cannot tell it from an empty string by status or
// value.
TEST_F(JniPlatformBridgeTest, ANullStringIsAnEmptyAnswer) {
    const auto result = bridge->callStaticString(kTexts, "nothing", kReturnsString);
    EXPECT_EQ(result.status, CallStatus::Ok);
    EXPECT_EQ(result.value, "");
}

TEST_F(JniPlatformBridgeTest, MissingClassesAndMethodsAreNoSuchMethod) {
    const std::string kTwoStrings = "(Ljava/lang/String;Ljava/lang/String;)V";
    // The rows cover an unknown class, a class name with dots where JNI expects slashes, an
    // unknown method, and two existing methods looked up with a signature they don't have. JNI
    // matches the full signature, so a right name alone is not enough.
    const struct {
        std::string classPath, method, signature;
        std::vector<std::string> args;
    } cases[] = {
        {"org/partysalon/bridgetest/Missing", "record", kOneString, {"x"}},
        {"org.partysalon.bridgetest.Recorder", "record", kOneString, {"x"}},
        {kRecorder, "missing", kOneString, {"x"}},
        {kRecorder, "record", kTwoStrings, {"x", "y"}}, // exists with one argument only
        {kRecorder, "received", kStringToString, {"x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.classPath + "." + c.method + c.signature);
        // A signature ending in a semicolon returns an object, here a string, while the void ones
        // end in V. That picks the matching call, since the wrong one would give Failed instead of
        // NoSuchMethod.
        const bool wantsString = c.signature.back() == ';';
        const auto result = wantsString ? bridge->callStaticString(c.classPath, c.method, c.signature, c.args)
                                        : bridge->callStaticVoid(c.classPath, c.method, c.signature, c.args);
        EXPECT_EQ(result.status, CallStatus::NoSuchMethod);
        EXPECT_EQ(result.value, "");
        // A failed JNI lookup raises a Java exception, and one left pending would upset the next
        // call, so this runs after each row.
        expectBridgeStillWorks();
    }
}

TEST_F(JniPlatformBridgeTest, SignaturesBeyondStringsAreRefusedWithoutCalling) {
    // An int parameter is refused even though an argument is supplied. The next lines pass too few
    // arguments, then too many, then use the string call on a void signature and the void call on
    // a string signature.
    EXPECT_EQ(bridge->callStaticVoid(kRecorder, "record", "(I)V", {"1"}).status, CallStatus::Failed);
    EXPECT_EQ(bridge->callStaticVoid(kRecorder, "record", kOneString).status, CallStatus::Failed);
    EXPECT_EQ(bridge->callStaticVoid(kRecorder, "record", kOneString, {"a", "b"}).status, CallStatus::Failed);
    EXPECT_EQ(bridge->callStaticString(kRecorder, "record", kOneString, {"a"}).status, CallStatus::Failed);
    EXPECT_EQ(bridge->callStaticVoid(kTexts, "greeting", kReturnsString).status, CallStatus::Failed);
    // Still empty since SetUp, which shows that none of the refused calls reached the recorder.
    EXPECT_EQ(recorded(), "");
}

TEST_F(JniPlatformBridgeTest, AJavaExceptionIsFailedClearedAndDiagnosed) {
    std::vector<std::string> diagnostics;
    engine::setDiagnosticsEnabled(true);
    engine::setLogSink([&](const std::string& line) { diagnostics.push_back(line); });
    EXPECT_EQ(bridge->callStaticVoid(kRecorder, "fail", kOneString, {"boom"}).status, CallStatus::Failed);
    expectBridgeStillWorks();
    const auto result = bridge->callStaticString(kRecorder, "failWithText", kReturnsString);
    EXPECT_EQ(result.status, CallStatus::Failed);
    EXPECT_EQ(result.value, "");
    expectBridgeStillWorks();
    // Two throwing calls give exactly two lines, so the successful calls in between must log
    // nothing.
    ASSERT_EQ(diagnostics.size(), 2u);
    EXPECT_NE(diagnostics[0].find("java.lang.IllegalStateException: boom"), std::string::npos) << diagnostics[0];
}

TEST_F(JniPlatformBridgeTest, TextKeepsEveryCharacterBothWays) {
    // Pairs UTF-8 bytes with the code points Java should see, in hex. For example C3 A9 gives (3
    // << 6) + 0x29 = e9. The emoji need surrogate pairs in Java, and the row with a zero byte
    // passes its length of 3 because a plain literal would end at the zero. JNI's own modified
    // UTF-8 encodes both of these differently from standard UTF-8.
    const struct {
        std::string text;
        std::string codePoints;
    } cases[] = {
        {"salon", "73 61 6c 6f 6e"},
        {"", ""},
        {"h\xC3\xA9", "68 e9"},                                  // é
        {"\xE4\xB8\xAD\xE6\x96\x87", "4e2d 6587"},               // 中文
        {"\xF0\x9F\x8E\x89 \xF0\x9F\x91\x97", "1f389 20 1f457"}, // 🎉 👗
        {std::string("a\0b", 3), "61 0 62"},
        {"\xEF\xBF\xBF", "ffff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePoints);
        // The first call checks text going into Java and the second checks text coming back, so an
        // error in one direction cannot cancel out an error in the other.
        EXPECT_EQ(bridge->callStaticString(kTexts, "codePoints", kStringToString, {c.text}).value, c.codePoints);
        EXPECT_EQ(bridge->callStaticString(kTexts, "fromCodePoints", kStringToString, {c.codePoints}).value, c.text);
    }
}

TEST_F(JniPlatformBridgeTest, MalformedTextBecomesReplacementCharacters) {
    // Each bad byte becomes its own U+FFFD: FF gives one, C0 and AF give two, and the valid
    // letters around them survive. The literal is split because b is a hex digit and would
    // otherwise be read as part of the escape.
    EXPECT_EQ(bridge
                  ->callStaticString(kTexts, "codePoints", kStringToString,
                                     {"a\xFF"
                                      "b\xC0\xAF"})
                  .value,
              "61 fffd 62 fffd fffd");
    // A surrogate without its partner has no UTF-8 form, so it comes back as U+FFFD, the bytes EF
    // BF BD.
    EXPECT_EQ(bridge->callStaticString(kTexts, "brokenSurrogate", kReturnsString).value,
              "a\xEF\xBF\xBD"
              "b");
}

// A native method gets no user data pointer, so its results go into a variable at namespace scope.
std::vector<std::string> delivered;

// The characters from GetStringChars need not end in a zero, so the length is asked for
// separately. The text is copied and converted before the buffer is released.
void JNICALL deliver(JNIEnv* env, jclass, jstring text) {
    const jchar* chars = env->GetStringChars(text, nullptr);
    delivered.push_back(engine::utf16ToUtf8(std::u16string(chars, chars + env->GetStringLength(text))));
    env->ReleaseStringChars(text, chars);
}

TEST_F(JniPlatformBridgeTest, ARegisteredNativeMethodRunsWhenJavaCallsIt) {
    delivered.clear();
    ASSERT_TRUE(bridge->registerNatives(kNativeCaller, {{"deliver", kOneString, reinterpret_cast<void*>(&deliver)}}));
    // The call goes from C++ into Java's relay, which calls back into deliver. The added prefix
    // proves that the text passed through Java on the way.
    EXPECT_EQ(bridge->callStaticVoid(kNativeCaller, "relay", kOneString, {"\xE2\x9C\xA8 salon"}).status,
              CallStatus::Ok);
    EXPECT_EQ(delivered, std::vector<std::string>{"relayed \xE2\x9C\xA8 salon"});
}

TEST_F(JniPlatformBridgeTest, RegisteringNativesThatJavaDoesNotDeclareFails) {
    void* function = reinterpret_cast<void*>(&deliver);
    // Registration fails for an unknown class, an undeclared method name, a signature that differs
    // from the declared one, and a null function pointer.
    EXPECT_FALSE(bridge->registerNatives("org/partysalon/bridgetest/Missing", {{"deliver", kOneString, function}}));
    EXPECT_FALSE(bridge->registerNatives(kNativeCaller, {{"missing", kOneString, function}}));
    EXPECT_FALSE(bridge->registerNatives(kNativeCaller, {{"deliver", "()V", function}}));
    EXPECT_FALSE(bridge->registerNatives(kNativeCaller, {{"deliver", kOneString, nullptr}}));
    expectBridgeStillWorks();
}

TEST_F(JniPlatformBridgeTest, AThreadUnknownToTheJvmIsAttachedForItsCalls) {
    engine::CallResult fromThread;
    // A JNIEnv belongs to one thread, and this new thread has none until it is attached to the
    // JVM. Joining before the checks makes the result complete and visible to the main thread.
    std::thread worker([&] { fromThread = bridge->callStaticVoid(kRecorder, "record", kOneString, {"worker"}); });
    worker.join();
    EXPECT_EQ(fromThread.status, CallStatus::Ok);
    EXPECT_EQ(recorded(), "worker");
}

} // namespace

#endif
