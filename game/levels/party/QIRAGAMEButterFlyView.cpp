/*
 * Keeps the field in two forms: grid holds a type per cell, 0 for empty, for the group search,
 * while the butterfly nodes carry their own row, column and type for drawing and touch. A tap goes
 * through butterflyUnder to had_connect, which measures the group and frees it if it is large
 * enough; groupFreed then lets refresh_butter close the gaps and add newcomers. Newcomers enter
 * grid only when their move is over, so the two forms agree only at rest. active decides whether
 * taps count, and update runs the clock and the hint until game_end passes the score on.
 */
#include "game/levels/party/QIRAGAMEButterFlyView.h"

#include "game/stage/SoundManager.h"
#include "game/effects/GameHelper.h"
#include "game/effects/HeadManager.h"
#include "game/effects/NodeSteps.h"
#include "game/effects/ParManager.h"
#include "game/levels/RoomLights.h"
#include "game/levels/party/GameActionView.h"
#include "game/levels/party/QIRAGAMEButterFlyNode.h"
#include "game/state/DataManager.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "game/state/GameRandom.h"

#include <cstdlib>
#include <vector>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

const char* const PETALS = "Lumavale/huaban.plist";
const char* const ARRIVAL_SOUND = "Lumavale/hudiefei.mp3";
const char* const MISS_TIP = "0_6_4";
const char* const MISS_SOUND = "hulaquanshibai.mp3";
const char* const MISS_PARTICLE = "Lumavale/particle_dianjishib.plist";
const char* const HIT_SOUND = "hulaquanchenggong.mp3";

// The hint looks only at the middle of the field.
constexpr int HINT_FIRST_ROW = 2;
constexpr int HINT_LAST_ROW = 5;
constexpr int HINT_FIRST_COLUMN = 2;
constexpr int HINT_LAST_COLUMN = 3;
// Degrees over the 20 seconds of play: 18 a second for the minute hand, 0.75 for the hour hand.
constexpr float MINUTE_HAND_TURN = 360;
constexpr float HOUR_HAND_TURN = 15;

using nodesteps::after;
using nodesteps::find;

// Row 0 is the top and y falls with each row: row 2, column 3 lies at (339, -192).
Vec2 cellPosition(int row, int column) {
    return Vec2(float(column) * QIRAGAMEButterFlyView::CELL_WIDTH, -float(row) * QIRAGAMEButterFlyView::CELL_HEIGHT);
}

} // namespace

QIRAGAMEButterFlyView* QIRAGAMEButterFlyView::create() { return engine::createAutoreleased<QIRAGAMEButterFlyView>(); }

void QIRAGAMEButterFlyView::onRun() {
    Node* layout = buildScreen(BACKGROUND_LAYOUT, ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_BIG, LAYOUT);
    Node* background = getUIBgNode();
    dressFromSavedLook();

    RoomLights::takeTurns(background);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    Node* petals = Node::create();
    // Converted from screen to layout space, so the petals start at the top centre of the screen
    // whatever the layout's scale.
    petals->setPosition(layout->convertToNodeSpace(Vec2(win.width / 2, win.height)));
    layout->addChild(petals);
    ParManager::addNodeParticle(PETALS, petals, 0.5f, 0.5f);

    // The grid is still all zeros here, so the first refresh fills the whole field. The start
    // waits 0.75 seconds after that, longer than the 0.5 second move, because the guided start
    // searches a grid that is written only when the move ends.
    after(this, FIELD_AFTER, [this, background] {
        SoundManager::getInstance()->playEffect(ARRIVAL_SOUND);
        if (Node* meadow = find(background, "bg")) ParManager::addHuanZhuangParticle2(meadow, true);
        refresh_butter();
        after(this, START_AFTER_FIELD, [this] { guideOrCountDown(); });
    });
}

bool QIRAGAMEButterFlyView::isHintSeen() const { return DataManager::getInstance()->get_hudie_tishi(); }

void QIRAGAMEButterFlyView::setHintSeen() { DataManager::getInstance()->set_hudie_tishi(true); }

// The hand on a group to free, and the field open to a tap.
void QIRAGAMEButterFlyView::guidedStart() {
    // Called for the hand alone. If the middle of the field has no group there is no hand, but the
    // field opens all the same.
    isDieGame(true);
    active = true;
}

Node* QIRAGAMEButterFlyView::field() { return find(getUINode(), FIELD); }

// Goes by the row and column stored in the nodes. refresh_butter updates the row as a move begins,
// so a butterfly on its way is found under its destination.
QIRAGAMEButterFlyNode* QIRAGAMEButterFlyView::butterflyAt(int row, int column) {
    Node* butterflies = field();
    if (!butterflies) return nullptr;
    for (Node* child : butterflies->getChildren()) {
        auto* butterfly = dynamic_cast<QIRAGAMEButterFlyNode*>(child);
        if (butterfly && butterfly->getRow() == row && butterfly->getColumn() == column) return butterfly;
    }
    return nullptr;
}

// The butterflies must stay in sight, so the countdown does not dim the field.
void QIRAGAMEButterFlyView::showCountdown() {
    if (Node* gray = addCountdown()->getChildByName(GameActionView::GRAY_LAYER_NAME)) {
        // Stopped before the opacity is set, since an action still running could change it again.
        gray->stopAllActions();
        gray->setOpacity(0);
    }
}

// Marks outlast a search, so every new search from outside the recursion has to start with this.
void QIRAGAMEButterFlyView::clearVisited() {
    for (auto& row : visited)
        for (int& mark : row) mark = 0;
}

// Flood fill over the four direct neighbours that returns the size of the group. Cells outside the
// field, of another type or already marked count 0, and the mark is set before the recursion, so
// it ends. type must be 1 or more, because 0 would gather the empty cells.
int QIRAGAMEButterFlyView::getSameCountType(int row, int column, int type, bool remove) {
    if (row < 0 || row >= ROWS || column < 0 || column >= COLUMNS) return 0;
    if (grid[row][column] != type || visited[row][column]) return 0;
    if (remove) {
        QIRAGAMEButterFlyNode* butterfly = butterflyAt(row, column);
        // The cell can be emptied before its neighbours are searched, because they are compared
        // with the type argument and not with this cell.
        grid[row][column] = 0;
        if (butterfly) butterfly->remove();
    }
    visited[row][column] = 1;
    return 1 + getSameCountType(row + 1, column, type, remove) + getSameCountType(row - 1, column, type, remove) +
        getSameCountType(row, column + 1, type, remove) + getSameCountType(row, column - 1, type, remove);
}

// Counts first and removes in a second pass, so a group that is too small stays untouched.
bool QIRAGAMEButterFlyView::had_connect(QIRAGAMEButterFlyNode* node) {
    const int row = node->getRow();
    const int column = node->getColumn();
    const int type = node->getType();
    clearVisited();
    const int group = getSameCountType(row, column, type, false);
    // Added before the size test: a tap on a pair scores 2 although nothing is freed.
    score += group;
    if (group < GROUP_SIZE) return false;
    // The marks of the counting pass would otherwise stop the removing pass at its first cell.
    clearVisited();
    getSameCountType(row, column, type, true);
    return true;
}

// First closes each column upwards, then fills the rows left empty at the bottom, and finally
// copies the nodes back into grid.
void QIRAGAMEButterFlyView::refresh_butter() {
    Node* butterflies = field();
    if (!butterflies) return;
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            if (grid[r][c] != 0) continue;
            // Takes the nearest butterfly below the gap, which keeps their order. A column of
            // 1,0,0,2,3,1,2,3 becomes 1,2,3,1,2,3,0,0, and each one that moves rises two cells,
            // 192 units.
            for (int k = r + 1; k < ROWS; ++k) {
                if (grid[k][c] == 0) continue;
                QIRAGAMEButterFlyNode* below = butterflyAt(k, c);
                grid[r][c] = grid[k][c];
                grid[k][c] = 0;
                if (below) {
                    below->setRow(r);
                    below->runAction(engine::MoveBy::create(MOVE_SECONDS, Vec2(0, float(k - r) * CELL_HEIGHT)));
                }
                break;
            }
        }
    }
    for (int c = 0; c < COLUMNS; ++c) {
        int empty = 0;
        for (int r = 0; r < ROWS; ++r)
            if (grid[r][c] == 0) ++empty;
        for (int i = 0; i < empty; ++i) {
            // The gaps are now the last rows. With two of them the newcomers belong in rows 6 and
            // 7, start at rows 8 and 9 and rise at the same pace as those above.
            const int row = ROWS - empty + i;
            QIRAGAMEButterFlyNode* butterfly = QIRAGAMEButterFlyNode::create();
            // Types run from 1 to 3, as 0 marks an empty cell.
            butterfly->setType(1 + int(GameRandom::next() % QIRAGAMEButterFlyNode::TYPE_COUNT));
            butterfly->setRow(row);
            butterfly->setColumn(c);
            // Each rises from as far below the field as the column has gaps.
            butterfly->setPosition(cellPosition(row + empty, c));
            butterflies->addChild(butterfly);
            butterfly->runAction(engine::MoveTo::create(MOVE_SECONDS, cellPosition(row, c)));
        }
    }
    // Until this runs the newcomers' cells read 0: searches skip them, and another refresh would
    // take them for gaps and fill them twice. groupFreed switches taps off before it refreshes.
    after(this, MOVE_SECONDS, [this] {
        Node* all = field();
        if (!all) return;
        for (Node* child : all->getChildren())
            if (auto* butterfly = dynamic_cast<QIRAGAMEButterFlyNode*>(child))
                grid[butterfly->getRow()][butterfly->getColumn()] = butterfly->getType();
    });
}

// True means a group was found. The search starts only from rows 2 to 5 and columns 2 to 3, but
// the group it counts may reach beyond them. With hint set, the hand goes on the starting cell of
// the first group found.
bool QIRAGAMEButterFlyView::isDieGame(bool hint) {
    for (int r = HINT_FIRST_ROW; r <= HINT_LAST_ROW; ++r) {
        for (int c = HINT_FIRST_COLUMN; c <= HINT_LAST_COLUMN; ++c) {
            for (int type = 1; type <= QIRAGAMEButterFlyNode::TYPE_COUNT; ++type) {
                clearVisited();
                if (getSameCountType(r, c, type, false) < GROUP_SIZE) continue;
                if (hint) {
                    if (QIRAGAMEButterFlyNode* butterfly = butterflyAt(r, c))
                        HeadManager::addClickHead(butterfly, HEADPOSITION::HEADPOSITION_CENTER);
                }
                return true;
            }
        }
    }
    return false;
}

// The stage gets the touch first, even while the field is closed. A touch that hits no butterfly
// is not taken and costs nothing.
bool QIRAGAMEButterFlyView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (stageTakesTouch(touch->getLocation())) return true;
    if (!active) return false;
    QIRAGAMEButterFlyNode* tapped = butterflyUnder(touch);
    if (!tapped) return false;
    if (had_connect(tapped))
        groupFreed();
    else
        groupTooSmall(touch->getLocation());
    return true;
}

// The one drawn on top: the last added.
QIRAGAMEButterFlyNode* QIRAGAMEButterFlyView::butterflyUnder(engine::Touch* touch) {
    Node* butterflies = field();
    if (!butterflies) return nullptr;
    const auto& children = butterflies->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* butterfly = dynamic_cast<QIRAGAMEButterFlyNode*>(*it);
        if (butterfly && butterfly->getIsClicked(touch)) return butterfly;
    }
    return nullptr;
}

// Leaves active and hintTimer alone: the player may try again at once, and a miss does not put off
// the hint.
void QIRAGAMEButterFlyView::groupTooSmall(const Vec2& at) {
    GameHelper::add_tishi_text(MISS_TIP);
    SoundManager::getInstance()->playEffect(MISS_SOUND);
    keepWithView(ParManager::addParticle(MISS_PARTICLE, at));
}

// The first freed group ends the guided start; in play the field rests while it refills.
void QIRAGAMEButterFlyView::groupFreed() {
    active = false;
    // Asked before setHintSeen changes the answer. On this branch no delay reopens the field;
    // active comes back in startPlay.
    if (!isHintSeen()) {
        showCountdown();
        setHintSeen();
    } else {
        // A rest that outlasts the clock gives no taps back: after the end nothing scores.
        after(this, REST_AFTER_REMOVAL, [this] { active = hasTimeLeft(); });
    }
    HeadManager::removeClickHead();
    hintTimer = 0;
    SoundManager::getInstance()->playEffect(HIT_SOUND);
    refresh_butter();
}

// The update starts only here, so the guided move and the countdown use up none of the play time.
void QIRAGAMEButterFlyView::startPlay() {
    active = true;
    scheduleUpdate();
    // The hands turn on their own, one turn each over the play time.
    Node* hands = clock();
    if (Node* minutes = find(hands, MINUTE_HAND))
        minutes->runAction(engine::RotateBy::create(PLAY_SECONDS, MINUTE_HAND_TURN));
    if (Node* hours = find(hands, HOUR_HAND)) hours->runAction(engine::RotateBy::create(PLAY_SECONDS, HOUR_HAND_TURN));
}

void QIRAGAMEButterFlyView::update(float dt) {
    elapsed += dt;
    if (!hasTimeLeft()) {
        // Unscheduled first so that the end comes once. The return keeps a hint from appearing
        // over the result.
        unscheduleUpdate();
        game_end();
        return;
    }
    hintTimer += dt;
    if (hintDue()) isDieGame(true);
}

// Passes on the raw score; turning it into stars is the work of butterflyStars in the result view.
void QIRAGAMEButterFlyView::game_end() {
    HeadManager::removeClickHead();
    HeadManager::removeMoveHead();
    active = false;
    showResult(score);
}

} // namespace partysalon
