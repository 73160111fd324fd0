/*
 * Gives the two salon screens their common loading, party hint and confirm reveal. It keeps no
 * state of its own: the chosen party and the first-time mark live in DataManager, and the reveal
 * flag belongs to the caller. A level calls loadScreen first, since showThemeHint and
 * openThemeHintIfHit search for the hint below the level. The hint is filled in at once but moved
 * into place a moment later, by an action running on the hint itself.
 */
#include "game/levels/salon/SalonHelper.h"

#include "game/stage/SoundManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GameHelper.h"
#include "game/effects/HeadManager.h"
#include "game/effects/NodeSteps.h"
#include "game/effects/ParManager.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/meta/QIRAGAMEZhuangBanTiShiView.h"
#include "game/services/LanguageManager.h"
#include "game/state/DataManager.h"
#include "game/toolkit/AutoMoveListView.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <string>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

const char* const BACKGROUND_LAYOUT = "w_csb/w_hzg_bj.csb";
const char* const CLOSED_EYES = "biyan";
const char* const HINT_PICTURE = "zhuti";
const char* const HINT_ICON = "zhuti_icon";
const char* const PROGRESS_BAR = "jdt";
constexpr float HINT_ICON_WIDTH = 60;
// The overlay has laid itself out by then.
constexpr float HINT_PLACE_DELAY = 0.2f;
constexpr float HINT_GAP = 20;
constexpr float HINT_HEIGHT_SHARE = 0.6f;

constexpr float PULSE_DELAY = 0.5f;
constexpr float PULSE_SECONDS = 0.75f;
constexpr float PULSE_HIGH = 1.05f;
// About 1 / 1.05, so the pulse dips below full size by the same ratio as it rises above it.
constexpr float PULSE_LOW = 0.952381f;

using nodesteps::find;

// Party 3 gives "w_xts_3.png" in Chinese and "w_xts_3_y.png" in any other language.
std::string hintPicture(int party) {
    const std::string stem = "w_huanzhuangguan/w_ui/w_xts_" + std::to_string(party);
    return LanguageManager::getInstance()->getCurrentLanguage() == LANGUAGE_TYPE::LANGUAGE_CHINESE ? stem + ".png"
                                                                                                   : stem + "_y.png";
}

void placeUnderProgressBar(Node* hint) {
    QIRAGAMEUIView* overlay = QIRAGAMEUIView::getUIView();
    Node* bar = overlay ? find(overlay, PROGRESS_BAR) : nullptr;
    if (bar && bar->getParent() && hint->getParent()) {
        // The bar's lower edge, taking its position as its middle: at y 500 with height 40 and
        // scale 1.5 the edge is at 500 - 30 = 470.
        const Vec2 bottom(bar->getPositionX(),
                          bar->getPositionY() - bar->getContentSize().height * bar->getScaleY() / 2);
        // Bar and hint may have different parents, so the point goes through world space. Just the
        // y is used; the hint keeps its own x.
        const Vec2 world = bar->getParent()->convertToWorldSpace(bottom);
        hint->setPositionY(hint->getParent()->convertToNodeSpace(world).y);
    }
    // Runs without a bar too, and then lowers the hint from where it stands. A hint 100 high at
    // scale 1 drops by 0.6 * 100 + 20 = 80.
    hint->setPositionY(hint->getPositionY() -
                       (HINT_HEIGHT_SHARE * hint->getContentSize().height * hint->getScaleY() + HINT_GAP));
    DataManager* data = DataManager::getInstance();
    if (!data->getFirstTiShi()) {
        // Marked as soon as the hand is about to show, so later calls place the hint without it.
        data->setFirstTiShi(true);
        HeadManager::addClickHead(hint, HEADPOSITION::HEADPOSITION_CENTER);
    }
}

} // namespace

// backgroundAlign applies to the room behind; the level's own layout is centred whatever is
// passed. The room is added first, so it is the earlier child even when backgroundZ is 0, as the
// dress-up level passes.
void SalonHelper::loadScreen(BaseView* level, const char* layout, ALIGNTYPE backgroundAlign, int backgroundZ) {
    level->setUIBgNode(ReaderManager::getNodeFromStudio(BACKGROUND_LAYOUT, backgroundAlign, SCALETYPE::SCALE_BIG));
    level->addChild(level->getUIBgNode(), backgroundZ);
    level->setUINode(ReaderManager::getNodeFromStudio(layout, ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_SMALL));
    level->addChild(level->getUINode());
    if (Node* eyes = find(level->getUINode(), CLOSED_EYES)) EffectManager::addZhaYan(eyes);
}

void SalonHelper::showThemeHint(BaseView* level) {
    Node* hint = find(level, HINT_NAME);
    if (!hint) return;
    hint->setVisible(false);
    const int party = DataManager::getInstance()->getlast_message();
    // Zero means that no party is chosen, and the hint stays hidden.
    if (party == 0) return;
    hint->setVisible(true);
    if (auto* picture = dynamic_cast<engine::Sprite*>(find(hint, HINT_PICTURE)))
        picture->setTexture(hintPicture(party));
    if (auto* icon = dynamic_cast<engine::Sprite*>(find(hint, HINT_ICON))) {
        icon->setTexture("w_huanzhuangguan/add/" + std::to_string(party) + ".png");
        const float width = icon->getContentSize().width;
        // Brings badges of any size to a width of 60: one 120 wide gets the scale 0.5. The test
        // avoids dividing by a zero width.
        if (width > 0) icon->setScale(HINT_ICON_WIDTH / width);
    }
    hint->runAction(engine::Sequence::create({
        engine::Delay::create(HINT_PLACE_DELAY),
        engine::CallBack::create([hint] { placeUnderProgressBar(hint); }),
    }));
}

// True tells the level that the touch is used up; both levels then return at once and leave their
// list alone.
bool SalonHelper::openThemeHintIfHit(BaseView* level, const Vec2& point) {
    Node* hint = find(level, HINT_NAME);
    if (!hint || !BaseView::getIsClickNode(hint, point)) return false;
    SoundManager::getInstance()->playClickTool();
    level->addSUINode(QIRAGAMEZhuangBanTiShiView::create(), ADD_UI_TYPE::ADD_UI_POP);
    return true;
}

void SalonHelper::revealWhenAllDone(const std::vector<bool>& steps, bool& revealShown, AutoMoveListView* list) {
    // A single false flag holds the reveal back. An empty vector has none, so it counts as done.
    if (revealShown || std::find(steps.begin(), steps.end(), false) != steps.end()) return;
    // Set before the button is looked up, so the one reveal counts as used even when there is no
    // list or button.
    revealShown = true;
    Node* button = list && list->getUINode() ? find(list->getUINode(), CONFIRM_NAME) : nullptr;
    if (!button) return;
    // Clears whatever still runs on the button, so that nothing competes with the pop and the
    // pulse for its scale.
    button->stopAllActions();
    button->setVisible(true);
    ParManager::addChuXianParticle(button);
    EffectManager::playBySmallToBig(button, 1.0f, 1.0f);
    button->runAction(engine::Sequence::create({
        engine::Delay::create(PULSE_DELAY),
        engine::CallBack::create([button] {
            // The endless pulse starts from a callback as an action of its own, because a sequence
            // could never finish a step that has no end. One beat takes 1.5 s, up to 1.05 and down
            // to about 0.95.
            button->runAction(engine::RepeatForever::create(engine::Sequence::create({
                engine::ScaleTo::create(PULSE_SECONDS, PULSE_HIGH),
                engine::ScaleTo::create(PULSE_SECONDS, PULSE_LOW),
            })));
        }),
    }));
}

} // namespace partysalon
