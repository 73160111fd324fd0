/*
 * Loads a centred background and layout, registers each with the view and adds them in that order,
 * so that the layout draws in front and is the node handed back to the caller.
 */
#include "game/meta/MenuScreen.h"

#include "game/framework/BaseView.h"
#include "game/framework/ReaderManager.h"

namespace partysalon {

engine::Node* MenuScreen::load(BaseView* view, const char* background, const char* layout, SCALETYPE layoutScale) {
    engine::Node* behind = ReaderManager::getNodeFromStudio(background, ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_BIG);
    view->setUIBgNode(behind);
    view->addChild(behind);
    engine::Node* front = ReaderManager::getNodeFromStudio(layout, ALIGNTYPE::ALIGN_CENTER, layoutScale);
    view->setUINode(front);
    view->addChild(front);
    return front;
}

} // namespace partysalon
