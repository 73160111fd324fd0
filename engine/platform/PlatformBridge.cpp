/*
 * Holds the process-wide bridge behind a mutex and hands it out as a shared pointer, so a caller's
 * copy stays alive even if another thread replaces the bridge meanwhile.
 */
#include "engine/platform/PlatformBridge.h"

#include <mutex>

namespace engine {
namespace {

class AbsentPlatform : public PlatformBridge {
public:
    CallResult callStaticVoid(const std::string&, const std::string&, const std::string&,
                              const std::vector<std::string>&) override {
        // A default CallResult carries NoSuchMethod and an empty value.
        return {};
    }
    CallResult callStaticString(const std::string&, const std::string&, const std::string&,
                                const std::vector<std::string>&) override {
        return {};
    }
    bool registerNatives(const std::string&, const std::vector<NativeMethod>&) override { return false; }
};

std::mutex currentMutex;

std::shared_ptr<PlatformBridge>& currentBridge() {
    static std::shared_ptr<PlatformBridge> bridge;
    return bridge;
}

} // namespace

void PlatformBridge::setCurrent(std::shared_ptr<PlatformBridge> bridge) {
    std::lock_guard<std::mutex> lock(currentMutex);
    currentBridge() = std::move(bridge);
}

std::shared_ptr<PlatformBridge> PlatformBridge::current() {
    // Kept apart from currentBridge(), so an unset or null bridge still leaves callers an object
    // to call and current() does not return null.
    static const std::shared_ptr<PlatformBridge> absent = std::make_shared<AbsentPlatform>();
    std::lock_guard<std::mutex> lock(currentMutex);
    return currentBridge() ? currentBridge() : absent;
}

} // namespace engine
