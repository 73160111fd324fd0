// The runner's command line. The options are a contract with tests and QA scripts, so their
// names and meanings do not change; parsing only checks their form, not whether files exist.
#pragma once

#include "engine/math/Size.h"

#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct Options {
    bool headless = false;
    // The device screen in points; the window shows it scaled down to fit the desktop.
    engine::Size size{1080, 1920};
    // Points at the top of the screen covered by a notch.
    int safeTop = 0;
    // Empty: the engine's default writable directory.
    std::string dataDir;
    // Empty: the pack the build made.
    std::string contentDir;
    std::string settingsFile;
    // Empty: taken from the environment's locale.
    std::string language;
    std::string country;
    std::optional<long> seed;
    std::string scriptFile;
    // Where `shot` writes its pictures; the current directory unless given.
    std::string outDir = ".";
    // Every diagnostic (a file, node or text the game looked for and did not find, or
    // malformed content) is printed and fails a scripted run.
    bool strict = false;
    // Random play of this many actions instead of a script.
    std::optional<long> monkeyActions;
    // Off: the ways out of the game call the platform at once, without the grown-ups' gate, as
    // the studio's own scripts want.
    bool parentalGate = true;
    // Frames timed into this file, every profileEvery-th drawn and counted too
    // (docs/runner-scripts.md); empty: none.
    std::string profileFile;
    long profileEvery = 1;
};

struct OptionsResult {
    std::optional<Options> options;
    // Why the command line was refused; empty when it was accepted.
    std::string error;
};

// argv[0] is the program name.
OptionsResult parseOptions(const std::vector<std::string>& arguments);

const char* usage();

} // namespace desktop
