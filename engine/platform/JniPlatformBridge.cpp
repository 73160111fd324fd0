/*
 * Carries calls from C++ to static Java methods and binds native functions to Java classes. Both
 * public call forms meet in call(), which checks the signature, obtains this thread's JNIEnv,
 * opens a local reference frame, finds the class and method, converts the arguments and makes the
 * call. Classes are cached as global references shared between threads under a mutex, while a
 * JNIEnv belongs to one thread and is fetched anew for each operation. Failing JNI steps must have
 * their exception cleared before the next JNI call, which is why the error paths go through
 * takeException.
 */
#include "engine/platform/JniPlatformBridge.h"

// Without a JDK or NDK on the include path there is no JVM to bridge to; the class is then
// left undefined and nothing may construct it.
#if __has_include(<jni.h>)

#include "engine/base/Log.h"
#include "engine/platform/CallSignature.h"
#include "engine/platform/Utf16.h"

#include <jni.h>

#include <mutex>
#include <unordered_map>

namespace engine {
namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

// Detaches, when the thread ends, a thread that the bridge attached.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};

// One per thread. Its vm stays null on threads that Java or other code attached, so their end does
// not trigger a detach here.
thread_local ThreadAttachment attachment;

// NewString takes UTF-16 units with an explicit length, unlike NewStringUTF, which expects JNI's
// modified UTF-8. A character beyond U+FFFF passes as two units: U+1F600 becomes D83D DE00. The
// units are copied because jchar and char16_t are distinct types.
jstring newString(JNIEnv* env, const std::string& text) {
    const std::u16string units = utf8ToUtf16(text);
    std::vector<jchar> chars(units.begin(), units.end());
    return env->NewString(chars.data(), static_cast<jsize>(chars.size()));
}

std::string stringText(JNIEnv* env, jstring text) {
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return {};
    // The characters are not guaranteed to end in a zero, so the length bounds the copy. The copy
    // is made before the release, after which chars is invalid.
    const std::u16string units(chars, chars + length);
    env->ReleaseStringChars(text, chars);
    return utf16ToUtf8(units);
}

// Clears the pending exception; with diagnostics on, returns its toString().
std::string takeException(JNIEnv* env) {
    const jthrowable thrown = env->ExceptionOccurred();
    // Clearing comes before the lookups below, because JNI forbids most calls while an exception
    // is pending; thrown still refers to the object.
    env->ExceptionClear();
    if (!thrown || !diagnosticsEnabled()) return {};
    std::string text = "?";
    const jclass objectClass = env->FindClass("java/lang/Object");
    const jmethodID toString =
        objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        const auto description = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (description && !env->ExceptionCheck()) text = stringText(env, description);
    }
    // The lookups or toString() itself may have thrown; that second exception is dropped and the
    // text stays "?".
    env->ExceptionClear();
    return text;
}

// Local references made during one call, freed together when it ends: a thread the bridge
// attached never returns to Java, so nothing else would free them.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, size_t references) : _env(env) {
        // The 8 extra slots leave room beyond the arguments for the class, the returned string and
        // the objects takeException makes. A failed push leaves an OutOfMemoryError pending, which
        // is cleared, and then there is no frame to pop.
        _pushed = env->PushLocalFrame(static_cast<jint>(references + 8)) == 0;
        if (!_pushed) env->ExceptionClear();
    }
    ~LocalFrame() {
        if (_pushed) _env->PopLocalFrame(nullptr);
    }
    bool pushed() const { return _pushed; }

private:
    JNIEnv* _env;
    bool _pushed;
};

} // namespace

struct JniPlatformBridge::Impl {
    JavaVM* vm;
    std::mutex mutex;
    // Global references: a class found once stays usable from every thread, including
    // threads whose class loader could not find it.
    std::unordered_map<std::string, jclass> classes;

    // The JNIEnv for the calling thread, attaching it if needed. Null when there is no VM, when
    // the attach fails, or when GetEnv reports anything but a detached thread, such as an
    // unsupported version.
    JNIEnv* env() {
        if (!vm) return nullptr;
        void* found = nullptr;
        const jint status = vm->GetEnv(&found, kJniVersion);
        if (status == JNI_OK) return static_cast<JNIEnv*>(found);
        if (status != JNI_EDETACHED) return nullptr;
        JNIEnv* attached = nullptr;
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) return nullptr;
        // Recorded only after a successful attach, so the thread's exit detaches exactly what was
        // attached here.
        attachment.vm = vm;
        return attached;
    }

    // nullptr when the class cannot be found; the pending error is cleared.
    jclass findClass(JNIEnv* jni, const std::string& classPath) {
        // Held through the lookup too, so two threads asking for the same new class cannot both
        // create a global reference. Entries stay until the bridge is destroyed, so the returned
        // class remains usable after the lock is released.
        std::lock_guard<std::mutex> lock(mutex);
        const auto cached = classes.find(classPath);
        if (cached != classes.end()) return cached->second;
        const jclass local = jni->FindClass(classPath.c_str());
        if (!local) {
            takeException(jni);
            return nullptr;
        }
        // The local reference dies with the caller's LocalFrame; only the global one may be
        // cached. Failed lookups are not cached, so a later call tries again.
        const auto global = static_cast<jclass>(jni->NewGlobalRef(local));
        if (global) classes.emplace(classPath, global);
        return global;
    }
};

JniPlatformBridge::JniPlatformBridge(JavaVM_* vm) : _impl(std::make_unique<Impl>()) { _impl->vm = vm; }

JniPlatformBridge::~JniPlatformBridge() {
    // Deleting global references needs a JNIEnv, so this may attach the destroying thread. Without
    // one the references are left alone.
    JNIEnv* jni = _impl->env();
    if (!jni) return;
    for (auto& entry : _impl->classes) jni->DeleteGlobalRef(entry.second);
}

CallResult JniPlatformBridge::callStaticVoid(const std::string& classPath, const std::string& method,
                                             const std::string& signature, const std::vector<std::string>& args) {
    return call(classPath, method, signature, args, false);
}

CallResult JniPlatformBridge::callStaticString(const std::string& classPath, const std::string& method,
                                               const std::string& signature, const std::vector<std::string>& args) {
    return call(classPath, method, signature, args, true);
}

CallResult JniPlatformBridge::call(const std::string& classPath, const std::string& method,
                                   const std::string& signature, const std::vector<std::string>& args,
                                   bool returnsString) {
    const char* name = method.c_str();
    // Checked before the JVM is touched: CallStatic...MethodA reads as many values as the
    // signature declares, with no check against the array's size.
    if (!isStringOnlySignature(signature, args.size(), returnsString)) {
        diagnostic("platform: cannot call %s.%s%s with %zu string arguments", classPath.c_str(), name,
                   signature.c_str(), args.size());
        return {CallStatus::Failed, {}};
    }
    JNIEnv* jni = _impl->env();
    if (!jni) {
        diagnostic("platform: no JVM for this thread");
        return {CallStatus::Failed, {}};
    }
    // Opened before findClass so that its local class reference is freed as well, on every return
    // path below.
    LocalFrame frame(jni, args.size());
    if (!frame.pushed()) return {CallStatus::Failed, {}};
    const jclass target = _impl->findClass(jni, classPath);
    if (!target) return {CallStatus::NoSuchMethod, {}};
    const jmethodID id = jni->GetStaticMethodID(target, name, signature.c_str());
    if (!id) {
        takeException(jni);
        return {CallStatus::NoSuchMethod, {}};
    }
    // Each jvalue holds a local reference that lives until the frame is popped, which is after the
    // call.
    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        values[i].l = newString(jni, args[i]);
        if (!values[i].l) {
            takeException(jni);
            return {CallStatus::Failed, {}};
        }
    }
    CallResult result{CallStatus::Ok, {}};
    jobject returned = nullptr;
    if (returnsString) {
        returned = jni->CallStaticObjectMethodA(target, id, values.data());
    } else {
        jni->CallStaticVoidMethodA(target, id, values.data());
    }
    // Must precede any use of returned, whose value means nothing while an exception is pending.
    // takeException is needed even with diagnostics off, since it does the clearing.
    if (jni->ExceptionCheck()) {
        const std::string thrown = takeException(jni);
        diagnostic("platform: %s.%s threw %s", classPath.c_str(), name, thrown.c_str());
        return {CallStatus::Failed, {}};
    }
    if (returned) result.value = stringText(jni, static_cast<jstring>(returned));
    return result;
}

bool JniPlatformBridge::registerNatives(const std::string& classPath, const std::vector<NativeMethod>& methods) {
    std::vector<JNINativeMethod> table;
    table.reserve(methods.size());
    for (const NativeMethod& method : methods) {
        // One missing function rejects the whole list before anything is bound.
        if (!method.function) {
            diagnostic("platform: no function for native %s.%s", classPath.c_str(), method.name.c_str());
            return false;
        }
        // The entries point into the caller's strings without copying them, which suffices because
        // methods outlives the RegisterNatives call. The casts serve JNI headers that declare
        // these fields as non-const.
        table.push_back(
            {const_cast<char*>(method.name.c_str()), const_cast<char*>(method.signature.c_str()), method.function});
    }
    JNIEnv* jni = _impl->env();
    if (!jni) return false;
    LocalFrame frame(jni, 0);
    if (!frame.pushed()) return false;
    const jclass target = _impl->findClass(jni, classPath);
    if (!target) {
        diagnostic("platform: no class %s for native methods", classPath.c_str());
        return false;
    }
    // On failure a NoSuchMethodError is typically pending; it is cleared here so that the thread
    // can go on making JNI calls.
    if (jni->RegisterNatives(target, table.data(), static_cast<jint>(table.size())) != JNI_OK) {
        const std::string thrown = takeException(jni);
        diagnostic("platform: cannot bind natives of %s: %s", classPath.c_str(), thrown.c_str());
        return false;
    }
    return true;
}

} // namespace engine

#endif
