// The pack's texts in the boxes its layouts give them: for each of the thirteen languages, the
// widest text of the language, drawn for real in every kind of box the game shows a text in and
// read back, lies inside the box, at no less than 0.6 of its size, and when it had to be cut it
// ends with the ellipsis after a whole letter.
#include "game/services/LanguageManager.h"

#include "support/HeadlessFixture.h"

#include "engine/data/PropertyList.h"
#include "engine/layout/LayoutReader.h"
#include "engine/render/SdlRenderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace partysalon;

using engine::Color4;
using engine::Image;
using engine::Node;
using engine::Rect;
using engine::Text;
using engine::Vec2;

namespace {

constexpr int ANY_TAG = -2;
const engine::Size WINDOW(800, 400);

// A text node of the pack that shows the language's texts, and how it is looked up.
struct BoxKind {
    const char* what;
    const char* layout;
    const char* name;
    int tag;
};

const BoxKind BOX_KINDS[] = {
    {"butterfly hint (floating tip)", "game_ui/csb/tishi_text_anim.csb", "tishi", ANY_TAG},
    {"star-lock tip", "game_ui/csb/tishi_node.csb", "tishi_text", ANY_TAG},
    {"app name in the home corner", "kqad/kqad_shuping/kqad_app_home.csb", "name", ANY_TAG},
    {"app name on the map badge", "kqad/kqad_shuping/kqad_app_ditu.csb", "name", ANY_TAG},
    {"app name in the full list", "kqad/kqad_shuping/kqad_app_icon.csb", "name", ANY_TAG},
    {"app name in the exit popup", "kqad/kqad_shuping/kqad_tuichu.csb", "name", ANY_TAG},
    {"check failed", "w_csb/check_default.csb", "text", ANY_TAG},
    {"check passed, title", "w_csb/check_success.csb", "text", ANY_TAG},
    {"check passed, line", "w_csb/check_success.csb", "text2", ANY_TAG},
    {"check bubble line 1", "w_csb/w_check_dressup.csb", "text", 1},
    {"check bubble line 2", "w_csb/w_check_dressup.csb", "text", 2},
    {"cake game bubble line", "w_csb/w_3.csb", "text", 4},
    {"photo stage bubble line", "w_csb/paizhao.csb", "text", 5},
    {"phone message", "w_csb/w_xinxi.csb", "text", ANY_TAG},
    {"not enough stars", "w_csb/w_star_notEnough_ui.csb", "text", ANY_TAG},
    {"badge name", "w_csb/w_chengjiu_node.csb", "huizhang_name", ANY_TAG},
    {"badge line", "w_csb/w_chengjiu_node.csb", "miaoshu1_1", ANY_TAG},
    {"trophy name", "w_csb/w_chengjiu_node.csb", "jiangbei_name", ANY_TAG},
    {"trophy line", "w_csb/w_chengjiu_node.csb", "miaoshu2_2", ANY_TAG},
};

// One renderer for the process, never destroyed: what Mesa allocates stays reachable.
engine::SdlRenderer* renderer() {
    static engine::SdlRenderer* made =
        engine::SdlRenderer::create(engine::SdlRenderer::Mode::OFFSCREEN, WINDOW).release();
    return made;
}

void collect(Node* node, const BoxKind& kind, std::vector<Text*>& found) {
    for (Node* child : node->getChildren()) {
        auto* text = dynamic_cast<Text*>(child);
        if (text && child->getName() == kind.name && (kind.tag == ANY_TAG || child->getTag() == kind.tag))
            found.push_back(text);
        collect(child, kind, found);
    }
}

std::vector<std::string> textsOf(LANGUAGE_TYPE language) {
    const std::string path =
        engine::FileUtils::getInstance()->fullPathForFilename(LanguageManager::getLanguageFile(language));
    std::vector<std::string> texts;
    for (const engine::Value& entry : engine::PropertyList::valueVectorFromFile(path)) {
        const auto info = entry.asMap().find("info");
        if (info != entry.asMap().end()) texts.push_back(info->second.asString());
    }
    return texts;
}

// The text that takes the most room on one line at the box's size.
std::string widest(const std::vector<std::string>& texts, const Text& box) {
    std::string found;
    float most = -1;
    for (const std::string& text : texts) {
        const float width = engine::FontLibrary::getInstance()
                                ->fontFor(box.getFontName(), box.getFontSize(), text)
                                ->measure(text)
                                .width;
        if (width > most) {
            most = width;
            found = text;
        }
    }
    return found;
}

// Accents, Arabic vowel signs, Japanese sound marks, and the Thai vowels and tone marks that
// follow their consonant.
bool isMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
        (c >= 0x0E30 && c <= 0x0E3A) || c == 0x0E45 || (c >= 0x0E47 && c <= 0x0E4E) || (c >= 0x3099 && c <= 0x309A);
}

bool isThaiLeadingVowel(char32_t c) { return c >= 0x0E40 && c <= 0x0E44; }

std::u32string withoutSpaces(const std::string& text) {
    std::u32string letters;
    for (char32_t c : engine::utf8::codePoints(text))
        if (c != ' ' && c != '\n') letters += c;
    return letters;
}

// The text is shown from its start, in order, up to a cut that keeps every letter whole.
void expectCutAtAWholeLetter(const std::string& original, const Text& text) {
    std::string shown;
    for (const std::string& line : text.getLines()) shown += line + " ";
    const std::string ellipsis = Text::ELLIPSIS;
    const size_t at = shown.rfind(ellipsis);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(at + ellipsis.size() + 1, shown.size()) << "the ellipsis ends the last line";
    const std::u32string kept = withoutSpaces(shown.substr(0, at));
    const std::u32string all = withoutSpaces(original);
    ASSERT_LT(kept.size(), all.size());
    EXPECT_EQ(all.compare(0, kept.size(), kept), 0) << "the start of the text, in order";
    EXPECT_FALSE(isMark(all[kept.size()])) << "a mark is parted from its letter";
    if (!kept.empty()) {
        EXPECT_FALSE(isThaiLeadingVowel(kept.back())) << "a vowel is parted from its consonant";
    }
}

class PackTextsFit : public ::testing::Test {
protected:
    void SetUp() override {
        if (!renderer()) GTEST_SKIP() << "no OpenGL renderer: " << engine::SdlRenderer::lastError();
        engine::Director::getInstance()->setRenderer(renderer());
    }
    void TearDown() override { engine::Director::getInstance()->setRenderer(nullptr); }

    // The text node alone, upright and white on black at the middle of the window.
    Text* shownAlone(Text* text) {
        bed.scene()->removeAllChildren();
        text->retain();
        text->removeFromParent();
        bed.scene()->addChild(text);
        text->release();
        text->setPosition(WINDOW.width / 2, WINDOW.height / 2);
        text->setScale(1);
        text->setRotation(0);
        text->setVisible(true);
        text->setOpacity(255);
        text->setColor(engine::Color3(255, 255, 255));
        text->setTextColor(Color4::WHITE);
        if (text->isOutlineEnabled()) text->enableOutline(Color4::WHITE, text->getOutlineWidth());
        return text;
    }
    // The box in the window.
    static Rect boxOf(const Text* text) {
        const Vec2 low = text->convertToWorldSpace(Vec2::ZERO);
        const Vec2 high = text->convertToWorldSpace(Vec2(text->getContentSize().width, text->getContentSize().height));
        return Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    }
    // Lit pixels whose centres lie inside and outside `box`.
    struct Ink {
        int inside = 0, outside = 0;
        float top = -1, bottom = 1e9f; // window rows of the highest and lowest ink
    };
    Ink inkOf(const Rect& box) {
        bed.frame();
        const Image* frame = renderer()->readPixels();
        Ink ink;
        for (int row = 0; row < frame->getHeight(); ++row)
            for (int x = 0; x < frame->getWidth(); ++x) {
                const Color4 c = frame->getPixel(x, row);
                if (c.r + c.g + c.b < 24) continue;
                const Vec2 centre(float(x) + 0.5f, float(frame->getHeight() - 1 - row) + 0.5f);
                if (box.containsPoint(centre)) {
                    ++ink.inside;
                    ink.top = std::max(ink.top, centre.y);
                    ink.bottom = std::min(ink.bottom, centre.y);
                } else {
                    ++ink.outside;
                }
            }
        return ink;
    }

    testsupport::Headless bed{WINDOW, PS_CONTENT_DIR};
};

} // namespace

TEST_F(PackTextsFit, EveryTextNodeThatShowsALanguageTextHasAFitBox) {
    for (const BoxKind& kind : BOX_KINDS) {
        std::vector<Text*> texts;
        collect(engine::LayoutReader::createNode(kind.layout), kind, texts);
        ASSERT_FALSE(texts.empty()) << kind.what;
        for (Text* text : texts) {
            EXPECT_NE(text->getFit(), engine::TextFit::NONE) << kind.what;
            EXPECT_GT(text->getContentSize().width, 0) << kind.what;
            EXPECT_GT(text->getContentSize().height, 0) << kind.what;
        }
    }
}

TEST_F(PackTextsFit, TheWidestTextOfEveryLanguageLiesInsideEveryBoxAtNoLessThanItsSmallestSize) {
    for (int language = int(LanguageManager::FIRST_LANGUAGE); language <= int(LanguageManager::LAST_LANGUAGE);
         ++language) {
        const std::vector<std::string> texts = textsOf(LANGUAGE_TYPE(language));
        ASSERT_FALSE(texts.empty()) << LanguageManager::getLanguageName(LANGUAGE_TYPE(language));
        for (const BoxKind& kind : BOX_KINDS) {
            std::vector<Text*> found;
            collect(engine::LayoutReader::createNode(kind.layout), kind, found);
            ASSERT_FALSE(found.empty()) << kind.what;
            Text* text = shownAlone(found.front());
            const std::string longest = widest(texts, *text);
            text->setString(longest);
            SCOPED_TRACE(std::string(kind.what) + ", " + LanguageManager::getLanguageName(LANGUAGE_TYPE(language)) +
                         ": " + longest);

            EXPECT_GE(text->getFitScale(), Text::MIN_FIT_SCALE - 1e-4f);
            const Ink ink = inkOf(boxOf(text));
            EXPECT_GT(ink.inside, 0) << "the text is drawn";
            EXPECT_EQ(ink.outside, 0) << "lit pixels outside the box";
            if (text->isCut()) expectCutAtAWholeLetter(longest, *text);
        }
    }
}

// A short text shows where the art expects it: a tip in the middle of its band, a bubble line
// at the top of its bubble, where it grows down as it is typed.
TEST_F(PackTextsFit, AShortTipSitsInTheMiddleOfItsBandAndABubbleLineAtTheTop) {
    const struct {
        BoxKind kind;
        bool middle;
    } cases[] = {{BOX_KINDS[0], true}, {BOX_KINDS[1], true}, {BOX_KINDS[6], true}, {BOX_KINDS[9], false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.what);
        std::vector<Text*> found;
        collect(engine::LayoutReader::createNode(c.kind.layout), c.kind, found);
        ASSERT_FALSE(found.empty());
        Text* text = shownAlone(found.front());
        text->setString("Hi!");
        ASSERT_FLOAT_EQ(text->getFitScale(), 1);
        const Rect box = boxOf(text);
        const Ink ink = inkOf(box);
        ASSERT_GT(ink.inside, 0);
        EXPECT_EQ(ink.outside, 0);
        const float above = box.getMaxY() - ink.top, below = ink.bottom - box.getMinY();
        if (c.middle) {
            EXPECT_NEAR(above, below, 0.25f * text->getTextSize().height + 4) << "centred from top to bottom";
        } else {
            EXPECT_LT(above, 0.3f * text->getTextSize().height) << "at the top";
        }
    }
}
