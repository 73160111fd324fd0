/*
 * Turns taps, drags and back presses into session events with frames stepped between them; only
 * the back key's down and up share a frame.
 */
#include "desktop/Gestures.h"

#include "desktop/Session.h"

#include <algorithm>

namespace desktop {

void playFrames(Session& session, int count) {
    // A stop request ends the frames but not the gesture: its remaining events, the finger's lift
    // included, are still sent.
    for (int i = 0; i < count && !session.stopRequested(); ++i) session.step();
}

void tap(Session& session, const engine::Vec2& at) {
    session.fingerDown(at);
    playFrames(session, 1);
    session.fingerUp(at);
    playFrames(session, 1);
}

void drag(Session& session, const engine::Vec2& from, const engine::Vec2& to, float seconds) {
    session.fingerDown(from);
    playFrames(session, 1);
    const int steps = std::max(1, Session::framesFor(seconds));
    for (int i = 1; i <= steps; ++i) {
        session.fingerMove(from.lerp(to, float(i) / float(steps)));
        playFrames(session, 1);
    }
    session.fingerUp(to);
    playFrames(session, 1);
}

void pressBack(Session& session) {
    session.backKey(true);
    session.backKey(false);
    playFrames(session, 1);
}

} // namespace desktop
