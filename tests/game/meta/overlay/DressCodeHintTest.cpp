// The dress-code hint of the salon levels: the hint of this visit's party, its titles in the
// reader's language, closed by a touch once it has settled.
#include "OverlayTestBed.h"

#include "game/meta/QIRAGAMEZhuangBanTiShiView.h"

#include "engine/scene/Sprite.h"

using namespace partysalon;

using overlaytest::childrenOf;
using overlaytest::find;
using overlaytest::OverlayTest;

namespace {

class DressCodeHint : public OverlayTest {
protected:
    // The party is stored before the hint is created, as create() takes no argument and the hint
    // has to find it in the shared data.
    QIRAGAMEZhuangBanTiShiView* open(int party) {
        openOverlay(CURRENTSCENE::SCENE_HUAZHUANG, 10);
        DataManager::getInstance()->setlast_message(party);
        hint = QIRAGAMEZhuangBanTiShiView::create();
        screen->addSUINode(hint, ADD_UI_TYPE::ADD_UI_POP);
        return hint;
    }
    // Tells a title by the picture file of its sprite, as the titles are pictures and not text.
    std::string title(const char* name) const {
        return dynamic_cast<engine::Sprite*>(find(hint->getUINode(), name))->getFileName();
    }
    QIRAGAMEZhuangBanTiShiView* hint = nullptr;
};

} // namespace

TEST_F(DressCodeHint, ShowsOnlyTheHintOfThisVisitsParty) {
    for (int party = 1; party <= 4; ++party) {
        open(party);
        // Each child's tag is its party number, so for party 2 only the child tagged 2 may be
        // visible.
        for (engine::Node* partyHint : find(hint->getUINode(), "root")->getChildren())
            EXPECT_EQ(partyHint->isVisible(), partyHint->getTag() == party) << party << " " << partyHint->getTag();
        // Removed before the next round, so that hints do not pile up.
        hint->removeFromParent();
    }
}

TEST_F(DressCodeHint, TitlesAreEnglishForEveryLanguageButChinese) {
    open(2);
    EXPECT_EQ(title("jianyi"), "w_huanzhuangguan/w_ui/zzjy_y.png");
    EXPECT_EQ(title("shili"), "w_huanzhuangguan/w_ui/shili_y.png");
    LanguageManager::getInstance()->setCurrentLanguage(LANGUAGE_TYPE::LANGUAGE_CHINESE);
    // The hint is taken away and opened anew, so the Chinese titles are those of a hint built
    // after the language changed.
    hint->removeFromParent();
    open(2);
    EXPECT_EQ(title("jianyi"), "w_huanzhuangguan/w_ui/zzjy.png");
    EXPECT_EQ(title("shili"), "w_huanzhuangguan/w_ui/shili.png");
}

TEST_F(DressCodeHint, ATouchClosesItOnceItHasSettled) {
    open(1);
    // A touch at 0.3 s is ignored without a sound; the same touch at 0.6 s closes the hint.
    bed.advance(0.3f);
    bed.tap({540, 960});
    EXPECT_TRUE(effectsPlayed().empty());
    bed.advance(0.3f);
    bed.tap({540, 960});
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"click_btn.mp3"});
    bed.advance(0.55f);
    EXPECT_TRUE(childrenOf<QIRAGAMEZhuangBanTiShiView>(screen).empty());
    // Neither touch reached the screen below, the ignored one included.
    EXPECT_EQ(screen->touches, 0);
}
