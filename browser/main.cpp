// partysalon in the browser: the page's entry points. See docs/web.md.
#include "browser/BrowserRunner.h"

#include "engine/resources/AssetBundles.h"

#include <emscripten/emscripten.h>

#include <string>
#include <vector>

namespace {

// The page reads these through ccall; each answer stays valid until the next call.
std::string lastAnswer;

} // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE const char* ps_state() {
    lastAnswer = browser::currentState();
    return lastAnswer.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* ps_tree() {
    lastAnswer = browser::currentTree();
    return lastAnswer.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* ps_where(const char* target) {
    lastAnswer = browser::nodeCentre(target ? target : "");
    return lastAnswer.c_str();
}
// The page has written a fuller file (a whole font) over the one it stood in for.
EMSCRIPTEN_KEEPALIVE void ps_fuller_arrived() { engine::AssetBundles::fullerArrived(); }
}

int main(int argc, char** argv) { return browser::startInBrowser(std::vector<std::string>(argv, argv + argc)); }
