/*
 * Runs the overlay kept in UiLayer: the star counter, the phone with its invitations, and the
 * achievements. Messages come in through callback, which passes them to showMessage or
 * showChengJiu and then refreshes the counter. The phone goes from showMessage to ringPhone, which
 * picks a party into _invitedParty, and a tap then leads to answerPhone, which opens the
 * invitation. check_jiangbei fills _achievementQueue, shown one popup at a time. _touchAllowed is
 * the shared gate: it closes when the invitation or the achievements screen opens and must be
 * opened again for touches to work.
 */
#include "game/meta/QIRAGAMEUIView.h"

#include "game/stage/MainLayer.h"
#include "game/stage/SceneFlow.h"
#include "game/stage/SoundManager.h"
#include "game/stage/UiLayer.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GameHelper.h"
#include "game/effects/ParManager.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/meta/GameJieSuoManager.h"
#include "game/meta/QIRAGAMEBriefMethodView.h"
#include "game/meta/QIRAGAMEHuoDeJiangBeiView.h"
#include "game/meta/QIRAGAMEJiangBeiView.h"
#include "game/meta/QIRAGAMEMessageView.h"
#include "game/state/DataManager.h"
#include "game/state/LocalManager.h"
#include "game/state/Stars.h"

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/store/UserDefault.h"
#include "engine/ui/Text.h"
#include "game/state/GameRandom.h"

#include <algorithm>
#include <cstdlib>

namespace partysalon {

using engine::Director;
using engine::Node;
using engine::Vec2;

namespace {

const char* const UI_LAYOUT = "w_csb/w_ui.csb";
const char* const STAR_ICON = "star";
const char* const COUNT_TEXT = "count";
const char* const STAR_ROOT = "star_root";
const char* const ACHIEVEMENT_BAR = "jdt";
const char* const ACHIEVEMENT_ICON = "jiangbei";
const char* const PHONE = "shouji";
const char* const PHONE_BADGE = "had_xinxi";

const char* const SHOW_MESSAGE = "show_message";
const char* const SHOW_CHENGJIU = "show_chengjiu";
const char* const JIANGBEI_END = "jiangbei_end";

// Stars that fly in: one layout per count up to three, the rest is the number on the counter.
const char* const ADD_ANIM_PREFIX = "w_csb/star_add_anim_";
constexpr int ADD_ANIM_MOST_STARS = 3;
constexpr float ADD_ANIM_HEIGHT_SHARE = 0.3f;
constexpr float STAR_POP_SECONDS = 0.35f;
// A star's tag orders its take-off.
constexpr float STAR_TAKE_OFF_STEP = 0.35f;
constexpr float STAR_FLIGHT_SECONDS = 0.5f;
constexpr float STAR_FLIGHT_EASE_RATE = 5;
constexpr float STAR_FLIGHT_TURN = 360;
// The trail keeps glowing a little after its star has landed.
constexpr float TRAIL_AFTERGLOW_SECONDS = 0.5f;
const char* const STAR_SOUND = "Lumavale/xiaohaoxingxing.mp3";
const char* const STAR_TRAIL = "Lumavale/particle_gensui.plist";
constexpr int TRAIL_Z_ORDER = -1;

// Stars that fly out, one every 0.2 s.
const char* const REMOVE_ANIM = "w_csb/star_remove_anim_node.csb";
constexpr float REMOVE_STEP_SECONDS = 0.2f;
constexpr float REMOVE_FLIGHT_SECONDS = 0.5f;
// The map's stars stay big and faint over the room for a moment before they go.
constexpr uint8_t MAP_STAR_OPACITY = 50;
constexpr float MAP_STAR_GROWTH = 5;
constexpr float MAP_STAR_STAY_SECONDS = 1.3f;
constexpr float MAP_STAR_FADE_SECONDS = 0.5f;

constexpr int ZHUANGBAN_BONUS_STARS = 2;

// The star counter and the achievements entry sit along the top edge, or just above it.
constexpr float ACHIEVEMENT_BAR_X = 340;
constexpr float STAR_ROOT_X = 0;
constexpr float SHOWN_Y = 1165;
constexpr float HIDDEN_Y = 1265;
constexpr float SLIDE_SECONDS = 0.3f;
constexpr float SLIDE_EASE_RATE = 5;
constexpr int SLIDE_ACTION_TAG = 8301;

// The phone.
const char* const RING_SOUND = "Lumavale/laidian.mp3";
constexpr float PHONE_FADE_IN_SECONDS = 0.5f;
constexpr float RING_DELAY_SECONDS = 0.75f;
constexpr float BADGE_FADE_OUT_SECONDS = 0.5f;
constexpr float PHONE_TURN_BACK_SECONDS = 0.3f;
constexpr float PHONE_FADE_OUT_SECONDS = 0.5f;
constexpr int PARTY_COUNT = 4;
constexpr int MESSAGE_TYPE_COUNT = 2;

// A finger near a small target still counts when it is lifted.
constexpr float RELEASE_CIRCLE = 100;

// Achievements, in the order they are checked: a tier's badge before its trophy. `flag` is the
// achievement's index in the saved flags.
struct Achievement {
    int flag;
    int kind;
    int tier;
};
constexpr int BADGE = QIRAGAMEUIView::KIND_BADGE;
constexpr int TROPHY = QIRAGAMEUIView::KIND_TROPHY;
// A tier's flags are 2 * tier - 1 for the badge and 2 * tier - 2 for the trophy, so tier 3 has 5
// and 4. The flag also picks the saved key, so renumbering would mix up what players have already
// earned.
const Achievement ACHIEVEMENTS[] = {
    {1, BADGE, 1}, {0, TROPHY, 1}, // garden party
    {3, BADGE, 2}, {2, TROPHY, 2}, // beach party
    {5, BADGE, 3}, {4, TROPHY, 3}, // cake party
    {7, BADGE, 4}, {6, TROPHY, 4}, // pyjama party
};

// A tier's items: number 4t of these categories, and 6t - 3 and 6t of dresses and shoes.
const char* const LOCK_PREFIX = "icon_QIRAGAMEHuaZhuang_";
// Eleven categories with one item each and two with two make 11 + 2 * 2 = 15 items a tier.
// ITEMS_PER_TIER has to match, or the badge would come early or never.
const char* const FOURTH_ITEM_CATEGORIES[] = {"tongkong", "yanying", "meimao",    "jiemao", "saihong", "kouhong",
                                              "toufa",    "toushi",  "xianglian", "erhuan", "shouna"};
const char* const SIXTH_ITEM_CATEGORIES[] = {"lianyi", "xiezi"};

Node* findIn(Node* root, const char* name) { return root ? GameHelper::getChildFromNodeByName(root, name) : nullptr; }

Vec2 worldPositionOf(Node* node) {
    Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

bool onMap() { return SceneFlow::curScene() == CURRENTSCENE::SCENE_MAP; }

// "At least", not "exactly": a third win whose arrival at the map never came (the game was
// closed first) must not cost the trophy for good.
bool achievementEarned(const Achievement& achievement) {
    if (achievement.kind == BADGE)
        return QIRAGAMEUIView::getTierUnlockedCount(achievement.tier) >= QIRAGAMEUIView::ITEMS_PER_TIER;
    return QIRAGAMEUIView::getTierWinCount(achievement.tier) >= QIRAGAMEUIView::WINS_PER_TROPHY;
}

} // namespace

QIRAGAMEUIView* QIRAGAMEUIView::create() { return engine::createAutoreleased<QIRAGAMEUIView>(); }

QIRAGAMEUIView* QIRAGAMEUIView::getUIView() {
    return dynamic_cast<QIRAGAMEUIView*>(UiLayer::getInstance()->getChildByName(NODE_NAME));
}

// Tier 2 asks for item 8 in the eleven single categories and for items 9 and 12 of lianyi and
// xiezi. The count is worked out from the locks each time, so there is no stored total to keep in
// step.
int QIRAGAMEUIView::getTierUnlockedCount(int tier) {
    GameJieSuoManager* locks = GameJieSuoManager::getInstance();
    int unlocked = 0;
    for (const char* category : FOURTH_ITEM_CATEGORIES)
        if (locks->getCurrentOpen(LOCK_PREFIX + std::string(category), 4 * tier)) ++unlocked;
    for (const char* category : SIXTH_ITEM_CATEGORIES) {
        if (locks->getCurrentOpen(LOCK_PREFIX + std::string(category), 6 * tier - 3)) ++unlocked;
        if (locks->getCurrentOpen(LOCK_PREFIX + std::string(category), 6 * tier)) ++unlocked;
    }
    return unlocked;
}

// The counters are numbered one above the tier: tier 1 reads gk2, tier 4 reads gk5. Another tier
// counts as no wins.
int QIRAGAMEUIView::getTierWinCount(int tier) {
    DataManager* data = DataManager::getInstance();
    switch (tier) {
    case 1: return data->get_gk2_win_count();
    case 2: return data->get_gk3_win_count();
    case 3: return data->get_gk4_win_count();
    case 4: return data->get_gk5_win_count();
    default: return 0;
    }
}

void QIRAGAMEUIView::onRun() {
    Node* layout = ReaderManager::getNodeFromStudio(UI_LAYOUT, ALIGNTYPE::ALIGN_TOP_CENTER, SCALETYPE::SCALE_FULL_X);
    setUINode(layout);
    addChild(layout);
    // Below the notch or status bar, by whole points.
    const engine::Size win = Director::getInstance()->getWinSize();
    const engine::Rect safe = Director::getInstance()->getSafeAreaRect();
    // What is left above the safe area, cut to a whole number: a window 1136 high with a safe area
    // 1058 high starting at 34 gives 1136 - 1058 - 34 = 44.
    const int unsafeTop = int(win.height - safe.size.height - safe.origin.y);
    layout->setPositionY(layout->getPositionY() - float(unsafeTop));
    _touchAllowed = true;
    callback(SHOW_MESSAGE);
}

// The counter is refreshed after every message, known or not, so a caller can change the stars and
// send one to have the number redrawn.
void QIRAGAMEUIView::callback(const std::string& message) {
    if (message == SHOW_MESSAGE) {
        showMessage();
    } else if (message == SHOW_CHENGJIU) {
        showChengJiu();
    } else if (message == JIANGBEI_END) {
        // The shown pointer has to be cleared before showChengJiu, which does nothing while it is
        // set. The finished entry is still at the front of the queue and is dropped here, so the
        // next one moves up.
        _shownAchievement = nullptr;
        if (!_achievementQueue.empty()) _achievementQueue.erase(_achievementQueue.begin());
        showChengJiu();
    }
    showCount();
}

void QIRAGAMEUIView::showCount() {
    if (auto* count = dynamic_cast<engine::Text*>(findIn(UINode, COUNT_TEXT)))
        count->setString(std::to_string(DataManager::getInstance()->getstar_count()));
}

// Stars ------------------------------------------------------------------------------------------

void QIRAGAMEUIView::add_star(int n) {
    if (n <= 0) return;
    const engine::Size win = Director::getInstance()->getWinSize();
    const std::string file = ADD_ANIM_PREFIX + std::to_string(std::min(n, ADD_ANIM_MOST_STARS)) + ".csb";
    Node* layout = ReaderManager::getNodeFromStudio(file, ALIGNTYPE::ALIGN_NONE, SCALETYPE::SCALE_SMALL);
    layout->setPosition(convertToNodeSpace(Vec2(win.width * 0.5f, win.height * ADD_ANIM_HEIGHT_SHARE)));
    addChild(layout);
    SoundManager::getInstance()->playClickToolDouDou();

    int lastTakeOff = 0;
    const std::vector<Node*> stars = layout->getChildren();
    for (Node* star : stars) {
        flyStarIn(star);
        // The highest tag sets how long the layout must live: with tags up to 2 that is 2 * 0.35 +
        // 0.5 + 0.5 = 1.7 s.
        lastTakeOff = std::max(lastTakeOff, star->getTag());
    }
    // The stars shrink to nothing on arrival; their layout goes once the last trail has faded.
    layout->runAction(engine::Sequence::create(
        {engine::Delay::create(float(lastTakeOff) * STAR_TAKE_OFF_STEP + STAR_FLIGHT_SECONDS + TRAIL_AFTERGLOW_SECONDS),
         engine::RemoveSelf::create()}));

    // The total changes now and not on landing, so it is right even if the animation is cut short.
    Stars::add(n);
    showCount();
}

void QIRAGAMEUIView::flyStarIn(Node* star) {
    const float scaleX = star->getScaleX();
    const float scaleY = star->getScaleY();
    star->setScale(0);
    star->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(STAR_POP_SECONDS, scaleX, scaleY)));
    // A negative tag would give a negative delay, so it counts as 0 and the star leaves at once.
    const float takeOff = float(std::max(star->getTag(), 0)) * STAR_TAKE_OFF_STEP;
    star->runAction(engine::Sequence::create({
        engine::Delay::create(takeOff),
        engine::CallBack::create([this, star] {
            SoundManager::getInstance()->playEffect(STAR_SOUND);
            if (engine::ParticleSystem* trail = ParManager::addNodeParticle(STAR_TRAIL, star, 0.5f, 0.5f))
                trail->setLocalZOrder(TRAIL_Z_ORDER);
            // Aimed at take-off: the counter may have slid since the stars appeared.
            Node* icon = findIn(UINode, STAR_ICON);
            // MoveTo works in the coordinates of the star's parent, so the icon's world position
            // is converted there. With no icon the star shrinks where it is.
            const Vec2 target =
                icon ? star->getParent()->convertToNodeSpace(worldPositionOf(icon)) : star->getPosition();
            star->runAction(engine::Spawn::create({
                engine::EaseInOut::create(engine::MoveTo::create(STAR_FLIGHT_SECONDS, target), STAR_FLIGHT_EASE_RATE),
                engine::RotateBy::create(STAR_FLIGHT_SECONDS, STAR_FLIGHT_TURN),
                engine::ScaleTo::create(STAR_FLIGHT_SECONDS, 0),
            }));
        }),
    }));
}

void QIRAGAMEUIView::add_zhuangban_star() { add_star(ZHUANGBAN_BONUS_STARS); }

// Returns the seconds until the last star lands, so the caller can wait: three stars take 0.5 + 2
// * 0.2 = 0.9 s. The stars are taken first, so the counter redrawn by flyStarsOut shows the new
// number.
float QIRAGAMEUIView::remove_star(int n, Vec2 target) {
    if (n <= 0) return 0;
    Stars::take(n);
    flyStarsOut(n, target, false);
    return REMOVE_FLIGHT_SECONDS + float(n - 1) * REMOVE_STEP_SECONDS;
}

// Like remove_star with the fade added: ten stars give 0.5 + 9 * 0.2 + 0.5 = 2.8 s. The 1.3 s stay
// is not in that time, so the last stars are still in view when it has passed.
float QIRAGAMEUIView::remove_star_map(int n, Vec2 target) {
    if (n <= 0) return 0;
    Stars::take(n);
    flyStarsOut(n, target, true);
    return REMOVE_FLIGHT_SECONDS + float(n - 1) * REMOVE_STEP_SECONDS + MAP_STAR_FADE_SECONDS;
}

void QIRAGAMEUIView::showStarsTaken(int n, Vec2 towards) { flyStarsOut(n, towards, false); }

void QIRAGAMEUIView::flyStarsOut(int n, const Vec2& target, bool mapStars) {
    Node* icon = findIn(UINode, STAR_ICON);
    // Without an icon no star flies, but the counter is still redrawn. The flights are timed on
    // the overlay, star i leaving at i * 0.2 s.
    for (int i = 0; icon && i < n; ++i) {
        runAction(engine::Sequence::create({
            engine::Delay::create(float(i) * REMOVE_STEP_SECONDS),
            engine::CallBack::create([icon, target, mapStars] { flyOneStarOut(icon, target, mapStars); }),
        }));
    }
    showCount();
}

// The star becomes a child of the icon, so it starts from the icon's middle, moves with it if the
// counter slides, and needs its target in the icon's coordinates.
void QIRAGAMEUIView::flyOneStarOut(Node* icon, const Vec2& target, bool mapStar) {
    SoundManager::getInstance()->playEffect(STAR_SOUND);
    Node* star = ReaderManager::getNodeFromStudio(REMOVE_ANIM, ALIGNTYPE::ALIGN_NONE, SCALETYPE::SCALE_NONE);
    const engine::Size size = icon->getContentSize();
    star->setPosition(size.width / 2, size.height / 2);
    icon->addChild(star);
    engine::MoveTo* flight = engine::MoveTo::create(REMOVE_FLIGHT_SECONDS, icon->convertToNodeSpace(target));
    if (!mapStar) {
        star->runAction(
            engine::Sequence::create({engine::Spawn::create({flight, engine::FadeTo::create(REMOVE_FLIGHT_SECONDS, 0)}),
                                      engine::RemoveSelf::create()}));
        return;
    }
    // In view for 0.5 + 1.3 + 0.5 = 2.3 s. ScaleBy multiplies the star's own scale, so it ends at
    // five times its starting size.
    star->runAction(engine::Sequence::create({
        engine::Spawn::create({flight, engine::FadeTo::create(REMOVE_FLIGHT_SECONDS, MAP_STAR_OPACITY),
                               engine::ScaleBy::create(REMOVE_FLIGHT_SECONDS, MAP_STAR_GROWTH)}),
        engine::Delay::create(MAP_STAR_STAY_SECONDS),
        engine::FadeOut::create(MAP_STAR_FADE_SECONDS),
        engine::RemoveSelf::create(),
    }));
}

void QIRAGAMEUIView::setUIVisible(bool visible) {
    const float y = visible ? SHOWN_Y : HIDDEN_Y;
    const struct {
        const char* name;
        float x;
    } parts[] = {{ACHIEVEMENT_BAR, ACHIEVEMENT_BAR_X}, {STAR_ROOT, STAR_ROOT_X}};
    for (const auto& part : parts) {
        Node* node = findIn(UINode, part.name);
        if (!node) continue;
        engine::MoveTo* slide = engine::MoveTo::create(SLIDE_SECONDS, Vec2(part.x, y));
        // EaseOut and EaseIn are different types, and the casts give both branches of the
        // conditional one type.
        engine::ActionInterval* eased = visible
            ? static_cast<engine::ActionInterval*>(engine::EaseOut::create(slide, SLIDE_EASE_RATE))
            : static_cast<engine::ActionInterval*>(engine::EaseIn::create(slide, SLIDE_EASE_RATE));
        eased->setTag(SLIDE_ACTION_TAG);
        // A quick second call turns the slide round instead of fighting it.
        node->stopActionByTag(SLIDE_ACTION_TAG);
        node->runAction(eased);
    }
}

// Phone ------------------------------------------------------------------------------------------

void QIRAGAMEUIView::showMessage() {
    Node* phone = findIn(UINode, PHONE);
    if (!onMap()) {
        _touchAllowed = true;
        if (phone) phone->setVisible(false);
        return;
    }
    Node* badge = findIn(phone, PHONE_BADGE);
    // With too few stars the phone does not ring, but touches are allowed, so a tap on it can open
    // the notice about missing stars.
    if (DataManager::getInstance()->getstar_count() < INVITATION_PRICE) {
        _touchAllowed = true;
        if (badge) badge->setVisible(false);
        return;
    }
    if (!phone) return;
    // answerPhone fades the phone out, so after a declined invitation it has to be brought back
    // here.
    phone->runAction(engine::FadeIn::create(PHONE_FADE_IN_SECONDS));
    if (badge) {
        badge->setVisible(true);
        badge->setOpacity(255);
    }
    // On this path _touchAllowed is left alone; after a declined invitation it stays false until
    // ringPhone sets it.
    phone->runAction(engine::Sequence::create(
        {engine::Delay::create(RING_DELAY_SECONDS), engine::CallBack::create([this] { ringPhone(); })}));
}

void QIRAGAMEUIView::ringPhone() {
    // A screen that has switched the overlay off has a visit under way (the map once a room is
    // chosen): an invitation now could not be answered, and would make that visit a party.
    if (_touchListener && !_touchListener->isEnabled()) return;
    _touchAllowed = true;
    if (Node* phone = findIn(UINode, PHONE)) EffectManager::playShake(phone);
    SoundManager::getInstance()->playEffect(RING_SOUND);
    // The parties come in order once per launch, then at random.
    DataManager* data = DataManager::getInstance();
    // The stored index goes on counting past the last party: a stored 3 gives party 4, a stored 4
    // becomes 5 and the party is drawn at random, so a remainder of 2 gives party 3.
    int party = data->get_message_index() + 1;
    data->set_message_index(party);
    if (party > PARTY_COUNT) party = int(GameRandom::next() % PARTY_COUNT) + 1;
    _invitedParty = party;
    data->setlast_message(party);
}

void QIRAGAMEUIView::answerPhone() {
    _touchAllowed = false;
    Node* phone = findIn(UINode, PHONE);
    if (Node* badge = findIn(phone, PHONE_BADGE)) badge->runAction(engine::FadeOut::create(BADGE_FADE_OUT_SECONDS));
    if (phone) {
        // Stops whatever the phone is doing, a shake included, which may leave it at an angle, so
        // it is then turned back to 0.
        phone->stopAllActions();
        phone->runAction(engine::RotateTo::create(PHONE_TURN_BACK_SECONDS, 0));
        phone->runAction(engine::FadeOut::create(PHONE_FADE_OUT_SECONDS));
    }
    DataManager* data = DataManager::getInstance();
    // Party and type must be stored before the message view is created below, since its onRun
    // reads both. Zeroing _invitedParty uses the call up, so it cannot be answered twice.
    data->setlast_message(_invitedParty);
    _invitedParty = 0;
    data->setmessage_type(int(GameRandom::next() % MESSAGE_TYPE_COUNT) + 1);
    if (auto* screen = dynamic_cast<BaseView*>(MainLayer::getInstance()->getUINode()))
        screen->addSUINode(QIRAGAMEMessageView::create(), ADD_UI_TYPE::ADD_UI_POP);
}

// Touches ----------------------------------------------------------------------------------------

bool QIRAGAMEUIView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    ClickNode = nullptr;
    // Returning false leaves the touch unclaimed, so it can reach what lies below the overlay.
    if (!_touchAllowed) return false;
    const Vec2 p = touch->getLocation();
    SoundManager* sound = SoundManager::getInstance();
    Node* phone = findIn(UINode, PHONE);
    if (getIsClickNode(phone, p)) {
        sound->playClickTool();
        // A waiting call is answered on release. The notice opens on the press itself, and with
        // ClickNode still null the release then does nothing.
        if (_invitedParty >= 1) {
            ClickNode = phone;
        } else if (DataManager::getInstance()->getstar_count() < INVITATION_PRICE) {
            addSUINode(QIRAGAMEBriefMethodView::create(), ADD_UI_TYPE::ADD_UI_POP);
        }
        // With enough stars the phone is about to ring: a tap now must not claim the stars
        // are missing.
        return true;
    }
    // Both the bar and the trophy icon open the achievements screen, so onTouchEnded tells just
    // the phone apart by name.
    for (const char* name : {ACHIEVEMENT_BAR, ACHIEVEMENT_ICON}) {
        Node* node = findIn(UINode, name);
        if (getIsClickNode(node, p)) {
            sound->playClickTool();
            ClickNode = node;
            return true;
        }
    }
    return false;
}

void QIRAGAMEUIView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    Node* node = ClickNode;
    ClickNode = nullptr;
    if (!node) return;
    const Vec2 p = touch->getLocation();
    if (!getIsClickNode(node, p) && !getIsClickNodeCircle(node, p, RELEASE_CIRCLE)) return;
    if (node->getName() == PHONE) {
        answerPhone();
    } else {
        // QIRAGAMEJiangBeiView opens the gate again through setTouchAllowed when it closes.
        _touchAllowed = false;
        addSUINode(QIRAGAMEJiangBeiView::create(), ADD_UI_TYPE::ADD_UI_POP);
    }
}

// Achievements -----------------------------------------------------------------------------------

void QIRAGAMEUIView::check_jiangbei() {
    DataManager* data = DataManager::getInstance();
    std::vector<bool> flags = data->get_jiangbeiIsGet();
    // Saved flags shorter than the list are filled up with false, or the index below could run
    // past the end.
    if (flags.size() < size_t(LocalManager::ACHIEVEMENT_COUNT)) flags.resize(LocalManager::ACHIEVEMENT_COUNT, false);
    // Achievements earned at once are saved at once.
    const engine::UserDefault::Batch earned;
    for (const Achievement& achievement : ACHIEVEMENTS) {
        // The flag keeps an achievement already won from being queued again on a later check, when
        // its count may still meet the target.
        if (flags[size_t(achievement.flag)] || !achievementEarned(achievement)) continue;
        flags[size_t(achievement.flag)] = true;
        engine::UserDefault::getInstance()->setBoolForKey(LocalManager::achievementKey(achievement.flag), true);
        // The queue holds pairs as Vec2, kind in x and tier in y: the beach party trophy is (2,
        // 2). Such small whole numbers come back from float unchanged.
        _achievementQueue.push_back(Vec2(float(achievement.kind), float(achievement.tier)));
    }
    data->set_jiangbeiIsGet(flags);
    callback(SHOW_CHENGJIU);
}

void QIRAGAMEUIView::showChengJiu() {
    // One popup at a time: the next one follows when this one reports it has gone.
    if (_achievementQueue.empty() || _shownAchievement) return;
    QIRAGAMEHuoDeJiangBeiView* popup = QIRAGAMEHuoDeJiangBeiView::create();
    // The entry is read but stays in the queue until the popup reports its end through callback.
    popup->setIndex(int(_achievementQueue.front().x), int(_achievementQueue.front().y));
    addChild(popup);
    _shownAchievement = popup;
}

} // namespace partysalon
