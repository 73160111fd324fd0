// The items sold for stars: the built-in list with prices and unlocked flags (saved one key per
// item when bought, laid over the list at launch), the price badges on locked icons and tool
// items, and the sale of an icon's item on its second tap in a row.
#pragma once

#include "game/toolkit/ItemLock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace partysalon {

struct GAMEJIESUO_TYPE {
    std::string name; // the item category's icon name
    int number = 0;   // the item's number in its category
    bool open = false;
    int cost = 0; // stars
};

class GameJieSuoManager final : public ItemLock {
public:
    static GameJieSuoManager* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone.
    static void destroyInstance();

    // An item that is not in the list counts as open.
    bool getCurrentOpen(const std::string& name, int number) const;
    // Opens and saves every entry of that name and number.
    void setCurrentOpen(const std::string& name, int number);

    std::vector<GAMEJIESUO_TYPE> getLockList() const { return _lockList; }
    void setLockList(std::vector<GAMEJIESUO_TYPE> list) { _lockList = std::move(list); }

    // An icon is matched by its icon name and number; an item not in the list is not locked
    // and costs nothing.
    bool getIconIsLock(ListIconView* icon) const override;
    int getIconLockOffer(ListIconView* icon) const;
    // Gives a locked icon its price badge.
    void addIconLock(ListIconView* icon) override;
    // A tool item is matched by its node's name and tag.
    bool getNodeIsLock(engine::Node* node) const override;
    int getNodeLockOffer(engine::Node* node) const;
    void addNodeLock(engine::Node* node) override;

    // A tap on a locked icon: the first explains, the second in a row buys if the balance
    // allows it.
    void onClickIconLock(ListIconView* icon) override;
    // Tool items are bought from the lists; a tap on a locked one only says so.
    void onClickNodeLock(engine::Node* node, bool tapped) override;

    // The icon tapped last, while it still exists; never an icon made later.
    engine::Node* get_last_click() const;
    void set_last_click(engine::Node* node) override;

    static constexpr const char* NOTICE_LAYOUT = "game_ui/csb/tishi_node.csb";
    static constexpr const char* NOTICE_TEXT = "tishi_text";

private:
    GameJieSuoManager();

    const GAMEJIESUO_TYPE* find(const std::string& name, int number) const;
    const GAMEJIESUO_TYPE* findIcon(ListIconView* icon) const;
    void buy(ListIconView* icon);

    std::vector<GAMEJIESUO_TYPE> _lockList;
    // By the icon's serial: an address can come back for an icon made later.
    uint64_t _lastClick = 0;
};

} // namespace partysalon
