/*
 * Keeps a list of items that cost stars and answers whether an icon or a tool node is locked and
 * at what price, treating whatever it doesn't find as open and free. Icons and nodes are reduced
 * to a name and a number, and both go through the same search. A locked icon is sold over two
 * taps: the first stores the icon's serial and shows a notice, the second finds the same serial
 * and goes on to the purchase. The purchase takes the stars, marks the entry open, saves it and
 * removes the badge that was put on the icon earlier.
 */
#include "game/meta/GameJieSuoManager.h"

#include "game/stage/SoundManager.h"
#include "game/stage/UiLayer.h"
#include "game/effects/GameHelper.h"
#include "game/effects/ParManager.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/meta/GameJieSuoLockView.h"
#include "game/state/Stars.h"
#include "game/services/LanguageManager.h"
#include "game/state/DataManager.h"
#include "game/state/LocalManager.h"
#include "game/toolkit/ListIconView.h"

#include "engine/base/SingletonLife.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/store/UserDefault.h"
#include "engine/ui/Text.h"

#include <initializer_list>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

const char* const EXPLAIN_TEXT = "0_6_5";
const char* const TOO_FEW_STARS_TEXT = "0_6_3";
const char* const BOUGHT_TEXT = "0_6_2";
const char* const TOOL_LOCKED_TEXT = "0_2";
// Where the notices stand, as shares of the window's height.
constexpr float EXPLAIN_HEIGHT = 0.5f;
constexpr float ANSWER_HEIGHT = 0.7f;
constexpr float EXPLAIN_SECONDS = 1.5f;
constexpr float EXPLAIN_RISE = 300;
constexpr float ANSWER_SECONDS = 1.0f;
constexpr float ANSWER_RISE = 150;
constexpr float TOOL_NOTICE_SECONDS = 0.5f;
// The badge's place on a tool item, as shares of the item's size.
constexpr float NODE_BADGE_X = 0.25f;
constexpr float NODE_BADGE_Y = 0.2f;

float smallScale() { return ScreenScale::smallScale(); }

// A notice bubble on the overlay layer, at a share of the window's height.
Node* showNotice(const std::string& textId, float heightShare, float scale) {
    // Loaded with neither alignment nor scaling, so the position and scale set below are the ones
    // that count.
    Node* notice = ReaderManager::getNodeFromStudio(GameJieSuoManager::NOTICE_LAYOUT, ALIGNTYPE::ALIGN_NONE,
                                                    SCALETYPE::SCALE_NONE);
    if (auto* text =
            dynamic_cast<engine::Text*>(GameHelper::getChildFromNodeByName(notice, GameJieSuoManager::NOTICE_TEXT)))
        text->setString(LanguageManager::getInstance()->getInfo(textId));
    UiLayer* layer = UiLayer::getInstance();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The share is of the window, so the point goes through the layer's own space; a share of 0.7
    // in a 1000 high window means 700 up the screen wherever the layer stands.
    notice->setPosition(layer->convertToNodeSpace(Vec2(win.width / 2, win.height * heightShare)));
    notice->setScale(scale);
    layer->addChild(notice);
    return notice;
}

void floatAway(Node* notice, float seconds, float rise) {
    // The fade and the rise run side by side over the same time, and the notice removes itself
    // once both are over, so callers need not keep the pointer.
    notice->runAction(engine::Sequence::create({
        engine::Spawn::create({engine::FadeTo::create(seconds, 0), engine::MoveBy::create(seconds, Vec2(0, rise))}),
        engine::RemoveSelf::create(),
    }));
}

using Placement = Vec2 (*)(const engine::Size& item, const engine::Size& badge);

void addBadge(Node* item, int cost, Placement place) {
    // The badge's name doubles as the mark that an item already has one, so asking again for the
    // same item adds no second badge.
    if (item->getChildByName(GameJieSuoLockView::NODE_NAME)) return;
    GameJieSuoLockView* badge = GameJieSuoLockView::create();
    badge->addLockPng(cost);
    // The badge must be built before it is placed: its size is set in addLockPng, and the
    // placement rule may depend on it.
    badge->setPosition(place(item->getContentSize(), badge->getBadgeSize()));
    item->addChild(badge);
}

// Icons stand close together in their list: a badge wholly inside its own icon's top-right
// corner can only be read as that icon's, and leaves the group mark below it free.
Vec2 iconCorner(const engine::Size& icon, const engine::Size& badge) {
    // The badge is centred on its position, hence the halves: a 40 by 40 badge on a 100 by 100
    // icon goes to (80, 80) and ends exactly at the icon's corner.
    return Vec2(icon.width - badge.width / 2, icon.height - badge.height / 2);
}

Vec2 toolItemPlace(const engine::Size& item, const engine::Size&) {
    return Vec2(item.width * NODE_BADGE_X, item.height * NODE_BADGE_Y);
}

struct LockGroup {
    const char* name;
    std::initializer_list<int> numbers;
    int cost;
};

// A LockGroup copies only the view of a list, not its numbers, so these stand at namespace scope
// where the numbers outlive the table.
constexpr std::initializer_list<int> EVERY_FOURTH = {4, 8, 12, 16};
constexpr std::initializer_list<int> EVERY_THIRD = {3, 6, 9, 12, 15, 18, 21, 24};

std::vector<GAMEJIESUO_TYPE> builtInList() {
    const LockGroup groups[] = {
        {"icon_QIRAGAMEHuaZhuang_tongkong", EVERY_FOURTH, 5},  {"icon_QIRAGAMEHuaZhuang_yanying", EVERY_FOURTH, 5},
        {"icon_QIRAGAMEHuaZhuang_meimao", EVERY_FOURTH, 5},    {"icon_QIRAGAMEHuaZhuang_jiemao", EVERY_FOURTH, 5},
        {"icon_QIRAGAMEHuaZhuang_saihong", EVERY_FOURTH, 5},   {"icon_QIRAGAMEHuaZhuang_kouhong", EVERY_FOURTH, 5},
        {"icon_QIRAGAMEHuaZhuang_toufa", EVERY_FOURTH, 12},    {"icon_QIRAGAMEHuaZhuang_toushi", EVERY_FOURTH, 8},
        {"icon_QIRAGAMEHuaZhuang_xianglian", EVERY_FOURTH, 8}, {"icon_QIRAGAMEHuaZhuang_erhuan", EVERY_FOURTH, 8},
        {"icon_QIRAGAMEHuaZhuang_lianyi", EVERY_THIRD, 15},    {"icon_QIRAGAMEHuaZhuang_xiezi", EVERY_THIRD, 12},
        {"icon_QIRAGAMEHuaZhuang_shouna", EVERY_FOURTH, 10},
    };
    std::vector<GAMEJIESUO_TYPE> list;
    // Each group becomes one closed entry per number: eleven groups of four and two groups of
    // eight make 60 entries.
    for (const LockGroup& group : groups)
        for (int number : group.numbers) list.push_back(GAMEJIESUO_TYPE{group.name, number, false, group.cost});
    return list;
}

} // namespace

namespace {
GameJieSuoManager* instance = nullptr;
} // namespace

GameJieSuoManager* GameJieSuoManager::getInstance() {
    if (!instance) {
        engine::singletonMade("GameJieSuoManager");
        // A new manager starts with the built-in list, all closed; unlocks saved earlier have to
        // be laid over it afterwards.
        instance = new GameJieSuoManager();
    }
    return instance;
}

void GameJieSuoManager::destroyInstance() {
    delete instance;
    instance = nullptr;
}

GameJieSuoManager::GameJieSuoManager() : _lockList(builtInList()) {}

const GAMEJIESUO_TYPE* GameJieSuoManager::find(const std::string& name, int number) const {
    // The result points into _lockList, so it must not be kept across setLockList, which replaces
    // the entries.
    for (const GAMEJIESUO_TYPE& entry : _lockList)
        if (entry.name == name && entry.number == number) return &entry;
    return nullptr;
}

bool GameJieSuoManager::getCurrentOpen(const std::string& name, int number) const {
    const GAMEJIESUO_TYPE* entry = find(name, number);
    return !entry || entry->open;
}

void GameJieSuoManager::setCurrentOpen(const std::string& name, int number) {
    // Runs on after a match so that duplicate entries open together; a pair that isn't listed
    // changes and saves nothing.
    for (GAMEJIESUO_TYPE& entry : _lockList) {
        if (entry.name != name || entry.number != number) continue;
        entry.open = true;
        engine::UserDefault::getInstance()->setBoolForKey(LocalManager::lockKey(entry.name, entry.number), true);
    }
}

bool GameJieSuoManager::getNodeIsLock(engine::Node* node) const {
    if (!node) return false;
    const GAMEJIESUO_TYPE* entry = find(node->getName(), node->getTag());
    return entry && !entry->open;
}

int GameJieSuoManager::getNodeLockOffer(engine::Node* node) const {
    if (!node) return 0;
    const GAMEJIESUO_TYPE* entry = find(node->getName(), node->getTag());
    // The price doesn't depend on the open flag: a bought item still reports its cost, so ask for
    // the lock first.
    return entry ? entry->cost : 0;
}

const GAMEJIESUO_TYPE* GameJieSuoManager::findIcon(ListIconView* icon) const {
    return icon ? find(icon->getIconName(), icon->getIconNum()) : nullptr;
}

bool GameJieSuoManager::getIconIsLock(ListIconView* icon) const {
    const GAMEJIESUO_TYPE* entry = findIcon(icon);
    return entry && !entry->open;
}

int GameJieSuoManager::getIconLockOffer(ListIconView* icon) const {
    const GAMEJIESUO_TYPE* entry = findIcon(icon);
    return entry ? entry->cost : 0;
}

void GameJieSuoManager::addIconLock(ListIconView* icon) {
    // A null icon finds no entry and counts as not locked, so this test also guards the calls
    // below.
    if (!getIconIsLock(icon)) return;
    addBadge(icon, getIconLockOffer(icon), iconCorner);
}

void GameJieSuoManager::addNodeLock(Node* node) {
    if (!getNodeIsLock(node)) return;
    addBadge(node, getNodeLockOffer(node), toolItemPlace);
}

// Looks the serial up among the icons at the time of the call instead of keeping a pointer that
// could outlive its icon.
Node* GameJieSuoManager::get_last_click() const { return ListIconView::findBySerial(_lastClick); }

void GameJieSuoManager::set_last_click(Node* node) {
    auto* icon = dynamic_cast<ListIconView*>(node);
    // Null or a node of another kind resets the serial to 0, its initial value, so the tap
    // sequence starts over.
    _lastClick = icon ? icon->getSerial() : 0;
}

void GameJieSuoManager::onClickIconLock(ListIconView* icon) {
    if (!icon) return;
    SoundManager::getInstance()->playClickToolDouDou();
    // Only the latest icon is remembered, so tapping A, then B, then A explains three times and
    // buys nothing; A must be tapped twice running.
    if (_lastClick != icon->getSerial()) {
        set_last_click(icon);
        floatAway(showNotice(EXPLAIN_TEXT, EXPLAIN_HEIGHT, smallScale()), EXPLAIN_SECONDS, EXPLAIN_RISE * smallScale());
        return;
    }
    buy(icon);
}

// The second tap in a row. The icon stays the last one tapped, so every further tap pays.
void GameJieSuoManager::buy(ListIconView* icon) {
    // The serial stays stored after a sale, so a further tap can come here with an open item;
    // without this test it would be charged again.
    if (!getIconIsLock(icon)) return;
    const int cost = getIconLockOffer(icon);
    // Asked once, before any stars are taken, because the same answer picks the notice and decides
    // the sale; asking again after the payment could give a different one.
    const bool affordable = Stars::canAfford(cost);
    Node* notice = showNotice(affordable ? BOUGHT_TEXT : TOO_FEW_STARS_TEXT, ANSWER_HEIGHT, smallScale());
    if (affordable) {
        Node* parent = icon->getParent();
        // The price and the unlock are one commit: a kill takes neither or both.
        const engine::UserDefault::Batch purchase;
        // An icon's position is in its parent's space, so it is converted to world space to be
        // usable outside the list.
        Stars::take(cost, parent ? parent->convertToWorldSpace(icon->getPosition()) : icon->getPosition());
        setCurrentOpen(icon->getIconName(), icon->getIconNum());
        icon->removeChildByName(GameJieSuoLockView::NODE_NAME);
        ParManager::addChuXianParticle(icon);
    }
    floatAway(notice, ANSWER_SECONDS, ANSWER_RISE * smallScale());
}

void GameJieSuoManager::onClickNodeLock(Node*, bool) {
    // This notice stands still at full scale for half a second and is then removed, without the
    // float of the icon notices.
    Node* notice = showNotice(TOOL_LOCKED_TEXT, ANSWER_HEIGHT, 1);
    notice->runAction(
        engine::Sequence::create({engine::Delay::create(TOOL_NOTICE_SECONDS), engine::RemoveSelf::create()}));
}

} // namespace partysalon
