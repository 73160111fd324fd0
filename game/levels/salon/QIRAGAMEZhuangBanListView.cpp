/*
 * Holds the table that drives the dress-up level and the list that shows one row of it at a time.
 * onRun loads the panel and draws one bonus number per category. addList then slides the current
 * category in or out, or builds the icons of a new one, and sends the parent level a message so
 * that the girl and the tray can move. Each icon carries its item number and list value, and a tap
 * uses that value to find the row again.
 */
#include "game/levels/salon/QIRAGAMEZhuangBanListView.h"

#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/levels/SaveFaceView.h"
#include "game/levels/salon/QIRAGAMEZhuangBanListIconView.h"
#include "game/state/DataManager.h"
#include "game/state/GameRandom.h"

#include <cstdlib>

namespace partysalon {

namespace {

const char* const LAYOUT = "w_csb/list.csb";
const char* const CONFIRM_BUTTON = "btn_ok";
const char* const ICONS = "w_huanzhuangguan/w_ui/";
constexpr int STANDING_MARK = 2;

// In the order of their list values; the bonus picks are drawn in the order of the index.
const ZhuangBanCategory CATEGORIES[] = {
    {QIRAGAMEZhuangBan_LIST::ZHUANGBAN_TOUFA, "toufa", true, 16, "icon_QIRAGAMEHuaZhuang_toufa", "w_hytf_",
     &DataManager::setTouFaQIRAGAME, &SaveFaceView::addTouFaQIRAGAME, "toufa", 0, 18},
    {QIRAGAMEZhuangBan_LIST::ZHUANGBAN_TOUSHI, "toushi", true, 16, "icon_QIRAGAMEHuaZhuang_toushi", "w_hyts_",
     &DataManager::setTouShiQIRAGAME, &SaveFaceView::addTouShiQIRAGAME, "toushi", 1, 18},
    {QIRAGAMEZhuangBan_LIST::ZHUANGBAN_XIANGLIAN, "xianglian", true, 16, "icon_QIRAGAMEHuaZhuang_xianglian", "w_hyxl_",
     &DataManager::setXiangLianQIRAGAME, &SaveFaceView::addXiangLianQIRAGAME, "xianglian", 4, 18},
    {QIRAGAMEZhuangBan_LIST::ZHUANGBAN_ERHUAN, "erhuan", true, 16, "icon_QIRAGAMEHuaZhuang_erhuan", "w_hyeh_",
     &DataManager::setErHuanQIRAGAME, &SaveFaceView::addErHuanQIRAGAME, "erhuan", 5, 18},
    {QIRAGAMEZhuangBan_LIST::ZHUANGBAN_LIANYI, "lianyi", false, 24, "icon_QIRAGAMEHuaZhuang_lianyi", "w_hyyf_",
     &DataManager::setLianYiQIRAGAME, &SaveFaceView::addLianYiQIRAGAME, "lianyi", 2, 26},
    {QIRAGAMEZhuangBan_LIST::ZHUANGBAN_XIEZI, "xiezi", false, 24, "icon_QIRAGAMEHuaZhuang_xiezi", "w_hyx_",
     &DataManager::setXieZiQIRAGAME, &SaveFaceView::addXieQIRAGAME, "xiezi", 3, 26},
    {QIRAGAMEZhuangBan_LIST::ZHUANGBAN_SHOUNA, "shouna", false, 16, "icon_QIRAGAMEHuaZhuang_shouna", "w_hyss_",
     &DataManager::setShouNaQIRAGAME, &SaveFaceView::addShouNaQIRAGAME, "shouna", 6, 18},
};

} // namespace

QIRAGAMEZhuangBanListView* QIRAGAMEZhuangBanListView::create() {
    return engine::createAutoreleased<QIRAGAMEZhuangBanListView>();
}

// The result points into the constant table, so it stays valid and nobody frees it. Values without
// a row, such as ZHUANGBAN_NONE, give null.
const ZhuangBanCategory* QIRAGAMEZhuangBanListView::category(int list) {
    for (const ZhuangBanCategory& entry : CATEGORIES)
        if (int(entry.list) == list) return &entry;
    return nullptr;
}

const ZhuangBanCategory* QIRAGAMEZhuangBanListView::categoryOfButton(const std::string& button) {
    for (const ZhuangBanCategory& entry : CATEGORIES)
        if (button == entry.button) return &entry;
    return nullptr;
}

// Items count from 1, hence the minus one before dividing. In a 24-item list item 6 gives 5 / 6 +
// 1 = 1 and item 7 gives 2; in a 16-item list item 4 gives int(0.75) + 1 = 1 and item 5 gives 2.
// Both kinds of list end at group 4.
std::string QIRAGAMEZhuangBanListView::badgeFile(int item, int items) {
    const int group = items > DataManager::CATEGORY_ITEMS ? (item - 1) / 6 + 1 : int(float(item - 1) * 0.25f) + 1;
    return "w_huanzhuangguan/add/" + std::to_string(group) + ".png";
}

void QIRAGAMEZhuangBanListView::onRun() {
    setUINode(ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_RIGHT_CENTER, SCALETYPE::SCALE_SMALL));
    addChild(getUINode());
    // Stays hidden until SalonHelper::revealWhenAllDone shows it, once all categories have been
    // used.
    if (engine::Node* confirm = findPart(CONFIRM_BUTTON)) confirm->setVisible(false);
    _bonusPicks.assign(CATEGORY_COUNT, 0);
    // Walks the indices and not the table, whose rows have the indices 0, 1, 4, 5, 2, 3, 6;
    // swapping the loops would hand the random numbers to other categories. A modulus of 18 gives
    // at most 17, and neither 0 nor 17 matches an item from 1 to 16, so a category can go without
    // a bonus item.
    for (int index = 0; index < CATEGORY_COUNT; ++index)
        for (const ZhuangBanCategory& entry : CATEGORIES)
            if (entry.index == index) _bonusPicks[size_t(index)] = int(GameRandom::next() % entry.bonusModulus);
}

// An index out of range is ignored, and so is any call before onRun, while the vector is still
// empty.
void QIRAGAMEZhuangBanListView::setBonusPick(int index, int value) {
    if (index >= 0 && size_t(index) < _bonusPicks.size()) _bonusPicks[size_t(index)] = value;
}

// Does nothing when the list has no parent or the parent is not a BaseView.
void QIRAGAMEZhuangBanListView::tellLevel(const char* message) {
    if (auto* level = dynamic_cast<BaseView*>(getParent())) level->callback(message);
}

void QIRAGAMEZhuangBanListView::addList(QIRAGAMEZhuangBan_LIST list) {
    const ZhuangBanCategory* entry = category(int(list));
    if (!entry) return;
    // The same category again: its icons are already built, so the panel just slides. The level is
    // told first, so girl and tray start moving along with it.
    if (list == _currentList) {
        if (getListShown()) {
            tellLevel("remove_list");
            setListVisible(false);
        } else {
            tellLevel("add_list");
            setListVisible(true);
        }
        return;
    }
    // Remembered before the icons are built, so the next call with this value toggles the list
    // instead of rebuilding it.
    _currentList = list;
    tellLevel("add_list");
    buildIcons(*entry);
    setListVisible(true);
    setAutoEnable(true);
}

void QIRAGAMEZhuangBanListView::buildIcons(const ZhuangBanCategory& entry) {
    std::vector<ListIconView*> icons;
    for (int item = 1; item <= entry.items; ++item) {
        QIRAGAMEZhuangBanListIconView* icon = QIRAGAMEZhuangBanListIconView::create();
        icon->setIconName(entry.iconName);
        // Scripts find an item by its lock name and number.
        icon->setName(entry.iconName);
        icon->setTag(item);
        icon->setIconNum(item);
        // The item's onClick passes this value to category() to find its row, so it must be the
        // list value and not the row's index.
        icon->setIconStyle(int(entry.list));
        icon->setListView(this);
        // Item 3 of the row with prefix "w_hyx_" loads "w_huanzhuangguan/w_ui/w_hyx_3.png".
        icon->addFile(std::string(ICONS) + entry.iconPrefix + std::to_string(item) + ".png", 1.0f);
        icon->addBgFile(badgeFile(item, entry.items));
        icon->setIsClickFlag(STANDING_MARK);
        // create() returns an autoreleased icon and the vector holds bare pointers, so this
        // reference is what keeps the icon alive independently of the autorelease pool.
        icon->retain();
        icons.push_back(icon);
    }
    // The vector is local and ends with this method, so its address must not be kept after the
    // call.
    addIconView(&icons, AUTOMOVELIST_DIRECTION::AUTOMOVELIST_VERTICAL);
}

} // namespace partysalon
