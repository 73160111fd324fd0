/*
 * Checks that drawing a text whose font file lacks some of its glyphs asks the asset source for a
 * fuller file, and that the text is laid out again once that file has come. The fixture copies a
 * cut font into a temporary folder, makes it the default and installs a source that notes
 * requested paths in `asked`. Drawing fills that set, then wholeFontArrives() swaps the file and
 * announces it, so the next draw must differ.
 */
#include "support/HeadlessFixture.h"
#include "support/TempDir.h"

#include "engine/resources/AssetBundles.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A font that lacks Cyrillic stands in for a font cut to the pack's texts; the whole font
// behind it is DejaVu Sans, which has it.
const std::string CUT = "/usr/share/fonts/truetype/tlwg/Loma.ttf";
const std::string WHOLE = FontLibrary::DEFAULT_FONT_FILE;
const std::string CYRILLIC = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";

class AskedFor : public AssetBundles::Source {
public:
    explicit AskedFor(std::set<std::string>& asked) : _asked(asked) {}
    bool isReady(const std::string&) override { return true; }
    void prefetch(const std::string&) override {}
    bool fetchNow(const std::string&) override { return false; }
    void askForFuller(const std::string& path) override { _asked.insert(path); }

private:
    std::set<std::string>& _asked;
};

class FullerFontTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        fs::copy_file(CUT, font);
        FontLibrary::getInstance()->setDefaultFontFile(font);
        AssetBundles::setSource(std::make_unique<AskedFor>(asked));
    }
    void TearDown() override {
        // The source holds a reference to `asked`, so it is taken out before the fixture's members
        // are destroyed.
        AssetBundles::setSource(nullptr);
        FontLibrary::getInstance()->setDefaultFontFile(FontLibrary::DEFAULT_FONT_FILE);
    }
    // The whole font takes the cut one's place, as the page writes it over the same path.
    void wholeFontArrives() {
        fs::copy_file(WHOLE, font, fs::copy_options::overwrite_existing);
        AssetBundles::fullerArrived();
    }

    testsupport::TempDir folder;
    // Built from `folder`, which therefore has to be declared first.
    const std::string font = folder.file("cut.ttf");
    std::set<std::string> asked;
};

TEST_F(FullerFontTest, AFontThatHasEveryGlyphAsksForNothing) {
    Text::create("Party", "", 20)->getRenderedTexture();
    EXPECT_TRUE(asked.empty());
}

TEST_F(FullerFontTest, ATextTheCutFontLacksAsksForTheWholeFontAndIsDrawnAgainInIt) {
    Text* text = Text::create(CYRILLIC, "", 20);
    const Texture2D* before = text->getRenderedTexture();
    const Size cutSize = text->getContentSize();
    EXPECT_EQ(asked, std::set<std::string>{font});

    wholeFontArrives();
    const Texture2D* after = text->getRenderedTexture();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_NE(text->getContentSize(), cutSize);
    // A text made after the arrival is measured in the whole font, so equal sizes show the old one
    // was laid out afresh.
    EXPECT_EQ(text->getContentSize(), Text::create(CYRILLIC, "", 20)->getContentSize());
}

} // namespace
