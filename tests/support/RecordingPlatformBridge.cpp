/*
 * Both call methods share one path: log the call, check its signature, then look up the answer for
 * the method name. Logging comes first, so refused calls show up in calls() and callsTo() too.
 * Registrations go to a separate log and do not affect answers.
 */
#include "support/RecordingPlatformBridge.h"

#include "engine/platform/CallSignature.h"

namespace engine {

std::vector<PlatformCall> RecordingPlatformBridge::callsTo(const std::string& method) const {
    std::vector<PlatformCall> matching;
    for (const PlatformCall& call : _calls) {
        if (call.method == method) matching.push_back(call);
    }
    return matching;
}

std::vector<std::string> RecordingPlatformBridge::methods() const {
    std::vector<std::string> names;
    names.reserve(_calls.size());
    for (const PlatformCall& call : _calls) names.push_back(call.method);
    return names;
}

// Scripted results and the default result survive, so a test can drop the calls made during setup
// and keep its answers.
void RecordingPlatformBridge::clear() {
    _calls.clear();
    _registrations.clear();
}

// Only the method name is looked up, so classes that share a method name share its answer.
CallResult RecordingPlatformBridge::answer(const std::string& method) const {
    const auto scripted = _results.find(method);
    return scripted != _results.end() ? scripted->second : _defaultResult;
}

CallResult RecordingPlatformBridge::callStaticVoid(const std::string& classPath, const std::string& method,
                                                   const std::string& signature, const std::vector<std::string>& args) {
    _calls.push_back({classPath, method, signature, args, false});
    // A refused signature wins over whatever setResult() holds for the method.
    if (!isStringOnlySignature(signature, args.size(), false)) return {CallStatus::Failed, {}};
    return {answer(method).status, {}};
}

CallResult RecordingPlatformBridge::callStaticString(const std::string& classPath, const std::string& method,
                                                     const std::string& signature,
                                                     const std::vector<std::string>& args) {
    _calls.push_back({classPath, method, signature, args, true});
    if (!isStringOnlySignature(signature, args.size(), true)) return {CallStatus::Failed, {}};
    return answer(method);
}

bool RecordingPlatformBridge::registerNatives(const std::string& classPath, const std::vector<NativeMethod>& methods) {
    _registrations.push_back({classPath, methods});
    return true;
}

} // namespace engine
