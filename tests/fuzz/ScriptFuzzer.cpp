// The runner's own inputs: a script (with the JSON values of its expect lines) and a settings file.
#include "desktop/Script.h"
#include "desktop/Settings.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const desktop::ParsedScript script = desktop::parseScript(text);
    for (const desktop::ScriptCommand& command : script.commands) {
        for (const desktop::NodeTarget& target : command.targets) (void)target.text();
    }
    (void)desktop::parseSettings(text);
    return 0;
}
