// Plays a read script against a launched session in virtual time: each frame is 1/60 s of
// game time however long the machine takes for it. `state` and `tree` print one JSON line on
// the output; failed expectations and steps that cannot be done are told on the error stream.
#pragma once

#include "desktop/Script.h"

#include "engine/math/Vec2.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace desktop {

class Session;

class ScriptPlayer {
public:
    ScriptPlayer(Session& session, std::string outDir, std::ostream& out, std::ostream& err);

    // 0 when every expectation held, 1 when one failed or a step could not be done. A failed
    // expectation lets the script go on, so one run shows every difference; a step that cannot
    // be done (no such node, no picture) ends it, as what follows would act on the wrong screen.
    int play(const std::vector<ScriptCommand>& commands);

private:
    // False when the script has to stop.
    bool run(const ScriptCommand& command);
    bool nodeCentre(const ScriptCommand& command, const NodeTarget& target, engine::Vec2& centre);
    bool shot(const ScriptCommand& command);
    void expect(const ScriptCommand& command);
    void expectNode(const ScriptCommand& command);
    void fit(const ScriptCommand& command);
    void fail(const ScriptCommand& command, const std::string& message);

    Session& _session;
    std::string _outDir;
    std::ostream& _out;
    std::ostream& _err;
    bool _failed = false;
    // Every name the script taps or drags: what the game takes touches on, for `fit`.
    std::vector<std::string> _tapped;
};

} // namespace desktop
