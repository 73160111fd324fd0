/*
 * Checks a key-value store kept in a SQLite file: what it writes, converts, batches and recovers
 * from, and what it does with no usable location. Tests on the fixture share its open store, while
 * the others prepare the path first and open a store of their own. The store answers gets from
 * values it has not committed yet, so tests that care about the file reopen it or look through a
 * second connection. Commit hook and store path are static and outlive a test, so the tests that
 * install a hook take it out again.
 */
#include "engine/store/UserDefault.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::UserDefault;

namespace {

// Binary mode gives the bytes exactly as they lie on disk, which the comparisons with kept-aside
// files need. A file that cannot be opened gives "", the same as an empty one.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream is a temporary that closes at the end of the
// statement, so the bytes are out before the caller opens the path.
void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Creates the database when the file is missing, which is how the foreign databases below come
// about. `sql` may hold several statements. A failed ASSERT leaves this helper, not the test that
// called it.
void runSql(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class UserDefaultTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the bodies can take an open store
    // for granted.
    void SetUp() override { ASSERT_TRUE(store.open(dir.path())); }

    std::string storeFile() const { return dir.file(UserDefault::kFileName); }
    // Closing drops values that were never written, so what a get returns after this came from the
    // file.
    void reopen() {
        store.close();
        ASSERT_TRUE(store.open(dir.path()));
    }

    // Declared before the store, so it is destroyed after it and the store never outlives its
    // directory.
    testsupport::TempDir dir;
    UserDefault store;
};

TEST_F(UserDefaultTest, ValuesOfEveryTypeSurviveCloseAndReopen) {
    const std::vector<bool> bools = {true, false};
    const std::vector<int> integers = {0, 1, -1, 12345, INT_MAX, INT_MIN};
    // Compared with EXPECT_EQ, not within a tolerance, so each float must come back exactly,
    // including the largest and the smallest normal magnitude.
    const std::vector<float> floats = {0.0f, 0.5f, -3.25f, 1e-7f, FLT_MAX, -FLT_MIN};
    // The explicit length 10 keeps the nul and the six letters after it; built from the bare
    // literal the string would end after "nul".
    const std::vector<std::string> strings = {"", "hello", "h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C",
                                              std::string("nul\0inside", 10), std::string(100000, 'x')};
    // Keys are a type letter and an index, so "i4" holds INT_MAX and no two types share a key.
    auto writeAll = [&] {
        for (size_t i = 0; i < bools.size(); ++i) store.setBoolForKey("b" + std::to_string(i), bools[i]);
        for (size_t i = 0; i < integers.size(); ++i) store.setIntegerForKey("i" + std::to_string(i), integers[i]);
        for (size_t i = 0; i < floats.size(); ++i) store.setFloatForKey("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < strings.size(); ++i) store.setStringForKey("s" + std::to_string(i), strings[i]);
    };
    // Each default differs from the value expected, so a key that was lost shows up as a failure
    // instead of passing by luck.
    auto checkAll = [&] {
        for (size_t i = 0; i < bools.size(); ++i)
            EXPECT_EQ(store.getBoolForKey("b" + std::to_string(i), !bools[i]), bools[i]);
        for (size_t i = 0; i < integers.size(); ++i)
            EXPECT_EQ(store.getIntegerForKey("i" + std::to_string(i), 7), integers[i]);
        for (size_t i = 0; i < floats.size(); ++i)
            EXPECT_EQ(store.getFloatForKey("f" + std::to_string(i), 7.0f), floats[i]);
        for (size_t i = 0; i < strings.size(); ++i)
            EXPECT_EQ(store.getStringForKey("s" + std::to_string(i), "?"), strings[i]);
    };
    // Written twice so that the second write must replace the first, not sit beside it.
    store.setIntegerForKey("i0", 99);
    store.setStringForKey("s0", "old");
    writeAll();
    // The first check may be answered without the file; the one after reopen() cannot.
    checkAll();
    reopen();
    checkAll();
}

// The hook is where the browser copies the file to lasting storage, so when it runs the set
// must already be in the file, for any reader.
std::vector<std::string> keysSeenByTheHook;
// The hook takes no arguments, so the path goes in and the keys come out through these two
// globals. The path must be set before the hook is installed.
std::string hookedStoreFile;

// Reads through its own read-only connection, which sees committed rows only. It keeps just the
// latest call's keys, so the test copies them after each set; the closing "|" leaves a trace even
// of a call that found no rows.
void readKeysOnCommit() {
    keysSeenByTheHook.clear();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(hookedStoreFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // A lambda without captures converts to the plain function pointer SQLite wants. Returning
        // anything but 0 would stop the query after that row.
        sqlite3_exec(
            db, "SELECT key FROM entries ORDER BY key",
            [](void*, int, char** values, char**) {
                // Copied into a string at once, because SQLite's column pointers hold only during
                // the callback.
                keysSeenByTheHook.push_back(values[0]);
                return 0;
            },
            nullptr, nullptr);
    }
    // Also reached when opening failed: SQLite usually hands back a handle even then, and closing
    // a null one does nothing.
    sqlite3_close(db);
    keysSeenByTheHook.push_back("|");
}

TEST_F(UserDefaultTest, TheCommitHookRunsAfterEachSetIsInTheFile) {
    hookedStoreFile = storeFile();
    std::vector<std::string> seen;
    UserDefault::setCommitHook(readKeysOnCommit);
    store.setIntegerForKey("stars", 3);
    seen = keysSeenByTheHook;
    store.setStringForKey("name", "Ann");
    seen.insert(seen.end(), keysSeenByTheHook.begin(), keysSeenByTheHook.end());
    store.close();
    // Emptied after close(), so a hook run caused by the set on the closed store would leave at
    // least a "|" behind.
    keysSeenByTheHook.clear();
    store.setBoolForKey("dropped", true);
    UserDefault::setCommitHook(nullptr);
    // The first set shows "stars" alone; the second shows both keys, "name" first because the
    // query sorts by key.
    EXPECT_EQ(seen, (std::vector<std::string>{"stars", "|", "name", "stars", "|"}));
    EXPECT_TRUE(keysSeenByTheHook.empty());
}

// What another connection, a later launch, finds in the file.
int integerInFile(const std::string& file, const std::string& key) {
    // A missing key gives -1 and a store that will not open gives -2, so the tests must not store
    // either number under a key they look up here.
    UserDefault other;
    return other.open(file) ? other.getIntegerForKey(key, -1) : -2;
}

int commitsSeen = 0;
void countCommit() { ++commitsSeen; }

TEST_F(UserDefaultTest, ABatchCommitsItsSetsTogetherWhenTheOutermostOneEnds) {
    commitsSeen = 0;
    UserDefault::setCommitHook(countCommit);
    // Commits by itself and leaves 10 in the file, the old value the checks inside the batch look
    // for.
    store.setIntegerForKey("star_count", 10);
    {
        // The batch lasts as long as this object, so it needs a name: an unnamed temporary would
        // end at the semicolon and the sets below would commit singly.
        const UserDefault::Batch purchase(&store);
        store.setIntegerForKey("star_count", 5);
        {
            const UserDefault::Batch inner(&store);
            store.setBoolForKey("icon4", true);
        }
        EXPECT_EQ(commitsSeen, 1) << "an inner batch waits for the outer one";
        store.setIntegerForKey("gk2_win_count", 1);
        // Sets the same key twice within the batch; the later value must win when both are
        // committed.
        store.setIntegerForKey("gk2_win_count", 2);
        EXPECT_EQ(store.getIntegerForKey("star_count"), 5) << "the run reads what it set";
        EXPECT_TRUE(store.getBoolForKey("icon4"));
        // Midway the run already reads 5 while the file still has 10 and no "icon4": a reader sees
        // the batch whole or not at all.
        EXPECT_EQ(integerInFile(storeFile(), "star_count"), 10);
        EXPECT_EQ(integerInFile(storeFile(), "icon4"), -1);
    }
    // One commit for the lone set and one for the four sets of the batch.
    EXPECT_EQ(commitsSeen, 2);
    EXPECT_EQ(integerInFile(storeFile(), "star_count"), 5);
    EXPECT_EQ(integerInFile(storeFile(), "icon4"), 1);
    EXPECT_EQ(integerInFile(storeFile(), "gk2_win_count"), 2);
    { const UserDefault::Batch nothing(&store); }
    EXPECT_EQ(commitsSeen, 2) << "an empty batch commits nothing";
    UserDefault::setCommitHook(nullptr);
}

TEST_F(UserDefaultTest, MissingKeysGiveTheirDefaults) {
    // Asked with both defaults, since a getter that returned a constant would pass one of them.
    EXPECT_TRUE(store.getBoolForKey("missing", true));
    EXPECT_FALSE(store.getBoolForKey("missing", false));
    EXPECT_EQ(store.getIntegerForKey("missing", 21), 21);
    EXPECT_EQ(store.getFloatForKey("missing", 2.5f), 2.5f);
    EXPECT_EQ(store.getStringForKey("missing", "fallback"), "fallback");
    EXPECT_EQ(store.getIntegerForKey("missing"), 0);
    EXPECT_EQ(store.getStringForKey("missing"), "");
}

TEST_F(UserDefaultTest, KeysAndValuesThatLookLikeSqlAreStoredVerbatim) {
    const std::vector<std::string> texts = {
        "it's", "\"quoted\"", "x'); DROP TABLE entries; --", "' OR '1'='1", "%s%n%d", "?1", "", "key\nwith\nlines",
    };
    // Each text serves once as a key and once as a value. Adding 100 keeps the numbers away from 0
    // and from the default -1, so the first text, stored as 100, cannot be mistaken for a missing
    // one.
    for (size_t i = 0; i < texts.size(); ++i) {
        store.setIntegerForKey(texts[i], static_cast<int>(i) + 100);
        store.setStringForKey("value" + std::to_string(i), texts[i]);
    }
    reopen();
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(store.getIntegerForKey(texts[i], -1), static_cast<int>(i) + 100) << texts[i];
        EXPECT_EQ(store.getStringForKey("value" + std::to_string(i)), texts[i]);
    }
}

TEST_F(UserDefaultTest, ReadingUnderAnotherTypeConvertsOrGivesTheDefault) {
    struct Case {
        const char* what;
        std::function<void(UserDefault&)> set;
        std::function<void(UserDefault&)> check;
    };
    // Where a value converts, the default differs from the expected result; where the two agree,
    // the value cannot be converted. So -2.75 becomes -2, cut toward zero, while 1e20 and
    // "99999999999" exceed INT_MAX and give the default 9. "12x" also gives 9, not 12, because the
    // whole string must be a number, and 0.25 is true because it is compared with zero before any
    // truncation.
    const std::vector<Case> cases = {
        {"nonzero integer as bool", [](UserDefault& s) { s.setIntegerForKey("k", 5); },
         [](UserDefault& s) { EXPECT_TRUE(s.getBoolForKey("k", false)); }},
        {"zero integer as bool", [](UserDefault& s) { s.setIntegerForKey("k", 0); },
         [](UserDefault& s) { EXPECT_FALSE(s.getBoolForKey("k", true)); }},
        {"bool as integer", [](UserDefault& s) { s.setBoolForKey("k", true); },
         [](UserDefault& s) { EXPECT_EQ(s.getIntegerForKey("k", 9), 1); }},
        {"bool as string", [](UserDefault& s) { s.setBoolForKey("k", false); },
         [](UserDefault& s) { EXPECT_EQ(s.getStringForKey("k", "?"), "0"); }},
        {"integer as float", [](UserDefault& s) { s.setIntegerForKey("k", -3); },
         [](UserDefault& s) { EXPECT_EQ(s.getFloatForKey("k", 9.0f), -3.0f); }},
        {"integer as string", [](UserDefault& s) { s.setIntegerForKey("k", -42); },
         [](UserDefault& s) { EXPECT_EQ(s.getStringForKey("k", "?"), "-42"); }},
        {"float as integer truncates", [](UserDefault& s) { s.setFloatForKey("k", -2.75f); },
         [](UserDefault& s) { EXPECT_EQ(s.getIntegerForKey("k", 9), -2); }},
        {"float beyond int as integer", [](UserDefault& s) { s.setFloatForKey("k", 1e20f); },
         [](UserDefault& s) { EXPECT_EQ(s.getIntegerForKey("k", 9), 9); }},
        {"float as string", [](UserDefault& s) { s.setFloatForKey("k", 0.1f); },
         [](UserDefault& s) { EXPECT_EQ(s.getStringForKey("k", "?"), "0.1"); }},
        {"float as bool", [](UserDefault& s) { s.setFloatForKey("k", 0.25f); },
         [](UserDefault& s) { EXPECT_TRUE(s.getBoolForKey("k", false)); }},
        {"numeric string as integer", [](UserDefault& s) { s.setStringForKey("k", "42"); },
         [](UserDefault& s) { EXPECT_EQ(s.getIntegerForKey("k", 9), 42); }},
        {"numeric string as float", [](UserDefault& s) { s.setStringForKey("k", "2.5"); },
         [](UserDefault& s) { EXPECT_EQ(s.getFloatForKey("k", 9.0f), 2.5f); }},
        {"word string as integer", [](UserDefault& s) { s.setStringForKey("k", "abc"); },
         [](UserDefault& s) { EXPECT_EQ(s.getIntegerForKey("k", 9), 9); }},
        {"half-numeric string as integer", [](UserDefault& s) { s.setStringForKey("k", "12x"); },
         [](UserDefault& s) { EXPECT_EQ(s.getIntegerForKey("k", 9), 9); }},
        {"string beyond int as integer", [](UserDefault& s) { s.setStringForKey("k", "99999999999"); },
         [](UserDefault& s) { EXPECT_EQ(s.getIntegerForKey("k", 9), 9); }},
        {"\"true\" as bool", [](UserDefault& s) { s.setStringForKey("k", "true"); },
         [](UserDefault& s) { EXPECT_TRUE(s.getBoolForKey("k", false)); }},
        {"\"false\" as bool", [](UserDefault& s) { s.setStringForKey("k", "false"); },
         [](UserDefault& s) { EXPECT_FALSE(s.getBoolForKey("k", true)); }},
        {"\"0\" as bool", [](UserDefault& s) { s.setStringForKey("k", "0"); },
         [](UserDefault& s) { EXPECT_FALSE(s.getBoolForKey("k", true)); }},
        {"word string as bool", [](UserDefault& s) { s.setStringForKey("k", "maybe"); },
         [](UserDefault& s) { EXPECT_TRUE(s.getBoolForKey("k", true)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case uses key "k" in the same store, so each set must also replace a value left by
        // the case before, often of another type.
        c.set(store);
        c.check(store);
    }
}

TEST_F(UserDefaultTest, UnreadableStoresAreKeptAsideAndReplacedByAFreshOne) {
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> make; // writes the bad store at file
        // Whether the old file must turn up under the ".corrupt-1" name. False only for the empty
        // file, which is taken as a store not yet filled.
        bool keptAside;
    };
    // A real store of many pages, filled in one transaction to keep the test quick.
    auto validStore = [](const std::string& file) {
        // The temporary store creates the file with the table the store expects and is gone before
        // runSql opens it. The 300 values of 200 characters make 60,000 bytes, enough for the cuts
        // and the overwriting below to hit real rows.
        UserDefault().open(file);
        runSql(file,
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299) "
               "INSERT INTO entries SELECT 'key' || i, printf('%.200c', 'v') FROM n");
    };
    const std::vector<Case> cases = {
        {"garbage bytes",
         [](const std::string& file) {
             std::string bytes;
             // Repeatable bytes from 0 to 250, beginning 0, 138, 25, so a failure can be
             // reproduced.
             for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919) % 251);
             writeFile(file, bytes);
         },
         true},
        {"a text file", [](const std::string& file) { writeFile(file, "toufa=3\nsound_flag=1\n"); }, true},
        {"a picture",
         [](const std::string& file) { writeFile(file, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)); }, true},
        {"only the SQLite header",
         [](const std::string& file) { writeFile(file, std::string("SQLite format 3\0", 16)); }, true},
        {"a store cut short",
         [&](const std::string& file) {
             validStore(file);
             // The header survives and describes a longer file, so looking at the first bytes is
             // not enough to spot this one.
             fs::resize_file(file, fs::file_size(file) / 2);
         },
         true},
        {"a store cut inside its first page",
         [&](const std::string& file) {
             validStore(file);
             // SQLite's header takes 100 bytes, so even that is incomplete here.
             fs::resize_file(file, 60);
         },
         true},
        {"a store with a page overwritten",
         [&](const std::string& file) {
             validStore(file);
             // Opening for both reading and writing keeps the contents; for writing alone it would
             // empty the file.
             std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
             // Starts at byte 12288, leaving the header and the beginning of the file intact.
             out.seekp(std::streamoff{4096} * 3);
             out << std::string(4096, '\xA5');
         },
         true},
        {"a directory",
         [](const std::string& file) {
             // The file inside makes the directory non-empty, so it has to be moved as a whole.
             fs::create_directory(file);
             writeFile(file + "/inside", "x");
         },
         true},
        {"a database of something else",
         [](const std::string& file) { runSql(file, "CREATE TABLE scores(name TEXT, points INTEGER)"); }, true},
        {"a store table with other columns",
         [](const std::string& file) {
             // The table has the right name but not the right columns, so the name alone must not
             // be accepted.
             runSql(file, "CREATE TABLE entries(key TEXT PRIMARY KEY, kind INTEGER, value)");
         },
         true},
        {"our table beside another",
         [](const std::string& file) {
             // The `entries` table is as the store wants it; the second table is what makes the
             // file a foreign one.
             runSql(file,
                    "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                    "CREATE TABLE extra(x)");
         },
         true},
        {"an empty file", [](const std::string& file) { writeFile(file, ""); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so the numbering of kept-aside files starts at 1 every
        // time.
        testsupport::TempDir caseDir;
        const std::string file = caseDir.file(UserDefault::kFileName);
        const std::string aside = file + ".corrupt-1";
        c.make(file);
        const bool wasDirectory = fs::is_directory(file);
        // Taken before open(), which moves the file away. A directory has no bytes to read, so
        // only its kind is compared.
        const std::string badBytes = wasDirectory ? "" : readFile(file);

        UserDefault bad;
        EXPECT_TRUE(bad.open(caseDir.path()));
        EXPECT_EQ(bad.getIntegerForKey("toufa", 1), 1);
        // "key1" was a row of the filled stores, so this shows that nothing of a damaged store is
        // carried over.
        EXPECT_EQ(bad.getStringForKey("key1", "none"), "none");
        EXPECT_EQ(fs::exists(aside), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(fs::is_directory(aside), wasDirectory);
            if (!wasDirectory) {
                EXPECT_EQ(readFile(aside), badBytes);
            }
        }
        bad.setIntegerForKey("toufa", 4);
        bad.close();
        // The replacement must be recognised as a good store on the next open; otherwise the 4
        // would be lost and a ".corrupt-2" would appear.
        ASSERT_TRUE(bad.open(caseDir.path()));
        EXPECT_EQ(bad.getIntegerForKey("toufa", 1), 4);
        EXPECT_FALSE(fs::exists(file + ".corrupt-2"));
    }
}

TEST(UserDefaultStore, EarlierKeptAsideFilesAreNeverOverwritten) {
    testsupport::TempDir dir;
    const std::string file = dir.file(UserDefault::kFileName);
    for (int round = 1; round <= 3; ++round) {
        // Overwrites the fresh store that the previous round's open() left at this path, so every
        // round finds a bad file again.
        writeFile(file, "not a store, round " + std::to_string(round));
        UserDefault store;
        EXPECT_TRUE(store.open(dir.path()));
    }
    // Checked after all three rounds, so a later round that reused an earlier name would show the
    // wrong text.
    for (int round = 1; round <= 3; ++round) {
        EXPECT_EQ(readFile(file + ".corrupt-" + std::to_string(round)), "not a store, round " + std::to_string(round));
    }
}

// The run goes on with what it set; nothing is written anywhere.
TEST(UserDefaultStore, WithoutAUsableLocationGetsGiveDefaultsOrWhatWasSetSince) {
    testsupport::TempDir dir;
    writeFile(dir.file("plainfile"), "x");
    UserDefault store;
    // A regular file stands where a directory is needed, so the path cannot be created, whatever
    // rights the test runs with.
    EXPECT_FALSE(store.open(dir.file("plainfile/sub/")));
    EXPECT_FALSE(store.isOpen());
    store.setIntegerForKey("star_count", 50);
    store.setStringForKey("name", "x");
    EXPECT_EQ(store.getIntegerForKey("star_count", 10), 50);
    EXPECT_EQ(store.getStringForKey("name", "none"), "x");
    EXPECT_TRUE(store.getBoolForKey("sound_flag", true));
    EXPECT_EQ(store.getFloatForKey("AnchX0", 0.5f), 0.5f);
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(readFile(dir.file("plainfile")), "x");
    store.close();
    EXPECT_EQ(store.getIntegerForKey("star_count", 10), 10) << "closing drops what was never written";
}

TEST(UserDefaultStore, APathEndingInSqliteNamesTheStoreFile) {
    testsupport::TempDir dir;
    UserDefault store;
    ASSERT_TRUE(store.open(dir.file("other.sqlite")));
    store.setIntegerForKey("k", 3);
    EXPECT_EQ(store.getFilePath(), dir.file("other.sqlite"));
    EXPECT_TRUE(fs::is_regular_file(dir.file("other.sqlite")));
    // The given path is the store file itself, so nothing appears under the default name beside
    // it.
    EXPECT_FALSE(fs::exists(dir.file(UserDefault::kFileName)));
}

TEST(UserDefaultStore, SharedInstanceOpensLazilyAtTheStorePathAndFollowsItsChanges) {
    testsupport::TempDir first;
    testsupport::TempDir second;
    // Set before the shared instance is first used, because its opening takes the path from here.
    UserDefault::setStorePath(first.path());
    UserDefault::getInstance()->setIntegerForKey("star_count", 30);
    EXPECT_TRUE(fs::is_regular_file(first.file(UserDefault::kFileName)));

    UserDefault::setStorePath(second.path());
    // The default 10 and not 30: after the path changes, values of the first store must not show
    // in the second.
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("star_count", 10), 10);
    EXPECT_TRUE(fs::is_regular_file(second.file(UserDefault::kFileName)));

    UserDefault::setStorePath(first.path());
    // Back at the first path the 30 is read from that store's file, so switching away lost
    // nothing.
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("star_count", 10), 30);
    UserDefault::getInstance()->close();
}

} // namespace
