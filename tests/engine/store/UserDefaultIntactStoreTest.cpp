// A store that holds the child's progress but cannot be opened at this moment stays where it
// is, untouched, and the next launch reads it; only files that hold no store of ours move aside.
#include "engine/store/UserDefault.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::UserDefault;

namespace {

constexpr int kSavedStars = 37;
// The exit status of a launch that could not drop root's privileges.
constexpr int kCannotDropPrivileges = 77;
constexpr uid_t kNobody = 65534;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void saveProgress(const std::string& dir) {
    UserDefault store;
    ASSERT_TRUE(store.open(dir));
    store.setIntegerForKey("star_count", kSavedStars);
    store.setIntegerForKey("toufa", 4);
}

bool anyFileKeptAside(const std::string& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    }
    return false;
}

// What a launch that finds its store unavailable must do: run on defaults and save nothing,
// also once the cause has passed (`mend`): what it sets comes from defaults, not the store.
// Returns the exit status for the parent: 0, or the first thing that went wrong.
int launchOnDefaults(const std::string& dir, const std::function<void()>& mend) {
    UserDefault store;
    if (store.open(dir)) return 10;
    if (store.getIntegerForKey("star_count", 10) != 10) return 11;
    store.setIntegerForKey("star_count", 10);
    if (mend) mend();
    store.setIntegerForKey("toufa", 1);
    return 0;
}

// Runs `launch` in a child process after `prepare` and returns its exit status.
int launchInChild(const std::function<bool()>& prepare, const std::function<int()>& launch) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (!prepare()) _exit(kCannotDropPrivileges);
        _exit(launch());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Permission bits do not bind root, so a root test hands the folder to an unprivileged user and
// launches as that user.
void handOverWhenRoot(const std::string& dir) {
    if (geteuid() != 0) return;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
    }
    ASSERT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
}

bool dropPrivileges() {
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 && geteuid() != 0;
}

rlimit fileDescriptorLimit{};

// Leaves no free file descriptor: every new open fails as it does when a process has used up its share.
bool exhaustFileDescriptors() {
    const int lowestFree = ::open("/dev/null", O_RDONLY);
    if (lowestFree < 0) return false;
    ::close(lowestFree);
    if (getrlimit(RLIMIT_NOFILE, &fileDescriptorLimit) != 0) return false;
    rlimit limit = fileDescriptorLimit;
    limit.rlim_cur = rlim_t(lowestFree);
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

void restoreFileDescriptors() { setrlimit(RLIMIT_NOFILE, &fileDescriptorLimit); }

void runSql(sqlite3* db, const char* sql) {
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
}

// Copies the store in the middle of a large transaction that changed the stars: the copy is what
// a process killed at that moment leaves, a store beside its hot journal.
void leaveHotJournal(const std::string& dir) {
    testsupport::TempDir scratch;
    saveProgress(scratch.path());
    const std::string live = scratch.file(UserDefault::kFileName);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(live.c_str(), &db), SQLITE_OK);
    // A tiny cache makes the transaction spill its changes into the store file before commit.
    runSql(db, "PRAGMA cache_size=2; BEGIN; UPDATE entries SET value = 99 WHERE key = 'star_count'");
    runSql(db,
           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
           "INSERT INTO entries SELECT 'filler' || i, printf('%.500c', 'f') FROM n");
    ASSERT_GT(fs::file_size(live + "-journal"), 0u);
    fs::copy_file(live, dir + UserDefault::kFileName);
    fs::copy_file(live + "-journal", dir + UserDefault::kFileName + "-journal");
    runSql(db, "ROLLBACK");
    sqlite3_close(db);
}

TEST(UserDefaultIntactStore, AStoreThatCannotBeOpenedNowIsLeftAsItIsAndReadByTheNextLaunch) {
    struct Case {
        const char* what;
        std::function<void(const std::string& dir)> arrange;
        std::optional<fs::perms> storeMode; // given to the store file, for an unprivileged launch
        std::function<bool()> inLaunch;     // false when the launch cannot be arranged
        std::function<void()> mend;         // ends the cause within the launch, where it can be
    };
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const std::vector<Case> cases = {
        {"no file descriptor left", [](const std::string&) {}, std::nullopt, exhaustFileDescriptors,
         restoreFileDescriptors},
        {"no read permission", [](const std::string&) {}, fs::perms::owner_write, dropPrivileges, nullptr},
        {"a read-only store beside a hot journal",
         [](const std::string& dir) {
             fs::remove(dir + UserDefault::kFileName);
             leaveHotJournal(dir);
         },
         readOnly, dropPrivileges, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const std::string file = dir.file(UserDefault::kFileName);
        saveProgress(dir.path());
        c.arrange(dir.path());
        const std::vector<std::string> before = {readFile(file), readFile(file + "-journal")};
        if (c.storeMode) {
            fs::permissions(file, *c.storeMode);
            handOverWhenRoot(dir.path());
        }

        const int status = launchInChild(c.inLaunch, [&] { return launchOnDefaults(dir.path(), c.mend); });
        if (status == kCannotDropPrivileges) GTEST_SKIP() << "running as root without a way to drop privileges";
        EXPECT_EQ(status, 0);
        EXPECT_FALSE(anyFileKeptAside(dir.path()));
        std::error_code ignored; // the file is gone when it was wrongly moved aside
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, ignored);
        EXPECT_TRUE(readFile(file) == before[0]) << "the store changed";
        EXPECT_TRUE(readFile(file + "-journal") == before[1]) << "the journal changed";

        UserDefault nextLaunch;
        ASSERT_TRUE(nextLaunch.open(dir.path()));
        EXPECT_EQ(nextLaunch.getIntegerForKey("star_count", 10), kSavedStars);
        EXPECT_EQ(nextLaunch.getIntegerForKey("toufa", 1), 4);
        EXPECT_FALSE(anyFileKeptAside(dir.path()));
    }
}

// Another process holds the store's exclusive lock, as a writer in mid-commit does, until the
// parent closes `release` or `holdFor` has passed.
pid_t holdLock(const std::string& file, std::chrono::milliseconds holdFor, int& release) {
    int locked[2];
    int released[2];
    if (pipe(locked) != 0 || pipe(released) != 0) return -1;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(locked[0]);
        close(released[1]);
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, "BEGIN EXCLUSIVE; UPDATE entries SET value = 99 WHERE key = 'star_count'", nullptr,
                         nullptr, nullptr) != SQLITE_OK)
            _exit(1);
        char byte = 1;
        if (write(locked[1], &byte, 1) != 1) _exit(2);
        pollfd wait{released[0], POLLIN, 0};
        poll(&wait, 1, int(holdFor.count()));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(0);
    }
    close(locked[1]);
    close(released[0]);
    char byte = 0;
    const bool holding = read(locked[0], &byte, 1) == 1;
    close(locked[0]);
    release = released[1];
    return holding ? child : -1;
}

void endHolder(pid_t holder, int release) {
    close(release);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(UserDefaultIntactStore, AStoreLockedByAnotherProcessIsWaitedForAFewSecondsAndNeverMovedAside) {
    const auto wait = std::chrono::milliseconds(UserDefault::kLockWaitMilliseconds);
    struct Case {
        const char* what;
        std::chrono::milliseconds heldFor;
        bool opens;
    };
    const Case cases[] = {
        {"released in time", wait / 3, true},
        {"held past the wait", wait * 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        saveProgress(dir.path());
        int release = -1;
        const pid_t holder = holdLock(dir.file(UserDefault::kFileName), c.heldFor, release);
        ASSERT_GT(holder, 0);

        UserDefault launch;
        EXPECT_EQ(launch.open(dir.path()), c.opens);
        EXPECT_EQ(launch.getIntegerForKey("star_count", 10), c.opens ? kSavedStars : 10);
        launch.setIntegerForKey("toufa", 1);
        endHolder(holder, release);
        EXPECT_FALSE(anyFileKeptAside(dir.path()));

        UserDefault nextLaunch;
        ASSERT_TRUE(nextLaunch.open(dir.path()));
        EXPECT_EQ(nextLaunch.getIntegerForKey("star_count", 10), kSavedStars);
        EXPECT_EQ(nextLaunch.getIntegerForKey("toufa", 4), c.opens ? 1 : 4);
    }
}

TEST(UserDefaultIntactStore, ALinkToNothingInPlaceOfTheStoreIsNotFollowed) {
    testsupport::TempDir data;
    testsupport::TempDir elsewhere;
    const std::string file = data.file(UserDefault::kFileName);
    fs::create_symlink(elsewhere.file("gone.sqlite"), file);

    UserDefault store;
    ASSERT_TRUE(store.open(data.path()));
    store.setIntegerForKey("star_count", 12);
    store.close();
    EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere.file("gone.sqlite"))));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file + ".corrupt-1")));
    ASSERT_TRUE(store.open(data.path()));
    EXPECT_EQ(store.getIntegerForKey("star_count", 10), 12);
}

} // namespace
