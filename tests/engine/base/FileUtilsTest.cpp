/*
 * Checks how file names become full paths and how files are read and written, on real folders. The
 * fixture resets the shared FileUtils and points it at two temporary folders, one as the resource
 * root and one for writing. Tests create files there, ask for them by short name and compare the
 * answers, including after files, search paths or the root have changed. The last part replaces
 * environment variables for a while to see which folder is chosen by default.
 */
#include "engine/resources/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

using engine::FileUtils;
namespace fs = std::filesystem;

// Creates the folders on the way. The stream is a temporary that closes at the end of the
// statement, so the file is complete when this returns.
void writeFile(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        files->reset();
        files->setResourceRoot(root.path());
        files->setWritablePath(writable.path());
    }
    // FileUtils outlives the fixture, so it must forget the temporary folders before they go.
    void TearDown() override { files->reset(); }

    FileUtils* files = FileUtils::getInstance();
    testsupport::TempDir root;
    testsupport::TempDir writable;
};

TEST_F(FileUtilsTest, ResolvesAgainstTheRootFirstThenEverySearchPathInOrder) {
    testsupport::TempDir elsewhere;
    for (const char* file : {"a.png", "common/a.png", "common/b.png", "sound/b.png", "sound/c.png"}) {
        writeFile(root.file(file), file);
    }
    writeFile(elsewhere.file("d.png"), "d");
    files->addSearchPath("common");
    files->addSearchPath("sound/");
    files->addSearchPath(elsewhere.path());
    // Relative folders come back with a closing slash, which is added only where it is missing:
    // "common" changes, "sound/" does not.
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{"common/", "sound/", elsewhere.path()}));

    // The root wins over common for a.png, and common over sound for b.png, in the order the paths
    // were added. A full path is taken as it is: a.png exists in the root, yet asking for it
    // inside the other folder finds nothing.
    const std::pair<std::string, std::string> lookups[] = {
        {"a.png", root.file("a.png")},
        {"b.png", root.file("common/b.png")},
        {"c.png", root.file("sound/c.png")},
        {"d.png", elsewhere.file("d.png")},
        {"sound/b.png", root.file("sound/b.png")},
        {"./common/../a.png", root.file("a.png")},
        {elsewhere.file("d.png"), elsewhere.file("d.png")},
        {elsewhere.file("a.png"), ""},
        {"missing.png", ""},
        {"common", ""}, // a directory is not a file
        {"", ""},
    };
    for (const auto& [name, expected] : lookups) {
        EXPECT_EQ(files->fullPathForFilename(name), expected) << name;
        EXPECT_EQ(files->isFileExist(name), !expected.empty()) << name;
    }
}

TEST_F(FileUtilsTest, NoStaleAnswerAfterTheSearchPathsOrTheRootChange) {
    writeFile(root.file("common/late.png"), "late");
    // Asking before the search path exists gives a remembered miss the chance to show up in the
    // next lookup.
    EXPECT_EQ(files->fullPathForFilename("late.png"), "");
    files->addSearchPath("common");
    EXPECT_EQ(files->fullPathForFilename("late.png"), root.file("common/late.png"));

    testsupport::TempDir otherRoot;
    writeFile(otherRoot.file("common/late.png"), "other");
    files->setResourceRoot(otherRoot.path());
    EXPECT_EQ(files->fullPathForFilename("late.png"), otherRoot.file("common/late.png"));
}

TEST_F(FileUtilsTest, CachedAnswersHoldUntilPurgedUnlessTheFileIsGone) {
    files->addSearchPath("common");
    writeFile(root.file("common/x.png"), "x");
    EXPECT_EQ(files->fullPathForFilename("x.png"), root.file("common/x.png"));

    writeFile(root.file("x.png"), "shadowing");
    // The root comes before common, so a fresh search would find the new file. The old answer
    // stands until the purge.
    EXPECT_EQ(files->fullPathForFilename("x.png"), root.file("common/x.png"));
    files->purgeCachedEntries();
    EXPECT_EQ(files->fullPathForFilename("x.png"), root.file("x.png"));

    fs::remove(root.file("x.png"));
    // No purge this time: an answer whose file has vanished is dropped and the search runs again,
    // first down to common and then to nothing.
    EXPECT_EQ(files->fullPathForFilename("x.png"), root.file("common/x.png"));
    fs::remove(root.file("common/x.png"));
    EXPECT_EQ(files->fullPathForFilename("x.png"), "");
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndNothingForMissingOnes) {
    // The length is given because the text holds zero bytes; without it the string would end after
    // "bytes". The 17 counts both zeros and the newline.
    const std::string content("bytes\0with\0zeros\n", 17);
    writeFile(root.file("data/blob.bin"), content);
    files->addSearchPath("data");

    EXPECT_EQ(files->getDataFromFile("blob.bin"), std::vector<uint8_t>(content.begin(), content.end()));
    EXPECT_EQ(files->getStringFromFile("blob.bin"), content);
    EXPECT_TRUE(files->getDataFromFile("missing.bin").empty());
    EXPECT_EQ(files->getStringFromFile("missing.bin"), "");
    // A folder gives no data, just like a missing file.
    EXPECT_TRUE(files->getDataFromFile("data").empty());
}

TEST_F(FileUtilsTest, AFileLargerThanAnyContentIsNotRead) {
    const std::string path = root.file("huge.png");
    writeFile(path, "");
    // Sparse: the size is claimed, not written.
    fs::resize_file(path, uintmax_t(FileUtils::MAX_FILE_BYTES) + 1);
    EXPECT_TRUE(files->getDataFromFile("huge.png").empty());
    EXPECT_EQ(files->getStringFromFile("huge.png"), "");
    // Cut to 4 bytes, the same path can be read again, so the refusal depends on the current size
    // and is not remembered.
    fs::resize_file(path, 4);
    EXPECT_EQ(files->getDataFromFile("huge.png").size(), 4u);
}

TEST_F(FileUtilsTest, WritingReplacesTheFileWholeAndLeavesNoTemporaryBehind) {
    const std::string path = writable.file("save.dat");
    ASSERT_TRUE(files->writeDataToFile({1, 2, 3, 4, 5}, path));
    // Shorter than the first write, so bytes left over from it would show as 9, 8, 3, 4, 5.
    ASSERT_TRUE(files->writeDataToFile({9, 8}, path));
    EXPECT_EQ(files->getDataFromFile(path), (std::vector<uint8_t>{9, 8}));
    ASSERT_TRUE(files->writeDataToFile({}, path));
    EXPECT_TRUE(files->isFileExist(path));
    EXPECT_TRUE(files->getDataFromFile(path).empty());

    // Missing folders are not created for the caller, and a folder cannot be replaced by a file.
    // Both failures come before the listing, so a temporary file they left in this folder would be
    // found there.
    EXPECT_FALSE(files->writeDataToFile({1}, writable.file("no/such/dir/save.dat")));
    EXPECT_FALSE(files->writeDataToFile({1}, writable.path()));
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(writable.path())) entries.push_back(entry.path().filename());
    EXPECT_EQ(entries, std::vector<std::string>{"save.dat"});
}

TEST_F(FileUtilsTest, WritablePathEndsWithASlashAndIsCreated) {
    files->setWritablePath(writable.file("nested/deeper"));
    const std::string path = files->getWritablePath();
    EXPECT_EQ(path, writable.file("nested/deeper/"));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(files->writeDataToFile({7}, path + "face0.png"));
}

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnv {
public:
    // Without a value the variable is removed for the scope, which differs from setting it to an
    // empty string.
    ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
        // Copied into a string, because the pointer from getenv may no longer be valid once the
        // variable is changed.
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as the string literals used
    // here do.
    const char* _name;
    std::optional<std::string> _old;
};

// A relative XDG_DATA_HOME is ignored in favour of HOME. An application name that is empty or
// contains a slash never becomes part of the path, so "../salon" cannot lead out of the data
// folder; those cases end in "unnamed" under the temporary folder.
TEST_F(FileUtilsTest, DefaultWritablePathIsTheApplicationsFolderInXdgDataHomeThenHome) {
    testsupport::TempDir home;
    const struct {
        const char* name;
        std::string application;
        std::optional<std::string> dataHome;
        std::string expected;
    } cases[] = {
        {"XDG_DATA_HOME set", "salon", home.file("data"), home.file("data/salon/")},
        {"XDG_DATA_HOME unset", "salon", std::nullopt, home.file(".local/share/salon/")},
        {"XDG_DATA_HOME relative, so ignored", "salon", std::string("relative"), home.file(".local/share/salon/")},
        {"no application name", "", home.file("data"), home.file("tmp/unnamed/")},
        {"a name that climbs out", "../salon", home.file("data"), home.file("tmp/unnamed/")},
        {"a name with a folder", "a/salon", home.file("data"), home.file("tmp/unnamed/")},
    };
    fs::create_directories(home.file("tmp"));
    // Moves the temporary folder inside the test's own, so the fallback cases leave nothing in the
    // machine's real one.
    ScopedEnv temporary("TMPDIR", home.file("tmp"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are set again for each case and put back at the end of its round, so one
        // case cannot affect the next.
        ScopedEnv homeVariable("HOME", home.path());
        ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        files->setApplicationName(c.application);
        // An empty path drops the folder set by the fixture or the previous case, so the default
        // is worked out anew from the name and the environment.
        files->setWritablePath("");
        EXPECT_EQ(files->getWritablePath(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
}

} // namespace
