/*
 * Carries out a tap on a dress-up item. The icon's style number selects a row of the category
 * table, and that row supplies the setter, the dressing method and the save key, so one handler
 * serves every category. The level is reached as the list's parent, and its tray is told last.
 */
#include "game/levels/salon/QIRAGAMEZhuangBanListIconView.h"

#include "game/levels/salon/QIRAGAMEZhuangBanListView.h"
#include "game/levels/salon/QIRAGAMEZhuangBanToolView.h"
#include "game/levels/salon/QIRAGAMEZhuangBanView.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/state/DataManager.h"

#include "engine/store/UserDefault.h"

namespace partysalon {

QIRAGAMEZhuangBanListIconView* QIRAGAMEZhuangBanListIconView::create() {
    return engine::createAutoreleased<QIRAGAMEZhuangBanListIconView>();
}

void QIRAGAMEZhuangBanListIconView::onClick() {
    const ZhuangBanCategory* entry = QIRAGAMEZhuangBanListView::category(getIconStyle());
    auto* list = dynamic_cast<QIRAGAMEZhuangBanListView*>(getListView());
    auto* level = list ? dynamic_cast<QIRAGAMEZhuangBanView*>(list->getParent()) : nullptr;
    if (!entry || !level) return;
    // putOn takes a flag and not the item number, so the choice goes into DataManager before the
    // girl is dressed.
    const int item = getIconNum();
    (DataManager::getInstance()->*entry->setChoice)(item);
    (level->*entry->putOn)(true);
    // The choice and the bonus stars it may earn are one commit.
    const engine::UserDefault::Batch pick;
    engine::UserDefault::getInstance()->setIntegerForKey(entry->key, item);
    // The pick stays: choosing the secret item again pays again.
    if (list->getBonusPicks()[size_t(entry->index)] == item)
        if (QIRAGAMEUIView* overlay = QIRAGAMEUIView::getUIView()) overlay->add_zhuangban_star();
    if (QIRAGAMEZhuangBanToolView* tray = level->getTray()) {
        // Set before onDecodeEnd checks the flags, so the tap that uses the last open category
        // also triggers the reveal.
        tray->setStepFlag(entry->index);
        tray->onDecodeEnd();
    }
}

} // namespace partysalon
