// The makeup level's choice list: the seven makeup categories with their icons and setters,
// the secret bonus item of each, and the list that shows the category of the last tool used.
#pragma once

#include "game/toolkit/AutoMoveListView.h"

#include <string>
#include <vector>

namespace partysalon {

class DataManager;

enum class QIRAGAMEHuaZhuang_LIST {
    LIST_NONE = 1,
    LIST_TOUFA = 2,
    LIST_TONGKONG = 3,
    LIST_JIEMAO = 4,
    LIST_KOUHONG = 5,
    LIST_YANYING = 6,
    LIST_SAIHONG = 7,
    LIST_MEIMAO = 8,
};

struct HuaZhuangCategory {
    QIRAGAMEHuaZhuang_LIST list;
    // The tray's tool that opens it.
    const char* tool;
    const char* iconName;
    const char* iconPrefix;
    int (DataManager::*getChoice)() const;
    void (DataManager::*setChoice)(int);
    // The step flag and the bonus pick of the category share this index.
    int index;
};

class QIRAGAMEHuaZhuangListView : public AutoMoveListView {
public:
    static constexpr int CATEGORY_COUNT = 7;
    static constexpr int ITEMS = 16;
    // 0 and 17 match no item.
    static constexpr int BONUS_MODULUS = 18;

    static QIRAGAMEHuaZhuangListView* create();
    static const HuaZhuangCategory* category(int list);
    static const HuaZhuangCategory* categoryOfTool(const std::string& tool);

    void onRun() override;
    // Builds and shows a new category; slides the current one in again when it is away.
    void addList(QIRAGAMEHuaZhuang_LIST list);

    QIRAGAMEHuaZhuang_LIST getCurrentList() const { return _currentList; }
    const std::vector<int>& getBonusPicks() const { return _bonusPicks; }
    void setBonusPick(int index, int value);

    // The praise voice of an item chosen: a giggle at the first, a "yay" at the third, a
    // "woo-hoo" at the fifth, then quiet once before the round starts again.
    void onItemChosen();
    int getVoiceCounter() const { return _voiceCounter; }

    // The pointing hand on the choices in the list's window; the next touch that reaches the list
    // takes it away, as the level's own touches do.
    void pointAtChoices();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

private:
    QIRAGAMEHuaZhuang_LIST _currentList = QIRAGAMEHuaZhuang_LIST::LIST_NONE;
    std::vector<int> _bonusPicks;
    int _voiceCounter = 0;
};

} // namespace partysalon
