/*
 * Scores the saved look against the dress code of the last room and plays the result as a timed
 * scene. A friend walks in and speaks; closing her line starts a scan that checks one row after
 * another, fills a bar and adds up the points in percent. The total opens the failed or the passed
 * popup, and after a pass a second friend speaks. The stages are joined by callback(): lineClosed
 * sends the message that starts the scan, and the success popup sends the one that brings the
 * second friend.
 */
#include "game/levels/salon/QIRAGAMECheckView.h"

#include "game/stage/ButtonBar.h"
#include "game/stage/SoundManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GameHelper.h"
#include "game/effects/HeadManager.h"
#include "game/effects/NodeSteps.h"
#include "game/effects/ParManager.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/levels/DuiHuaBubbles.h"
#include "game/levels/DuiHuaHelp.h"
#include "game/levels/RoomLights.h"
#include "game/levels/salon/QIRAGAMECheckDefaultView.h"
#include "game/levels/salon/QIRAGAMECheckSuccessView.h"
#include "game/state/DataManager.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "game/state/GameRandom.h"

#include <climits>
#include <cstdlib>
#include <vector>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

const char* const BIRDS_SOUND = "Lumavale/niaojiao.mp3";
const char* const PETALS = "Lumavale/huaban.plist";
const char* const SCAN_LIGHT = "Lumavale/saomiao.plist";
const char* const SCAN_LIGHT_NAME = "guangxian";
const char* const SCAN_SOUND = "Lumavale/saomiao.mp3";
const char* const PASSED_SOUND = "Lumavale/wancheng.mp3";

constexpr int GARDEN = 2;
constexpr int BEACH = 3;
constexpr float SUN_AFTER = 0.2f;
constexpr float SUN_LIFT = 3;
constexpr float GLOW_TURN_SECONDS = 12;
constexpr float FRIEND_ENTERS_AFTER = 1.2f;
constexpr float FRIEND_WALK_SECONDS = 1.0f;
constexpr float BAR_FADE_SECONDS = 0.5f;
constexpr float BAR_FILL_SECONDS = 0.5f;
const Vec2 SCAN_LIGHT_START(285, 122);
constexpr float SCAN_LIGHT_TOP = 840;
constexpr float SCAN_LIGHT_ROTATION = 90;
constexpr float SCAN_LIGHT_SCALE = 0.6f;
constexpr float SCAN_LIGHT_WAIT = 0.5f;
constexpr float SCAN_LIGHT_RISE_SECONDS = 4.2f;
constexpr float SUCCESS_POPUP_AFTER = 2.0f;
// The check waits for a tap on an open line; a child who cannot read is shown the skip button
// once she has waited this long without tapping.
constexpr float SKIP_HINT_AFTER = 3.0f;
// Must stay unique among the actions run on this view, since the pending hint is found and stopped
// by this tag alone.
constexpr int SKIP_HINT_ACTION_TAG = 1641;

// One row of the dress code, in the order of the scan: the choice is in the room's theme when
// it lies in group R - 1 of its list (groups of 6 in the 24-item lists, of 4 in the others).
struct CheckRow {
    // A pointer to the DataManager getter, so that one test in inTheme serves all the rows.
    int (DataManager::*choice)() const;
    int groupSize;
    int points;
    const char* mark;
};

// The points add up to 100 (10 + 30 + 10 + 10 + 10 + 10 + 20), which is a full bar, so a new row
// has to take its points from the others. startScan sizes itself by this table. Each mark is the
// name of a node under "ui_root".
const std::vector<CheckRow>& checkRows() {
    static const std::vector<CheckRow> rows = {
        {&DataManager::getXieZiQIRAGAME, 6, 10, "xiezi"},   {&DataManager::getLianYiQIRAGAME, 6, 30, "lianyi"},
        {&DataManager::getShouNaQIRAGAME, 4, 10, "shouna"}, {&DataManager::getXiangLianQIRAGAME, 4, 10, "xianglian"},
        {&DataManager::getErHuanQIRAGAME, 4, 10, "erhuan"}, {&DataManager::getTrueYanYingQIRAGAME, 4, 10, "yanying"},
        {&DataManager::getTouShiQIRAGAME, 4, 20, "toushi"},
    };
    return rows;
}

// Choices count from 1. For room 3 and groups of 6, last is 12 and the choices 7 to 12 pass; for
// room 2 and groups of 4 it is 1 to 4. A choice of 0 fits no room from 2 up.
bool inTheme(const CheckRow& row, int room) {
    const int choice = (DataManager::getInstance()->*row.choice)();
    const int last = row.groupSize * (room - 1);
    return choice >= last - row.groupSize + 1 && choice <= last;
}

// Only rooms 2 to 5 have a prefix, and the test keeps the index inside the array. Room 3 with tag
// 4 gives "w_ui/w_hai_4.png".
std::string friendPicture(int room, int tag) {
    static const char* const prefixes[] = {"w_ui/w_hy_", "w_ui/w_hai_", "w_ui/w_tg_", "w_ui/w_sy_"};
    if (room < 2 || room > 5) return "";
    return std::string(prefixes[room - 2]) + std::to_string(tag) + ".png";
}

using nodesteps::after;
using nodesteps::find;

} // namespace

QIRAGAMECheckView* QIRAGAMECheckView::create() { return engine::createAutoreleased<QIRAGAMECheckView>(); }

// Sets everything up hidden or empty, then lets the timers run: the first friend starts walking at
// 1.2 seconds and her line opens at 2.2, when she has arrived.
void QIRAGAMECheckView::onRun() {
    const int room = DataManager::getInstance()->getLastRoomQIRAGAME();
    buildRoom(room);

    Node* layout = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_BOTTOM_CENTER, SCALETYPE::SCALE_SMALL);
    setUINode(layout);
    addChild(layout);
    if (Node* eyes = find(layout, "biyan")) EffectManager::addZhaYan(eyes);
    if (Node* glow = find(layout, "guang_bg")) {
        // Turns from the start but unseen; giveVerdict fades it in after a pass.
        glow->setOpacity(0);
        glow->runAction(engine::RepeatForever::create(engine::RotateBy::create(GLOW_TURN_SECONDS, 360)));
    }
    if (Node* bubbles = layout->getChildByName(DuiHuaBubbles::ROOT_NAME)) {
        // Puts the bubbles above whatever else the layout holds; they stay hidden until showDialog
        // opens a line.
        bubbles->setLocalZOrder(INT_MAX);
        for (Node* bubble : bubbles->getChildren()) bubble->setVisible(false);
    }
    dressFromSavedLook();
    ButtonBar::get()->setNextVisible(false, false);
    if (Node* friends = find(layout, "friend_root")) {
        // A friend's tag picks both her picture here and her part in findFriend. All start hidden,
        // and only the two drawn below are ever asked for.
        for (Node* child : friends->getChildren()) {
            if (auto* picture = dynamic_cast<engine::Sprite*>(child))
                picture->setTexture(friendPicture(room, child->getTag()));
            child->setVisible(false);
        }
    }
    if (Node* progress = find(layout, "jdt")) progress->setVisible(false);
    if (engine::LoadingBar* loading = bar()) loading->setPercent(0);
    if (Node* marks = find(layout, "ui_root"))
        for (Node* mark : marks->getChildren()) mark->setVisible(false);

    // The two draws cannot meet: the second friend is 1 or 2, the first is 3 or 4, so the one who
    // speaks after a pass is never the one who arrived.
    second_friend = int(GameRandom::next() % 2) + 1;
    first_friend = int(GameRandom::next() % 2) + 3;
    after(this, FRIEND_ENTERS_AFTER, [this] {
        if (Node* arriving = findFriend(first_friend))
            EffectManager::EnterRole(arriving, ENTER_DIRECTOR::ENTER_RIGHT, FRIEND_WALK_SECONDS);
        after(this, FRIEND_WALK_SECONDS, [this] { showDialog(ARRIVAL_LINE); });
    });
}

// Background files are numbered one below the room, so room 2 loads "w_csb/w_1_bj.csb". The order
// of -3 keeps the background behind the layout that onRun adds afterwards.
void QIRAGAMECheckView::buildRoom(int room) {
    const bool beach = room == BEACH;
    Node* background = ReaderManager::getNodeFromStudio(
        "w_csb/w_" + std::to_string(room - 1) + "_bj.csb",
        beach ? ALIGNTYPE::ALIGN_BOTTOM_CENTER : ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_BIG);
    setUIBgNode(background);
    addChild(background, -3);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (room == GARDEN) {
        // Loops on through the scan and the verdict; lineClosed stops it when the success line is
        // closed.
        SoundManager::getInstance()->playLoopEffect(BIRDS_SOUND);
        RoomLights::takeTurns(background);
        ParManager::addParticle(PETALS, Vec2(win.width / 2, win.height));
    }
    if (beach) {
        after(this, SUN_AFTER, [background, win] {
            Node* sun = find(background, "sun");
            if (!sun || !sun->getParent()) return;
            // The window's top right corner is converted into the space of the sun's parent,
            // because the background is scaled to the window and the corner falls on a different
            // point of it from screen to screen.
            const Vec2 corner = sun->getParent()->convertToNodeSpace(Vec2(win.width, win.height));
            sun->setPosition(corner.x, corner.y + SUN_LIFT);
        });
    }
}

// Name and tag are both needed, as the friends share one name. Null when the layout has no such
// friend, which the callers test for.
Node* QIRAGAMECheckView::findFriend(int tag) {
    Node* friends = find(getUINode(), "friend_root");
    return friends ? GameHelper::getChildFromNodeByNameAndTag(friends, "friend", tag) : nullptr;
}

engine::LoadingBar* QIRAGAMECheckView::bar() {
    return dynamic_cast<engine::LoadingBar*>(find(find(getUINode(), "jdt"), "loading"));
}

// The text ids are built from the bubble, the room less one and the line's tag: bubble 4 with line
// tag 1 in room 3 reads "4_2_1". Opening a line also starts the wait for the skip hint.
void QIRAGAMECheckView::showDialog(int line) {
    const int room = DataManager::getInstance()->getLastRoomQIRAGAME();
    DuiHuaBubbles::showDialog(getUINode(), line, [room](int bubble, int lineTag) {
        return std::to_string(bubble) + "_" + std::to_string(room - 1) + "_" + std::to_string(lineTag);
    });
    _lineOpen = true;
    pointAtSkipLater();
}

// Stops the wait already running before it starts a new one, so there is at most one and it counts
// from the latest tap. The tag is set on the running action so that the next call, or the closing
// of the line, can find it.
void QIRAGAMECheckView::pointAtSkipLater() {
    stopActionByTag(SKIP_HINT_ACTION_TAG);
    engine::Action* wait = runAction(engine::Sequence::create(
        {engine::Delay::create(SKIP_HINT_AFTER), engine::CallBack::create([this] { pointAtSkip(); })}));
    wait->setTag(SKIP_HINT_ACTION_TAG);
}

// Hints only at a skip button that is visible and at its ready opacity. If it is not ready when
// the wait ends, nothing is shown until another tap or another line starts a new wait.
void QIRAGAMECheckView::pointAtSkip() {
    Node* bubbles = getUINode() ? getUINode()->getChildByName(DuiHuaBubbles::ROOT_NAME) : nullptr;
    Node* skip = bubbles ? bubbles->getChildByName(DuiHuaHelp::SKIP_NAME) : nullptr;
    if (skip && skip->isVisible() && skip->getOpacity() == DuiHuaHelp::READY_OPACITY)
        HeadManager::addClickHead(skip, HEADPOSITION::HEADPOSITION_CENTER);
}

// Any touch clears the hint first. The touch is claimed only when it closed a line.
bool QIRAGAMECheckView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    HeadManager::removeClickHead();
    const bool closed = DuiHuaBubbles::closeOnTouch(getUINode(), touch->getLocation(), this,
                                                    [this](Node* text) { lineClosed(text->getTag()); });
    if (closed) {
        // Set after closeOnTouch has returned, so a line opened from inside that call would be
        // marked closed here. lineClosed keeps to this: it opens no line itself, only steps that
        // come later.
        _lineOpen = false;
        stopActionByTag(SKIP_HINT_ACTION_TAG);
    } else if (_lineOpen) {
        // A tap that closed nothing was still a tap: the wait starts again.
        pointAtSkipLater();
    }
    return closed;
}

// Tells the two lines apart by tag: closing the arrival line leads on to the scan, closing the
// success line ends the level. Any other tag is ignored.
void QIRAGAMECheckView::lineClosed(int line) {
    if (line == ARRIVAL_LINE) {
        if (Node* leaving = findFriend(first_friend))
            EffectManager::OutRole(leaving, ENTER_DIRECTOR::ENTER_RIGHT, FRIEND_WALK_SECONDS);
        after(this, FRIEND_WALK_SECONDS, [this] {
            if (Node* progress = find(getUINode(), "jdt")) {
                progress->setVisible(true);
                // Made visible at zero opacity, since onRun had hidden it and a fade on a hidden
                // node would not be seen.
                progress->setOpacity(0);
                progress->runAction(engine::FadeTo::create(BAR_FADE_SECONDS, 255));
            }
            callback(SCAN_MESSAGE);
        });
    } else if (line == SUCCESS_LINE) {
        // The Next button has been hidden since onRun and returns only here, after a pass.
        ButtonBar::get()->setNextVisible(true, true);
        ParManager::addTongGuanPar(1.0f, true);
        SoundManager::getInstance()->stopLoopEffect(BIRDS_SOUND);
    }
}

// Called from this view to start the scan and from the success popup once it has popped out. The
// second friend finishes her walk before she speaks; other messages do nothing.
void QIRAGAMECheckView::callback(const std::string& message) {
    if (message == SCAN_MESSAGE) {
        startScan();
    } else if (message == SUCCESS_MESSAGE) {
        if (Node* speaking = findFriend(second_friend))
            EffectManager::EnterRole(speaking, ENTER_DIRECTOR::ENTER_RIGHT, FRIEND_WALK_SECONDS);
        after(this, FRIEND_WALK_SECONDS, [this] { showDialog(SUCCESS_LINE); });
    }
}

// Starts two timelines that do not wait for each other: the light, which rises after 0.5 seconds
// and is done at 4.7, and the checks, which follow their own delays. A change to the length of one
// has to be matched by hand in the other.
void QIRAGAMECheckView::startScan() {
    Node* ui = getUINode();
    if (!ui) return;
    if (engine::ParticleSystem* light = ParManager::addNodeParticle(SCAN_LIGHT, ui, 0.5f, 0.5f)) {
        light->setName(SCAN_LIGHT_NAME);
        light->setRotation(SCAN_LIGHT_ROTATION);
        light->setScale(SCAN_LIGHT_SCALE);
        light->setPosition(SCAN_LIGHT_START);
        // A duration of -1 keeps the light emitting for the whole rise; the last step sets it to
        // 0, and the node then removes itself when it has finished.
        light->setDuration(-1);
        light->setAutoRemoveOnFinish(true);
    }
    if (auto* light = dynamic_cast<engine::ParticleSystem*>(find(this, SCAN_LIGHT_NAME))) {
        // Left at full opacity: here a particle system's opacity dims its particles, and at 0
        // the light would sweep unseen.
        light->setVisible(true);
        // Only the height changes: the light keeps x at 285 and climbs from 122 to 840, which is
        // 718 units in 4.2 seconds, or about 171 a second.
        light->runAction(engine::Sequence::create({
            engine::Delay::create(SCAN_LIGHT_WAIT),
            engine::CallBack::create([] { SoundManager::getInstance()->playLoopEffect(SCAN_SOUND); }),
            engine::MoveTo::create(SCAN_LIGHT_RISE_SECONDS, Vec2(light->getPositionX(), SCAN_LIGHT_TOP)),
            engine::CallBack::create([light] {
                SoundManager::getInstance()->stopLoopEffect(SCAN_SOUND);
                light->setDuration(0);
                light->setAutoRemoveOnFinish(true);
            }),
        }));
    }
    // A single sequence holds the whole scan, so the rows run in table order and the verdict
    // cannot come before the last one. Seven rows make 16 steps: a delay and a call for each row,
    // and the same pair for the verdict.
    std::vector<engine::FiniteTimeAction*> steps = {engine::Delay::create(FIRST_CHECK_AFTER),
                                                    engine::CallBack::create([this] { check(0); })};
    for (int row = 1; row < int(checkRows().size()); ++row) {
        steps.push_back(engine::Delay::create(CHECK_GAP));
        // The row is captured by value; the loop is long over when the step runs.
        steps.push_back(engine::CallBack::create([this, row] { check(row); }));
    }
    steps.push_back(engine::Delay::create(VERDICT_AFTER_LAST_CHECK));
    steps.push_back(engine::CallBack::create([this] { giveVerdict(); }));
    runAction(engine::Sequence::create(steps));
}

// A row out of theme leaves the bar and its mark alone, though its gap in the sequence still
// passes, so the scan takes equally long for every look.
void QIRAGAMECheckView::check(int row) {
    const CheckRow& rule = checkRows()[size_t(row)];
    if (!inTheme(rule, DataManager::getInstance()->getLastRoomQIRAGAME())) return;
    percent += rule.points;
    // The bar's goal is counted from what it shows now, so the gap between checks should not be
    // shorter than the fill, or the bar would fall short. The verdict goes by percent and is not
    // affected.
    if (engine::LoadingBar* loading = bar())
        EffectManager::percentTo(loading, loading->getPercent() + float(rule.points), BAR_FILL_SECONDS);
    Node* mark = find(find(getUINode(), "ui_root"), rule.mark);
    if (!mark) return;
    // Waits for the fill to end, because placeMark reads the level off the bar.
    after(this, BAR_FILL_SECONDS, [this, mark] { placeMark(mark); });
}

// The mark sits beside the bar at the level the bar has just reached.
void QIRAGAMECheckView::placeMark(Node* mark) {
    engine::LoadingBar* loading = bar();
    Node* barParent = loading ? loading->getParent() : nullptr;
    if (barParent && mark->getParent()) {
        // The bar stands upright, so its width is its length on screen: at 60 percent of a width
        // of 400 the level lies 240 above the bar's position. The point goes through world space
        // because the bar and the mark have different parents.
        const Vec2 top(loading->getPositionX(),
                       loading->getPositionY() + loading->getContentSize().width * loading->getPercent() / 100);
        const Vec2 inMarks = mark->getParent()->convertToNodeSpace(barParent->convertToWorldSpace(top));
        mark->setPositionY(inMarks.y);
    }
    mark->setVisible(true);
    // Given the mark's own scale, so that it ends at the size the layout gave it.
    EffectManager::playBySmallToBig(mark, mark->getScaleX(), mark->getScaleX());
    ParManager::addWanChengXiaoParticle(mark, true);
}

// Runs after the last check, when percent is complete. A total equal to PASS_MARK passes; a look
// that misses only the "lianyi" row comes to 70.
void QIRAGAMECheckView::giveVerdict() {
    for (const char* name : {"jdt", "ui_root"})
        if (Node* node = find(getUINode(), name)) node->runAction(engine::FadeTo::create(BAR_FADE_SECONDS, 0));
    if (percent < PASS_MARK) {
        verdict = Verdict::VERDICT_FAILED;
        addSUINode(QIRAGAMECheckDefaultView::create(), ADD_UI_TYPE::ADD_UI_POP);
        return;
    }
    verdict = Verdict::VERDICT_PASSED;
    SoundManager::getInstance()->playEffect(PASSED_SOUND);
    // The last fade goes to the 255 already reached, so the glow stays lit behind the popup. Its
    // steps last 0.5 + 1.0 + 0.5 seconds, just the wait before the popup opens.
    if (Node* glow = find(getUINode(), "guang_bg"))
        glow->runAction(engine::Sequence::create(
            {engine::FadeTo::create(0.5f, 255), engine::Delay::create(1.0f), engine::FadeTo::create(0.5f, 255)}));
    after(this, SUCCESS_POPUP_AFTER,
          [this] { addSUINode(QIRAGAMECheckSuccessView::create(), ADD_UI_TYPE::ADD_UI_POP); });
}

} // namespace partysalon
