// The platform bridge over JNI: static Java methods found by class path, name and signature,
// strings passed as UTF-16 so every character survives, Java exceptions cleared and reported
// as Failed. Threads not yet known to the JVM are attached on first use and detached when
// they end.
#pragma once

#include "engine/platform/PlatformBridge.h"

struct JavaVM_;

namespace engine {

class JniPlatformBridge : public PlatformBridge {
public:
    explicit JniPlatformBridge(JavaVM_* vm);
    ~JniPlatformBridge() override;
    JniPlatformBridge(const JniPlatformBridge&) = delete;
    JniPlatformBridge& operator=(const JniPlatformBridge&) = delete;

    // A null String result is Ok with an empty value, as is an empty String.
    CallResult callStaticVoid(const std::string& classPath, const std::string& method, const std::string& signature,
                              const std::vector<std::string>& args = {}) override;
    CallResult callStaticString(const std::string& classPath, const std::string& method, const std::string& signature,
                                const std::vector<std::string>& args = {}) override;
    // False when the class, or a declared native method of one of the names and signatures,
    // is missing.
    bool registerNatives(const std::string& classPath, const std::vector<NativeMethod>& methods) override;

private:
    struct Impl;
    CallResult call(const std::string& classPath, const std::string& method, const std::string& signature,
                    const std::vector<std::string>& args, bool returnsString);

    std::unique_ptr<Impl> _impl;
};

} // namespace engine
