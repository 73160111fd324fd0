/*
 * Fills one panel per party tier with pictures, names and progress, and waits for the close
 * button. onRun loads the layout and calls showTier for each tier it finds, which reads the win
 * and unlock counts from QIRAGAMEUIView and passes them to showProgress. A press on the button is
 * kept in ClickNode, and the release decides whether close runs; close hands the overlay its
 * touches back as part of the removal.
 */
#include "game/meta/QIRAGAMEJiangBeiView.h"

#include "game/stage/SoundManager.h"
#include "game/effects/GameHelper.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/services/LanguageManager.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

#include <string>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

const char* const LAYOUT = "w_csb/w_chengjiu.csb";
const char* const TIER_NODE = "chengjiu_node";
const char* const CLOSE_BUTTON = "close";

// Per tier: the badge and its bar and numbers, the trophy (grey and earned) and its bar and
// numbers, the party's picture and two small pictures of its items.
const char* const BADGE = "xunzhang";
const char* const BADGE_BAR = "huizhang_jdt";
const char* const BADGE_DONE = "cc_xunzhang";
const char* const BADGE_TARGET = "tar_xunzhang";
const char* const BADGE_NAME = "huizhang_name";
const char* const TROPHY = "jiangbei";
const char* const TROPHY_GREY = "jiangbei_hui";
const char* const TROPHY_BAR = "jiangbei_jdt";
const char* const TROPHY_DONE = "cc_jiangbei";
const char* const TROPHY_TARGET = "tar_jiangbei";
const char* const TROPHY_NAME = "jiangbei_name";
const char* const BAR = "loading";
const char* const PARTY_ICON = "icon";
const char* const ITEM_PICTURES[] = {"xiaotu1", "xiaotu2"};
constexpr float ITEM_PICTURE_WIDTH = 22.5f;
// The four lines that say how badge and trophy are won, the same for every tier.
const char* const HOW_TO_WIN[][2] = {
    {"miaoshu1_1", "7_1_1"}, {"miaoshu1_2", "7_1_2"}, {"miaoshu2_1", "7_2_1"}, {"miaoshu2_2", "7_2_2"}};

constexpr float SETTLE_SECONDS = 0.5f;
constexpr float RELEASE_CIRCLE = 100;

// Accepts a null root, so lookups can be nested and a missing node ends in null rather than a
// crash.
Node* findIn(Node* root, const std::string& name) {
    return root ? GameHelper::getChildFromNodeByName(root, name) : nullptr;
}

// Returns the sprite so the caller can size it, or null when the node is missing or is not a
// sprite.
engine::Sprite* setPicture(Node* root, const char* name, const std::string& picture) {
    auto* sprite = dynamic_cast<engine::Sprite*>(findIn(root, name));
    if (sprite) sprite->setTexture(picture);
    return sprite;
}

void setText(Node* root, const char* name, const std::string& text) {
    if (auto* label = dynamic_cast<engine::Text*>(findIn(root, name))) label->setString(text);
}

void setTextById(Node* root, const char* name, const std::string& id) {
    setText(root, name, LanguageManager::getInstance()->getInfo(id));
}

// Fills the bar inside `barName` to done / needed and shows the prize once it is won.
void showProgress(Node* tierNode, const char* barName, const char* prize, int done, int needed) {
    // Counts can pass the target, so the bar is held at 100 once won; below that, 6 of 15 gives 6
    // * 100 / 15 = 40 percent.
    const bool won = done >= needed;
    if (auto* bar = dynamic_cast<engine::LoadingBar*>(findIn(findIn(tierNode, barName), BAR)))
        bar->setPercent(won ? 100.0f : float(done) * 100.0f / float(needed));
    // Hidden until the target is reached, while the grey trophy picture is not touched here.
    if (Node* picture = findIn(tierNode, prize)) picture->setVisible(won);
}

std::string picturePath(const char* prefix, int number) { return prefix + std::to_string(number) + ".png"; }

} // namespace

QIRAGAMEJiangBeiView* QIRAGAMEJiangBeiView::create() { return engine::createAutoreleased<QIRAGAMEJiangBeiView>(); }

QIRAGAMEJiangBeiView::QIRAGAMEJiangBeiView()
    : _itemsNeeded(QIRAGAMEUIView::ITEMS_PER_TIER), _winsNeeded(QIRAGAMEUIView::WINS_PER_TROPHY) {}

void QIRAGAMEJiangBeiView::onRun() {
    SoundManager::getInstance()->playTanChuEffect();
    addGrayLayer();
    Node* layout = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_SMALL);
    setUINode(layout);
    addChild(layout);
    // Tiers share one node name and are told apart by tag, counted from 1; a tag missing from the
    // layout is skipped.
    for (int tier = 1; tier <= QIRAGAMEUIView::TIER_COUNT; ++tier)
        if (Node* tierNode = GameHelper::getChildFromNodeByNameAndTag(layout, TIER_NODE, tier))
            showTier(tierNode, tier);
    runAction(engine::Sequence::create(
        {engine::Delay::create(SETTLE_SECONDS), engine::CallBack::create([this] { _closeAllowed = true; })}));
}

void QIRAGAMEJiangBeiView::showTier(Node* tierNode, int tier) {
    setPicture(tierNode, BADGE, picturePath("w_ditu/w_cjhz_", tier));
    // Trophy pictures come in pairs, earned then grey: tier 3 uses number 5 for the earned one and
    // 6 for the grey one.
    setPicture(tierNode, TROPHY_GREY, picturePath("w_ditu/w_cjjb_", 2 * tier));
    setPicture(tierNode, TROPHY, picturePath("w_ditu/w_cjjb_", 2 * tier - 1));
    setPicture(tierNode, PARTY_ICON, picturePath("w_ditu/w_cjzt_", tier));
    for (const char* name : ITEM_PICTURES) {
        engine::Sprite* item = setPicture(tierNode, name, picturePath("w_huanzhuangguan/add/", tier));
        // Scales to a fixed width whatever the picture's size: one 90 wide gets 22.5 / 90 = 0.25.
        // The width check avoids dividing by zero.
        if (item && item->getContentSize().width > 0) item->setScale(ITEM_PICTURE_WIDTH / item->getContentSize().width);
    }

    // Tier 2 has the ids 0_5_2_1 for its badge and 0_5_2_2 for its trophy.
    const std::string tierId = "0_5_" + std::to_string(tier);
    setTextById(tierNode, BADGE_NAME, tierId + "_1");
    setTextById(tierNode, TROPHY_NAME, tierId + "_2");
    for (const auto& line : HOW_TO_WIN) setTextById(tierNode, line[0], line[1]);

    const int wins = QIRAGAMEUIView::getTierWinCount(tier);
    showProgress(tierNode, TROPHY_BAR, TROPHY, wins, _winsNeeded);
    // The number is not capped as the bar is: five wins read 5 beside a target of 3.
    setText(tierNode, TROPHY_DONE, std::to_string(wins));
    setText(tierNode, TROPHY_TARGET, std::to_string(_winsNeeded));

    const int unlocked = QIRAGAMEUIView::getTierUnlockedCount(tier);
    showProgress(tierNode, BADGE_BAR, BADGE, unlocked, _itemsNeeded);
    setText(tierNode, BADGE_DONE, std::to_string(unlocked));
    setText(tierNode, BADGE_TARGET, std::to_string(_itemsNeeded));
}

bool QIRAGAMEJiangBeiView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    ClickNode = nullptr;
    Node* close = findIn(UINode, CLOSE_BUTTON);
    if (_closeAllowed && getIsClickNode(close, touch->getLocation())) ClickNode = close;
    return true;
}

void QIRAGAMEJiangBeiView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    Node* close = ClickNode;
    ClickNode = nullptr;
    if (!close || !_closeAllowed) return;
    const Vec2 p = touch->getLocation();
    // A release just off the button still counts, if it is within RELEASE_CIRCLE of it.
    if (getIsClickNode(close, p) || getIsClickNodeCircle(close, p, RELEASE_CIRCLE)) this->close();
}

void QIRAGAMEJiangBeiView::close() {
    // Blocks a second close while the removal runs, since onTouchEnded checks this flag.
    _closeAllowed = false;
    SoundManager::getInstance()->playTanJinEffect();
    auto* overlay = dynamic_cast<QIRAGAMEUIView*>(getParent());
    // The overlay stopped taking touches when it opened this screen and would stay deaf without
    // this call. The lambda captures the overlay and not this view, so it does not depend on the
    // view still existing.
    auto giveTouchesBack = [overlay] {
        if (overlay) overlay->setTouchAllowed(true);
    };
    if (auto* parent = dynamic_cast<BaseView*>(getParent())) {
        parent->removeSUINode(this, ADD_UI_TYPE::ADD_UI_POP, giveTouchesBack);
    } else {
        giveTouchesBack();
        removeFromParent();
    }
}

} // namespace partysalon
