/*
 * Turns a tap on an icon of the makeup list into a stored choice. onClick finds the category by
 * the icon's style, reaches the tray through the list and the list's parent, and saves the item
 * through the category's own setter. Hair and lenses finish their step right here, while a brush
 * colour leaves its step to the stroke painted later with the tray's tool.
 */
#include "game/levels/salon/QIRAGAMEHuaZhuangListIconView.h"

#include "game/levels/salon/QIRAGAMEHuaZhuangListView.h"
#include "game/levels/salon/QIRAGAMEHuaZhuangToolView.h"
#include "game/levels/salon/QIRAGAMEHuaZhuangView.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/state/DataManager.h"

namespace partysalon {

namespace {

// Both flags equal the index of their category in the list's table; the tray's five brushes hold 0
// to 4.
constexpr int HAIR_FLAG = 6;
constexpr int LENS_FLAG = 5;
// A pick used up on the list can never match again.
constexpr int USED_PICK = 0;

} // namespace

QIRAGAMEHuaZhuangListIconView* QIRAGAMEHuaZhuangListIconView::create() {
    return engine::createAutoreleased<QIRAGAMEHuaZhuangListIconView>();
}

void QIRAGAMEHuaZhuangListIconView::onClick() {
    const HuaZhuangCategory* entry = QIRAGAMEHuaZhuangListView::category(getIconStyle());
    auto* list = dynamic_cast<QIRAGAMEHuaZhuangListView*>(getListView());
    auto* level = list ? dynamic_cast<QIRAGAMEHuaZhuangView*>(list->getParent()) : nullptr;
    QIRAGAMEHuaZhuangToolView* tray = level ? level->getTray() : nullptr;
    if (!entry || !tray) return;
    const int item = getIconNum();
    tray->initTool();
    (DataManager::getInstance()->*entry->setChoice)(item);
    if (item != 0) list->onItemChosen();
    if (entry->list == QIRAGAMEHuaZhuang_LIST::LIST_TOUFA || entry->list == QIRAGAMEHuaZhuang_LIST::LIST_TONGKONG) {
        if (entry->list == QIRAGAMEHuaZhuang_LIST::LIST_TOUFA)
            level->addTouFaQIRAGAME(true);
        else
            level->addTongKongQIRAGAME(true);
        if (list->getBonusPicks()[size_t(entry->index)] == item) {
            list->setBonusPick(entry->index, USED_PICK);
            if (QIRAGAMEUIView* overlay = QIRAGAMEUIView::getUIView()) overlay->add_zhuangban_star();
        }
        tray->setStepFlag(entry->list == QIRAGAMEHuaZhuang_LIST::LIST_TOUFA ? HAIR_FLAG : LENS_FLAG);
        tray->onDecodeEnd();
        return;
    }
    tray->onForeverJumpTool(entry->tool, true);
    // The tint reads the lipstick choice back from DataManager, so the setter above has to run
    // first.
    if (entry->list == QIRAGAMEHuaZhuang_LIST::LIST_KOUHONG) tray->addKouHong();
}

} // namespace partysalon
