// A kind of item lock as the trays and lists ask it: whether an item is locked, marking a
// locked one, and the tap on it. The two kinds, items sold for stars and items a video opens,
// sit above the toolkit; they hand themselves over when the game is wired (GameSingletons).
#pragma once

namespace engine {
class Node;
}

namespace partysalon {

class ListIconView;

class ItemLock {
public:
    // Until the kinds are installed (a widget tested alone), nothing is locked.
    static ItemLock* starLocks();
    static ItemLock* videoLocks();
    static void install(ItemLock* (*stars)(), ItemLock* (*videos)());

    virtual bool getIconIsLock(ListIconView* icon) const = 0;
    virtual bool getNodeIsLock(engine::Node* node) const = 0;
    virtual void addIconLock(ListIconView* icon) = 0;
    virtual void addNodeLock(engine::Node* node) = 0;
    virtual void onClickIconLock(ListIconView* icon) = 0;
    virtual void onClickNodeLock(engine::Node* node, bool tapped) = 0;
    // A tap on an open icon; the star locks count taps in a row by it.
    virtual void set_last_click(engine::Node*) {}

protected:
    ~ItemLock() = default;
};

} // namespace partysalon
