/*
 * Holds the table of makeup categories and shows one category at a time as a vertical list of
 * icons. onRun loads the layout, hides the confirm button and draws a bonus pick for each
 * category. The tray and the icons look up the table by tool name or list number, and use its
 * member pointers to read and store choices. addList rebuilds the icons when the category changes,
 * and each icon keeps a pointer to this list so that its tap can report back.
 */
#include "game/levels/salon/QIRAGAMEHuaZhuangListView.h"

#include "game/stage/SoundManager.h"
#include "game/effects/HeadManager.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/levels/salon/QIRAGAMEHuaZhuangListIconView.h"
#include "game/state/DataManager.h"
#include "game/state/GameRandom.h"

#include <cstdlib>

namespace partysalon {

namespace {

const char* const LAYOUT = "w_csb/list.csb";
const char* const CONFIRM_BUTTON = "btn_ok";
const char* const ICONS = "w_huanzhuangguan/w_ui/";
constexpr int TURNING_MARK = 1;
constexpr int VOICE_ROUND = 6;

// The last number ties three places together: the category's bonus pick, the tray's step flag and
// the brush's stepFlag. Reordering rows does no harm, but changing a number here means changing it
// there too. The eyebrow row is found by the tool name "meibi", though its icons are named meimao.
const HuaZhuangCategory CATEGORIES[] = {
    {QIRAGAMEHuaZhuang_LIST::LIST_TOUFA, "toufa", "icon_QIRAGAMEHuaZhuang_toufa", "w_hytf_",
     &DataManager::getTouFaQIRAGAME, &DataManager::setTouFaQIRAGAME, 6},
    {QIRAGAMEHuaZhuang_LIST::LIST_TONGKONG, "tongkong", "icon_QIRAGAMEHuaZhuang_tongkong", "w_hymt_",
     &DataManager::getTongKongQIRAGAME, &DataManager::setTongKongQIRAGAME, 5},
    {QIRAGAMEHuaZhuang_LIST::LIST_JIEMAO, "jiemao", "icon_QIRAGAMEHuaZhuang_jiemao", "w_hyjm_",
     &DataManager::getJieMaoQIRAGAME, &DataManager::setJieMaoQIRAGAME, 1},
    {QIRAGAMEHuaZhuang_LIST::LIST_KOUHONG, "kouhong", "icon_QIRAGAMEHuaZhuang_kouhong", "w_hykh_",
     &DataManager::getKouHongQIRAGAME, &DataManager::setKouHongQIRAGAME, 4},
    {QIRAGAMEHuaZhuang_LIST::LIST_YANYING, "yanying", "icon_QIRAGAMEHuaZhuang_yanying", "w_hyyy_",
     &DataManager::getYanYingQIRAGAME, &DataManager::setYanYingQIRAGAME, 0},
    {QIRAGAMEHuaZhuang_LIST::LIST_SAIHONG, "saihong", "icon_QIRAGAMEHuaZhuang_saihong", "w_hysh_",
     &DataManager::getSaiHongQIRAGAME, &DataManager::setSaiHongQIRAGAME, 3},
    {QIRAGAMEHuaZhuang_LIST::LIST_MEIMAO, "meibi", "icon_QIRAGAMEHuaZhuang_meimao", "w_hymm_",
     &DataManager::getMeiBiQIRAGAME, &DataManager::setMeiBiQIRAGAME, 2},
};

} // namespace

QIRAGAMEHuaZhuangListView* QIRAGAMEHuaZhuangListView::create() {
    return engine::createAutoreleased<QIRAGAMEHuaZhuangListView>();
}

const HuaZhuangCategory* QIRAGAMEHuaZhuangListView::category(int list) {
    for (const HuaZhuangCategory& entry : CATEGORIES)
        if (int(entry.list) == list) return &entry;
    return nullptr;
}

const HuaZhuangCategory* QIRAGAMEHuaZhuangListView::categoryOfTool(const std::string& tool) {
    for (const HuaZhuangCategory& entry : CATEGORIES)
        if (tool == entry.tool) return &entry;
    return nullptr;
}

void QIRAGAMEHuaZhuangListView::onRun() {
    setUINode(ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_RIGHT_CENTER, SCALETYPE::SCALE_SMALL));
    addChild(getUINode());
    if (engine::Node* confirm = findPart(CONFIRM_BUTTON)) confirm->setVisible(false);
    _bonusPicks.clear();
    // Picks are pushed in index order, so position 4 belongs to the row with index 4, the
    // lipstick, and not to the fifth row.
    for (int index = 0; index < CATEGORY_COUNT; ++index) _bonusPicks.push_back(int(GameRandom::next() % BONUS_MODULUS));
}

void QIRAGAMEHuaZhuangListView::setBonusPick(int index, int value) {
    if (index >= 0 && size_t(index) < _bonusPicks.size()) _bonusPicks[size_t(index)] = value;
}

void QIRAGAMEHuaZhuangListView::addList(QIRAGAMEHuaZhuang_LIST list) {
    const HuaZhuangCategory* entry = category(int(list));
    if (!entry) return;
    // Asking again for the category on show keeps its icons and at most slides the list back in.
    // The first request always builds, since the current list starts as LIST_NONE and that value
    // has no row in the table.
    if (list == _currentList) {
        if (!getListShown()) setListVisible(true);
        return;
    }
    _currentList = list;
    std::vector<ListIconView*> icons;
    for (int item = 1; item <= ITEMS; ++item) {
        QIRAGAMEHuaZhuangListIconView* icon = QIRAGAMEHuaZhuangListIconView::create();
        icon->setIconName(entry->iconName);
        // Scripts find an item by its lock name and number.
        icon->setName(entry->iconName);
        icon->setTag(item);
        icon->setIconNum(item);
        icon->setIconStyle(int(list));
        icon->setListView(this);
        icon->addFile(std::string(ICONS) + entry->iconPrefix + std::to_string(item) + ".png", 1.0f);
        // Four neighbouring items share a background: items 1 to 4 give 1, item 5 gives int(4 *
        // 0.25) + 1 = 2, and item 16 gives int(3.75) + 1 = 4.
        icon->addBgFile("w_huanzhuangguan/add/" + std::to_string(int(float(item - 1) * 0.25f) + 1) + ".png");
        icon->setIsClickFlag(TURNING_MARK);
        icon->retain();
        icons.push_back(icon);
    }
    addIconView(&icons, AUTOMOVELIST_DIRECTION::AUTOMOVELIST_VERTICAL);
    setListVisible(true);
    setAutoEnable(true);
}

void QIRAGAMEHuaZhuangListView::pointAtChoices() {
    if (engine::Node* window = findPart(REGION_NAME))
        HeadManager::addClickHead(window, HEADPOSITION::HEADPOSITION_CENTER);
}

bool QIRAGAMEHuaZhuangListView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    HeadManager::removeClickHead();
    return AutoMoveListView::onTouchBegan(touch, event);
}

void QIRAGAMEHuaZhuangListView::onItemChosen() {
    // The counter runs from 1 to 6 and wraps, as 6 % 6 + 1 is 1 again. Voices fall on the odd
    // counts, so the second, fourth and sixth choices stay quiet.
    _voiceCounter = _voiceCounter % VOICE_ROUND + 1;
    const char* voice = _voiceCounter == 1 ? "Lumavale/kaixin_nv1.mp3"
        : _voiceCounter == 3               ? "Lumavale/kaixin_nv2.mp3"
        : _voiceCounter == 5               ? "Lumavale/good.mp3"
                                           : nullptr;
    if (voice) SoundManager::getInstance()->playEffect(voice);
}

} // namespace partysalon
