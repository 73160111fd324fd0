// The dress-up level's choice list: the seven categories of the look with their icons, keys
// and secret bonus items, and the list that shows one category at a time and toggles it from
// its tray button.
#pragma once

#include "game/toolkit/AutoMoveListView.h"

#include <string>
#include <vector>

namespace partysalon {

class DataManager;
class SaveFaceView;

enum class QIRAGAMEZhuangBan_LIST {
    ZHUANGBAN_NONE = 0,
    ZHUANGBAN_TOUFA = 2,
    ZHUANGBAN_TOUSHI = 3,
    ZHUANGBAN_XIANGLIAN = 4,
    ZHUANGBAN_ERHUAN = 5,
    ZHUANGBAN_LIANYI = 6,
    ZHUANGBAN_XIEZI = 7,
    ZHUANGBAN_SHOUNA = 8,
};

struct ZhuangBanCategory {
    QIRAGAMEZhuangBan_LIST list;
    const char* button;
    // Hair and jewellery zoom in on the head.
    bool zoomIn;
    int items;
    const char* iconName;
    const char* iconPrefix;
    void (DataManager::*setChoice)(int);
    void (SaveFaceView::*putOn)(bool);
    const char* key;
    // The bonus pick and the step flag of the category share this index.
    int index;
    int bonusModulus;
};

class QIRAGAMEZhuangBanListView : public AutoMoveListView {
public:
    static constexpr int CATEGORY_COUNT = 7;

    static QIRAGAMEZhuangBanListView* create();
    // The category of a list value or of a tray button's name; null for anything else.
    static const ZhuangBanCategory* category(int list);
    static const ZhuangBanCategory* categoryOfButton(const std::string& button);
    // For the 16-item lists groups of four, for the 24-item lists groups of six.
    static std::string badgeFile(int item, int items);

    void onRun() override;
    // Toggles the category's list when it is the current one; otherwise builds and shows it.
    void addList(QIRAGAMEZhuangBan_LIST list);

    QIRAGAMEZhuangBan_LIST getCurrentList() const { return _currentList; }
    const std::vector<int>& getBonusPicks() const { return _bonusPicks; }
    void setBonusPick(int index, int value);

private:
    void tellLevel(const char* message);
    void buildIcons(const ZhuangBanCategory& category);

    QIRAGAMEZhuangBan_LIST _currentList = QIRAGAMEZhuangBan_LIST::ZHUANGBAN_NONE;
    std::vector<int> _bonusPicks;
};

} // namespace partysalon
