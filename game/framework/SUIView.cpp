/*
 * Swaps the base view's scene-graph touch listener for a fixed-priority one, held from entering
 * the scene to leaving it.
 */
#include "game/framework/SUIView.h"

#include "game/framework/SUIManager.h"

SUIView* SUIView::create() { return engine::createAutoreleased<SUIView>(); }

void SUIView::onEnter() {
    _fixedListener = makeTouchListener();
    SUIManager::getInstance()->registerPopupListener(_fixedListener.get(), FIRST_PRIORITY);
    // Skips BaseView::onEnter, which would register a second listener.
    Node::onEnter();
}

void SUIView::onExit() {
    SUIManager::getInstance()->unregisterPopupListener(_fixedListener.get());
    _fixedListener.reset();
    Node::onExit();
}
