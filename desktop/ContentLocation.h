// Where the runner finds the content pack when --content does not say: beside the program, in
// the installed tree (<prefix>/share/partysalon/content) or else in the build tree that made it
// (<build>/content). Found from the program's own path at run time, so a moved tree still
// finds its pack.
#pragma once

#include <string>

namespace desktop {

// The first of the two that is a folder, ending in '/'; the installed one when neither is, so
// the runner's complaint names where the pack belongs.
std::string defaultContentDir();

} // namespace desktop
