#include "game/framework/SUIADView.h"

#include "game/framework/SUIManager.h"

namespace partysalon {

SUIADView* SUIADView::create() { return engine::createAutoreleased<SUIADView>(); }

void SUIADView::onEnter() {
    _fixedListener = makeTouchListener();
    SUIManager::getInstance()->registerPopupListener(_fixedListener.get(), FIRST_PRIORITY);
    // The base view's entering would register a second listener, in scene-graph order; the
    // fixed-priority one stands in for it.
    Node::onEnter(); // NOLINT(bugprone-parent-virtual-call)
}

void SUIADView::onExit() {
    SUIManager::getInstance()->unregisterPopupListener(_fixedListener.get());
    _fixedListener.reset();
    Node::onExit();
}

} // namespace partysalon
