#include "game/framework/SUIView.h"

#include "game/framework/SUIManager.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

SUIView* SUIView::create() { return engine::createAutoreleased<SUIView>(); }

void SUIView::onEnter() {
    SUIManager* popups = SUIManager::getInstance();
    _fixedListener = makeTouchListener();
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        _fixedListener.get(), FIRST_PRIORITY - popups->getSUIView_index());
    popups->setSUIView_index(popups->getSUIView_index() + 1);
    Node::onEnter();
}

void SUIView::onExit() {
    // Fixed-priority listeners outlive their node unless taken out by hand.
    if (_fixedListener) engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_fixedListener.get());
    _fixedListener.reset();
    Node::onExit();
}
