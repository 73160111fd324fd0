/*
 * Checks when a reference-counted object is destroyed: when the autorelease pool drains, on a
 * plain release, or when the last RefPtr goes out of scope. Each test hands its own counter to a
 * Counted object, whose destructor raises it, so the death can still be read once the object is
 * gone.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

namespace {

struct Counted : engine::Ref {
    explicit Counted(int* deaths_) : deaths(deaths_) {}
    ~Counted() override { ++*deaths; }
    int* deaths;
};

TEST(RefCounting, AutoreleasedObjectDiesWhenThePoolDrains) {
    int deaths = 0;
    auto* object = new Counted(&deaths);
    object->autorelease();
    EXPECT_TRUE(engine::AutoreleasePool::getInstance()->contains(object));
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(deaths, 1);
}

TEST(RefCounting, RetainKeepsAnAutoreleasedObjectPastTheDrain) {
    int deaths = 0;
    auto* object = new Counted(&deaths);
    object->autorelease();
    object->retain();
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
    EXPECT_EQ(deaths, 1);
}

TEST(RefCounting, RefPtrHoldsAndDropsItsReference) {
    int deaths = 0;
    {
        // The RefPtr must take its reference before the pool is cleared, or the pool's release
        // would be the last one.
        engine::RefPtr<Counted> held(static_cast<Counted*>((new Counted(&deaths))->autorelease()));
        engine::AutoreleasePool::getInstance()->clear();
        EXPECT_EQ(deaths, 0);
        // The copy is the second reference that the count must show.
        engine::RefPtr<Counted> copy = held; // NOLINT(performance-unnecessary-copy-initialization)
        EXPECT_EQ(held->getReferenceCount(), 2u);
    }
    EXPECT_EQ(deaths, 1);
}

} // namespace
