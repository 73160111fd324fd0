/*
 * Registers a fresh fixed-priority listener on each entry and drops it on exit, calling
 * Node::onEnter directly so that BaseView adds no second one.
 */
#include "game/framework/SUIADView.h"

#include "game/framework/SUIManager.h"

SUIADView* SUIADView::create() { return engine::createAutoreleased<SUIADView>(); }

void SUIADView::onEnter() {
    _fixedListener = makeTouchListener();
    SUIManager::getInstance()->registerPopupListener(_fixedListener.get(), FIRST_PRIORITY);
    Node::onEnter();
}

void SUIADView::onExit() {
    SUIManager::getInstance()->unregisterPopupListener(_fixedListener.get());
    _fixedListener.reset();
    Node::onExit();
}
