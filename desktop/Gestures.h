// A finger and the back key in virtual time, as scripts and the monkey play them: each event
// reaches the game in the frame that follows it, as on a device. Frames stop early when the
// session is asked to stop (the window was closed).
#pragma once

#include "engine/math/Vec2.h"

namespace desktop {

class Session;

void playFrames(Session& session, int count);
// Down, a frame, up, a frame.
void tap(Session& session, const engine::Vec2& at);
// Down at the start, a frame; a move every frame along the straight line for `seconds` (at
// least one); up at the end, a frame.
void drag(Session& session, const engine::Vec2& from, const engine::Vec2& to, float seconds);
// Down and up, then a frame.
void pressBack(Session& session);

} // namespace desktop
