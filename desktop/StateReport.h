// The game's state as one JSON object, for the script commands `state` and `expect`: the
// current screen, every field of the game-state store, the sound switch, the banner, the popup
// counter, the children of the main containers and what the desktop platform shows. Each field
// is one line of the table in StateReport.cpp.
#pragma once

#include <string>
#include <vector>

namespace desktop {

class DesktopPlatform;

// One line of JSON. Without a platform its field is null.
std::string stateJson(const DesktopPlatform* platform);

// The class of the view the main layer shows, "" between tearing one down and building the next.
std::string mainViewName();
// The classes of the open popups, the one on top last: the views of the popup stack and the
// views over the grey backdrop, in the running scene and not under a hidden node.
std::vector<std::string> openPopupNames();

struct FieldCheck {
    bool held = false;
    // The field's value as JSON, or "(no such field)".
    std::string actual;
};

// Compares the top-level field `key` of the state with `expected`, read as JSON: numbers by
// value (1 equals 1.0), arrays and objects element by element.
FieldCheck checkField(const std::string& stateJson, const std::string& key, const std::string& expected);

} // namespace desktop
