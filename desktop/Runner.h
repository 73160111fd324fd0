// The runner's whole run from its command line: checks the options, the settings file and the
// script, sets the game up on this machine and plays it in the window, headless, or by script.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace desktop {

// Exit codes: 0 played to the end with every expectation held; 1 an expectation failed or the
// game could not be played (no window, a step of the script could not be done); 2 the command
// line, the settings file or the script could not be read, or another runner plays on the data
// folder.
int runPartysalon(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace desktop
