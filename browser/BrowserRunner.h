// The game in the browser, on the desktop runner's session: the page's options as a command
// line, a script played first in virtual time with its lines handed to the page, then play in
// the browser's own frame loop, which gets control back after every frame.
#pragma once

#include <string>
#include <vector>

namespace browser {

// Where the page puts the pack and the lasting data folder.
constexpr const char* CONTENT_DIR = "/content/";
constexpr const char* DATA_DIR = "/data/";

// Starts play and returns at once; the browser's frame loop goes on with it. Returns 2 when
// the options cannot be read, 1 when there is nothing to draw on, else 0 (a script's own
// result reaches the page when it has played).
int startInBrowser(const std::vector<std::string>& arguments);

// The game's state and its running scene as the script commands `state` and `tree` print
// them, for the page and its tests; "null" before play has started.
std::string currentState();
std::string currentTree();
// The centre, in device points, of the node a finger would reach by that name ("step:1" with
// a tag), as "[x,y]"; "null" when none is shown.
std::string nodeCentre(const std::string& target);

} // namespace browser
