// A platform bridge for tests: it writes down every call and registration and answers from a
// script keyed by method name. Methods without a scripted answer are missing (NoSuchMethod)
// unless another default answer is set. A signature the real bridge would refuse is Failed here
// too.
#pragma once

#include "engine/platform/PlatformBridge.h"

#include <map>

namespace engine {

struct PlatformCall {
    std::string classPath;
    std::string method;
    std::string signature;
    std::vector<std::string> args;
    bool wantsString = false; // made through callStaticString
};

struct NativeRegistration {
    std::string classPath;
    std::vector<NativeMethod> methods;
};

class RecordingPlatformBridge : public PlatformBridge {
public:
    // For void calls only the status is used.
    void setResult(const std::string& method, CallResult result) { _results[method] = std::move(result); }
    void setDefaultResult(CallResult result) { _defaultResult = std::move(result); }

    const std::vector<PlatformCall>& calls() const { return _calls; }
    std::vector<PlatformCall> callsTo(const std::string& method) const;
    // The names of the methods called, in order.
    std::vector<std::string> methods() const;
    const std::vector<NativeRegistration>& registrations() const { return _registrations; }
    void clear();

    CallResult callStaticVoid(const std::string& classPath, const std::string& method, const std::string& signature,
                              const std::vector<std::string>& args = {}) override;
    CallResult callStaticString(const std::string& classPath, const std::string& method, const std::string& signature,
                                const std::vector<std::string>& args = {}) override;
    // Always succeeds.
    bool registerNatives(const std::string& classPath, const std::vector<NativeMethod>& methods) override;

private:
    CallResult answer(const std::string& method) const;

    std::map<std::string, CallResult> _results;
    CallResult _defaultResult;
    std::vector<PlatformCall> _calls;
    std::vector<NativeRegistration> _registrations;
};

} // namespace engine
