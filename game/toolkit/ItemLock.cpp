/*
 * Answers each request for a kind of lock with the installed provider's object, or with a shared
 * lock that reports everything open.
 */
#include "game/toolkit/ItemLock.h"

namespace partysalon {

namespace {

class NoLock final : public ItemLock {
public:
    bool getIconIsLock(ListIconView*) const override { return false; }
    bool getNodeIsLock(engine::Node*) const override { return false; }
    void addIconLock(ListIconView*) override {}
    void addNodeLock(engine::Node*) override {}
    void onClickIconLock(ListIconView*) override {}
    void onClickNodeLock(engine::Node*, bool) override {}
};

ItemLock* (*installedStars)() = nullptr;
ItemLock* (*installedVideos)() = nullptr;

ItemLock* none() {
    static NoLock lock;
    return &lock;
}

} // namespace

// The provider is called anew on each request and its result is not stored; installing null for a
// kind returns it to the open lock.
ItemLock* ItemLock::starLocks() { return installedStars ? installedStars() : none(); }
ItemLock* ItemLock::videoLocks() { return installedVideos ? installedVideos() : none(); }

void ItemLock::install(ItemLock* (*stars)(), ItemLock* (*videos)()) {
    installedStars = stars;
    installedVideos = videos;
}

} // namespace partysalon
