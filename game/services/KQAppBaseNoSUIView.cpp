/*
 * Enters and leaves the scene through BaseView directly, passing over the classes in between.
 */
#include "game/services/KQAppBaseNoSUIView.h"

namespace partysalon {

void KQAppBaseNoSUIView::onEnter() { BaseView::onEnter(); } // NOLINT(bugprone-parent-virtual-call)

void KQAppBaseNoSUIView::onExit() { BaseView::onExit(); } // NOLINT(bugprone-parent-virtual-call)

} // namespace partysalon
