// Points standard error at /dev/null for a scope, unless diagnostics are on. The audio stack
// (ALSA probing for a sound card, the MP3 decoder meeting a damaged file) writes its own notes
// there, and players must see nothing.
#pragma once

namespace engine {

class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int _saved = -1;
};

} // namespace engine
