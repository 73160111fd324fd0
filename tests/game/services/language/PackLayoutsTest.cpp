// The bubble and the picker on the content pack's own layouts rather than the small ones the
// other tests write: every language has its bubble and its button where a finger can reach it,
// and each one answers for its own language.
#include "LanguageTestBed.h"

#include "game/services/LanguagePaoPaoView.h"
#include "game/services/LanguageView.h"

using namespace partysalon;

using engine::Node;
using languagetest::centreOf;
using languagetest::childNamed;

namespace {

constexpr int LANGUAGES = 13;

class PackLayouts : public ::testing::Test {
protected:
    PackLayouts() { bed.platform().setResult("getLanguage", {engine::CallStatus::Ok, "en-US"}); }
    void SetUp() override { bed.launchToHome(); }

    static LanguageView* pickerShown() {
        for (Node* child : UiLayer::getInstance()->getChildren())
            if (auto* picker = dynamic_cast<LanguageView*>(child)) return picker;
        return nullptr;
    }
    // Seen whole on the screen, with room for a finger.
    static void expectOnScreen(const Node* node, const std::string& what) {
        const engine::Rect box = node->getBoundingBox();
        const engine::Vec2 low = node->getParent()->convertToWorldSpace({box.getMinX(), box.getMinY()});
        const engine::Vec2 high = node->getParent()->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
        EXPECT_GE(low.x, 0.0f) << what;
        EXPECT_GE(low.y, 0.0f) << what;
        EXPECT_LE(high.x, 1080.0f) << what;
        EXPECT_LE(high.y, 1920.0f) << what;
        EXPECT_GT(high.x - low.x, 60.0f) << what;
        EXPECT_GT(high.y - low.y, 60.0f) << what;
    }

    testsupport::GameTestBed bed{{1080, 1920}, PS_CONTENT_DIR};
};

} // namespace

TEST_F(PackLayouts, EveryLanguageShowsItsOwnBubbleWhichOpensThePicker) {
    for (int language = 1; language <= LANGUAGES; ++language) {
        LanguageManager::getInstance()->setCurrentLanguage(LANGUAGE_TYPE(language));
        LanguagePaoPaoView* view = LanguagePaoPaoView::create();
        MainLayer::getInstance()->addChild(view);
        Node* bubbles = view->getUINode()->getChildByName("paopao");
        ASSERT_NE(bubbles, nullptr);
        std::vector<int> shown;
        for (Node* bubble : bubbles->getChildren())
            if (bubble->isVisible()) shown.push_back(bubble->getTag());
        EXPECT_EQ(shown, std::vector<int>{language});
        Node* bubble = childNamed(bubbles, "bubble", language);
        ASSERT_NE(bubble, nullptr) << language;
        expectOnScreen(bubble, "bubble " + std::to_string(language));

        bed.tap(centreOf(bubble));
        LanguageView* picker = pickerShown();
        EXPECT_NE(picker, nullptr) << language;
        if (picker) picker->removeFromParent();
        view->removeFromParent();
    }
}

TEST_F(PackLayouts, EveryLanguageButtonOfThePickerPicksItsLanguageAndCloseCloses) {
    for (int language = 1; language <= LANGUAGES; ++language) {
        auto* picker = LanguageView::create();
        UiLayer::getInstance()->addChild(picker);
        Node* button = childNamed(picker->getUINode(), "language", language);
        ASSERT_NE(button, nullptr) << language;
        expectOnScreen(button, "button " + std::to_string(language));
        bed.tap(centreOf(button));
        EXPECT_EQ(int(LanguageManager::getInstance()->getCurrentLanguage()), language);
        // The home screen is rebuilt in the new language, and the overlay emptied with it.
        bed.advance(4.0f);
        ASSERT_EQ(pickerShown(), nullptr);
    }

    auto* picker = LanguageView::create();
    UiLayer::getInstance()->addChild(picker);
    Node* close = picker->getUINode()->getChildByName("close");
    ASSERT_NE(close, nullptr);
    expectOnScreen(close, "close");
    bed.tap(centreOf(close));
    EXPECT_EQ(pickerShown(), nullptr);
    EXPECT_EQ(LanguageManager::getInstance()->getCurrentLanguage(), LANGUAGE_TYPE::LANGUAGE_GERMAN);
}
