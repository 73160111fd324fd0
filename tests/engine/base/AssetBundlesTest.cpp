/*
 * Checks how file lookups and asset bundles work together, with a fake host in place of the real
 * one. The fake source keeps no state of its own: it reads and writes the fixture's Shelf, so a
 * test sets up what the host holds, calls AssetBundles or FileUtils, then reads back what was
 * asked for. Both the installed source and the FileUtils instance outlive a single test, so the
 * fixture resets them around each one.
 */
#include "engine/resources/AssetBundles.h"
#include "engine/resources/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

namespace {

using engine::AssetBundles;
using engine::FileUtils;
namespace fs = std::filesystem;

void writeFile(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// The host's bundles: files it can put on disk when asked, and the groups that have come.
struct Shelf {
    // Keyed by the full path where the file would land, with its content as the value.
    std::map<std::string, std::string> onTheWay;
    std::set<std::string> arrivedGroups;
    std::vector<std::string> fetched, prefetched, fuller;
};

class ShelfSource : public AssetBundles::Source {
public:
    explicit ShelfSource(Shelf& shelf) : _shelf(shelf) {}
    bool isReady(const std::string& group) override { return _shelf.arrivedGroups.count(group) != 0; }
    void prefetch(const std::string& group) override { _shelf.prefetched.push_back(group); }
    bool fetchNow(const std::string& path) override {
        // Recorded before the search, so requests that miss are listed too; the kept.png check
        // below depends on that.
        _shelf.fetched.push_back(path);
        auto found = _shelf.onTheWay.find(path);
        if (found == _shelf.onTheWay.end()) return false;
        writeFile(path, found->second);
        // A delivered file leaves the shelf, so an entry still present after a lookup proves that
        // nobody fetched it.
        _shelf.onTheWay.erase(found);
        return true;
    }
    void askForFuller(const std::string& path) override { _shelf.fuller.push_back(path); }

private:
    // Not owned: the fixture's Shelf has to outlive the installed source.
    Shelf& _shelf;
};

class AssetBundlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        files->reset();
        files->setResourceRoot(root.path());
    }
    void TearDown() override {
        // Dropped here because the source refers to the shelf, which is destroyed with the fixture
        // after TearDown.
        AssetBundles::setSource(nullptr);
        files->reset();
    }
    void useShelf() { AssetBundles::setSource(std::make_unique<ShelfSource>(shelf)); }

    FileUtils* files = FileUtils::getInstance();
    testsupport::TempDir root;
    Shelf shelf;
};

TEST_F(AssetBundlesTest, WithoutASourceTheWholePackIsLocal) {
    EXPECT_TRUE(AssetBundles::isReady("salon"));
    AssetBundles::prefetch("salon");
    EXPECT_FALSE(AssetBundles::fetchNow(root.file("a.png")));
    EXPECT_EQ(files->fullPathForFilename("a.png"), "");
}

TEST_F(AssetBundlesTest, GroupsAreTheSourcesToAnswer) {
    useShelf();
    shelf.arrivedGroups = {"home"};
    EXPECT_TRUE(AssetBundles::isReady("home"));
    EXPECT_FALSE(AssetBundles::isReady("salon"));
    AssetBundles::prefetch("salon");
    EXPECT_EQ(shelf.prefetched, std::vector<std::string>{"salon"});
}

TEST_F(AssetBundlesTest, AFileOfABundleOnItsWayIsFetchedWhereItWouldHaveBeenFound) {
    testsupport::TempDir elsewhere;
    files->addSearchPath("common");
    files->addSearchPath(elsewhere.path());
    writeFile(root.file("common/kept.png"), "on disk");
    // late.png is on offer in two places, and the root's must win over the one in common. far.png
    // is on offer only in the last search path, so it is found only if misses in the earlier
    // places don't end the lookup.
    shelf.onTheWay = {{root.file("late.png"), "late"},
                      {root.file("common/late.png"), "late, and not first"},
                      {elsewhere.file("far.png"), "far"},
                      {elsewhere.file("absolute.png"), "absolute"}};
    useShelf();

    const std::pair<std::string, std::string> lookups[] = {
        {"kept.png", root.file("common/kept.png")},
        {"late.png", root.file("late.png")},
        {"far.png", elsewhere.file("far.png")},
        {elsewhere.file("absolute.png"), elsewhere.file("absolute.png")},
        {"nowhere.png", ""},
    };
    for (const auto& [name, expected] : lookups) EXPECT_EQ(files->fullPathForFilename(name), expected) << name;
    EXPECT_EQ(files->getStringFromFile("late.png"), "late");
    EXPECT_EQ(shelf.onTheWay.count(root.file("common/late.png")), 1u) << "fetched though an earlier place had it";
    // A file already on disk, found in any place, never waits for a bundle.
    for (const std::string& path : shelf.fetched) EXPECT_EQ(path.find("kept.png"), std::string::npos) << path;
}

TEST_F(AssetBundlesTest, TheGenerationGrowsWithEveryFullerFile) {
    useShelf();
    // The test compares against this reading, so it holds whatever the counter stood at before.
    const unsigned before = AssetBundles::generation();
    AssetBundles::askForFuller("/fonts/cut.ttf");
    EXPECT_EQ(shelf.fuller, std::vector<std::string>{"/fonts/cut.ttf"});
    // Asking alone must leave the generation as it was; only the arrival raises it.
    EXPECT_EQ(AssetBundles::generation(), before);
    AssetBundles::fullerArrived();
    EXPECT_EQ(AssetBundles::generation(), before + 1);
}

} // namespace
