// Progress that cannot be written, on a real disk that is full or read-only: the store keeps
// every value, reads them back, writes them with the next commit that succeeds, and tells the
// host once for each spell of failures, not once for each value.
#include "engine/store/UserDefault.h"

#include "support/SmallDisk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::UserDefault;
using Failure = UserDefault::SaveFailure;

namespace {

// Gives each test a small disk that can be filled or made read-only, and collects in `told` what
// the store reports to the host.
class UnwritableStore : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping returns from SetUp and leaves out the test body; TearDown still runs and clears
        // a hook that was never set.
        if (!disk.mounted()) GTEST_SKIP() << testsupport::SmallDisk::CANNOT_MOUNT;
        UserDefault::setSaveFailureHook([this](Failure failure) { told.push_back(failure); });
    }
    // The hook holds a pointer to this fixture and is static, so it must go before the fixture
    // does.
    void TearDown() override { UserDefault::setSaveFailureHook(nullptr); }

    // What a later launch would find in the file; -1 for a missing key, -2 without a store.
    int inFile(const std::string& key) const {
        UserDefault later;
        return later.open(disk.path()) ? later.getIntegerForKey(key, -1) : -2;
    }

    testsupport::SmallDisk disk;
    std::vector<Failure> told;
};

TEST_F(UnwritableStore, ValuesThatCannotBeWrittenAreKeptAndWrittenByTheNextCommitThatSucceeds) {
    // One way of losing and regaining a writable disk. `spoil` and `mend` report whether they
    // worked, so a disk that stayed writable fails the test instead of passing it.
    struct Case {
        const char* what;
        bool storeBefore;
        std::function<bool(testsupport::SmallDisk&)> spoil;
        std::function<bool(testsupport::SmallDisk&)> mend;
        Failure failure;
    };
    const auto fill = [](testsupport::SmallDisk& d) { return d.fill(); };
    const auto freeUp = [](testsupport::SmallDisk& d) {
        d.freeUp();
        return true;
    };
    const auto readOnly = [](testsupport::SmallDisk& d) { return d.setReadOnly(true); };
    const auto writable = [](testsupport::SmallDisk& d) { return d.setReadOnly(false); };
    const Case cases[] = {
        {"a full disk", true, fill, freeUp, Failure::DiskFull},
        {"a full disk before the first launch", false, fill, freeUp, Failure::DiskFull},
        {"a read-only disk", true, readOnly, writable, Failure::ReadOnly},
        {"a read-only disk before the first launch", false, readOnly, writable, Failure::ReadOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        // The disk is shared by the cases, so each starts by removing the last one's store; that
        // works because the case before ended with its disk mended.
        std::remove(disk.file(UserDefault::kFileName).c_str());
        if (c.storeBefore) {
            UserDefault earlier;
            ASSERT_TRUE(earlier.open(disk.path()));
            earlier.setIntegerForKey("star_count", 20);
            earlier.setIntegerForKey("toufa", 4);
        }
        ASSERT_TRUE(c.spoil(disk));

        UserDefault store;
        // The result is not checked: without an earlier store there is no file to read, and the
        // values must be kept all the same.
        store.open(disk.path());
        EXPECT_EQ(store.getIntegerForKey("star_count", 10), c.storeBefore ? 20 : 10);
        store.setIntegerForKey("star_count", 8);
        store.setBoolForKey("icon_QIRAGAMEHuaZhuang_toufa4", true);
        store.setIntegerForKey("gk2_win_count", 1);
        EXPECT_EQ(store.getIntegerForKey("star_count", 10), 8) << "the run goes on with its values";
        EXPECT_TRUE(store.getBoolForKey("icon_QIRAGAMEHuaZhuang_toufa4"));
        EXPECT_EQ(store.getIntegerForKey("toufa", 1), c.storeBefore ? 4 : 1) << "and with what it found";
        // The file is unchanged: 20 from the earlier store, or -2 because no store could be
        // created.
        EXPECT_EQ(inFile("star_count"), c.storeBefore ? 20 : -2);
        EXPECT_EQ(told, std::vector<Failure>{c.failure}) << "told once, not once per value";

        ASSERT_TRUE(c.mend(disk));
        // This one set also carries the three values held back, so the file now has 8, 1, 1 and 0.
        store.setBoolForKey("sound_flag", false);
        EXPECT_EQ(inFile("star_count"), 8);
        EXPECT_EQ(inFile("icon_QIRAGAMEHuaZhuang_toufa4"), 1);
        EXPECT_EQ(inFile("gk2_win_count"), 1);
        EXPECT_EQ(inFile("sound_flag"), 0);
        EXPECT_EQ(told.size(), 1u);
    }
}

TEST_F(UnwritableStore, EachSpellOfFailuresIsToldAgain) {
    UserDefault store;
    ASSERT_TRUE(store.open(disk.path()));
    store.setIntegerForKey("star_count", 10);
    for (int spell = 1; spell <= 2; ++spell) {
        ASSERT_TRUE(disk.fill());
        // Three failed writes, 11, 12 and 13, make one spell, so `told` grows by one.
        for (int stars = 11; stars < 14; ++stars) store.setIntegerForKey("star_count", stars);
        EXPECT_EQ(told.size(), size_t(spell));
        disk.freeUp();
        // The successful commit writes the held 13 and ends the spell; without it the second round
        // would continue the first and tell nothing new.
        store.setIntegerForKey("gk3_win_count", spell);
        EXPECT_EQ(inFile("star_count"), 13);
    }
    EXPECT_EQ(told, (std::vector<Failure>{Failure::DiskFull, Failure::DiskFull}));
}

} // namespace
