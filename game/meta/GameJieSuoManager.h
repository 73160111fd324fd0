// The items sold for stars: the built-in list of locked makeup and dress-up items with their
// prices, and their unlocked flags, saved one key per item the moment one is bought and laid
// over the list again at launch.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
}

struct GAMEJIESUO_TYPE {
    std::string name; // the item category's icon name
    int number = 0;   // the item's number in its category
    bool open = false;
    int cost = 0; // stars
};

class GameJieSuoManager {
public:
    static GameJieSuoManager* getInstance();
    // Tests only, to play several launches in one process: the next getInstance() starts afresh,
    // as at launch. A device never needs it.
    static void destroyInstance();

    // An item that is not in the list counts as open.
    bool getCurrentOpen(const std::string& name, int number) const;
    // Opens and saves every entry of that name and number.
    void setCurrentOpen(const std::string& name, int number);

    std::vector<GAMEJIESUO_TYPE> getLockList() const { return _lockList; }
    void setLockList(std::vector<GAMEJIESUO_TYPE> list) { _lockList = std::move(list); }

    // A tool item is matched by its node's name and tag.
    bool getNodeIsLock(engine::Node* node) const;
    int getNodeLockOffer(engine::Node* node) const;

private:
    GameJieSuoManager();

    const GAMEJIESUO_TYPE* find(const std::string& name, int number) const;

    std::vector<GAMEJIESUO_TYPE> _lockList;
};
