// Calls into the platform layer: static methods addressed by class path ("org/example/Ads"),
// method name and JNI signature, with string arguments and a void or String result, plus the
// binding of native entry points. "No such method" is its own answer, so callers can treat a
// platform without the method as one without the feature.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class CallStatus {
    Ok,
    NoSuchMethod, // the class or the method with that signature is not there
    Failed,       // the method threw, or the call could not be made
};

struct CallResult {
    CallStatus status = CallStatus::NoSuchMethod;
    // The String result; empty for void methods and when the method returned null.
    std::string value;

    bool ok() const { return status == CallStatus::Ok; }
};

// A native entry point: `function` has the platform's native calling convention for
// `signature` (for JNI: JNIEnv*, jclass, then the declared arguments).
struct NativeMethod {
    std::string name;
    std::string signature;
    void* function = nullptr;
};

class PlatformBridge {
public:
    virtual ~PlatformBridge() = default;

    // The signature must take only java.lang.String arguments, one per entry of args, and
    // return V (callStaticVoid) or Ljava/lang/String; (callStaticString); any other is Failed.
    virtual CallResult callStaticVoid(const std::string& classPath, const std::string& method,
                                      const std::string& signature, const std::vector<std::string>& args = {}) = 0;
    virtual CallResult callStaticString(const std::string& classPath, const std::string& method,
                                        const std::string& signature, const std::vector<std::string>& args = {}) = 0;
    virtual bool registerNatives(const std::string& classPath, const std::vector<NativeMethod>& methods) = 0;

    // The bridge the game calls through. Until one is set (and after setting nullptr) every
    // call answers NoSuchMethod and registration fails: a platform with nothing behind it.
    static void setCurrent(std::shared_ptr<PlatformBridge> bridge);
    static std::shared_ptr<PlatformBridge> current();
};

} // namespace engine
