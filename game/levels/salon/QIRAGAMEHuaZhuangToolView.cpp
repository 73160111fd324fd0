/*
 * Runs the tray of makeup tools, from a tap or pull to paint on the face. A pull stores the
 * dragged tool, opens its list and, for a brush, starts a stroke with DrawManager; moves paint
 * under the brush tip, and the release ends the stroke and tests whether the steps are done. The
 * colour is read from DataManager at every move, where the list's icons have stored it. Step flags
 * are shared with those icons, which set the ones for hair and lenses, and the table of brushes
 * supplies the pictures, tip offsets and effects.
 */
#include "game/levels/salon/QIRAGAMEHuaZhuangToolView.h"

#include "game/stage/SoundManager.h"
#include "game/effects/GameHelper.h"
#include "game/effects/HeadManager.h"
#include "game/effects/ParManager.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/levels/salon/QIRAGAMEHuaZhuangListView.h"
#include "game/levels/salon/QIRAGAMEHuaZhuangView.h"
#include "game/levels/salon/SalonHelper.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/paint/DrawManager.h"
#include "game/state/DataManager.h"
#include "game/state/LocalManager.h"

#include "engine/events/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"

#include <algorithm>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

const char* const LAYOUT = "w_csb/w_huazhuang_ui.csb";
const char* const DRAG_FOLDER = "w_huanzhuangguan/w_huazhuang/w_sy/";
// One prefix for each run of GROUP_SIZE items, which covers the list's 16 items exactly. More
// items would need more prefixes, or dragPicture would index past the end.
const char* const GROUP_PREFIXES[] = {"hy", "hai", "tg", "sy"};
constexpr int GROUP_SIZE = 4;
const char* const BRUSH_SOUND = "shua.mp3";
constexpr float BRUSH_SOUND_QUIET = 0.3f;
const char* const LIPSTICK_CASE = "w_huanzhuangguan/w_huazhuang/w_sy/w_khd.png";
const Vec2 LIPSTICK_COLOUR_AT(48.25f, 97.54f);
const char* const PENCIL_TIP = "w_huanzhuangguan/w_huazhuang/w_sy/w_mb.png";
const Vec2 PENCIL_TIP_AT(84.97f, 110.12f);
const char* const LIPSTICK_PAGE = "tool6";
const char* const LIPSTICK_BULLET = "tou";
// Lenses and combs are lifted a little larger and paint nothing.
constexpr float CASE_LIFT = 1.2f;
const Vec2 EYE_SHADOW_COPY_ANCHOR(0.2f, 0.2f);
// A pick that has paid can never match again.
constexpr int USED_PICK = -1;

// The tool names must match both the tray's node names and the category table, because lookups
// compare them as text. stepFlag also indexes the list's bonus picks, so it has to equal the
// category's index.
const HuaZhuangBrush BRUSHES[] = {
    {"yanying", "yanying", "w_huanzhuangguan/w_huazhuang/w_yy_0.png", "w_huanzhuangguan/w_huazhuang/w_hyyy_", 15, -0.8f,
     0.58f, "yy", "particle/huazhuang/particle_yanying.plist", 0.84f, 0.87f, -68, 0},
    {"jiemao", "jiemao", "w_huanzhuangguan/w_huazhuang/w_jm_0.png", "w_huanzhuangguan/w_huazhuang/w_hyjm_", 15, -0.68f,
     0.67f, "jmg", "particle/huazhuang/particle_kouhong.plist", 0.12f, 0.87f, 0, 1},
    {"meibi", "meimao", "w_huanzhuangguan/w_huazhuang/w_hymm_15.png", "w_huanzhuangguan/w_huazhuang/w_hymm_", 15, -0.8f,
     0.8f, "mb", "particle/huazhuang/particle_bi.plist", 0, 0.99f, 0, 2},
    {"saihong", "saihong", "w_huanzhuangguan/w_huazhuang/w_sh_0.png", "w_huanzhuangguan/w_huazhuang/w_hysh_", 30, -0.5f,
     0.5f, "fp", "particle/huazhuang/particle_saihong.plist", 0.3f, 0.7f, 0, 3},
    {"kouhong", "kouhong", "w_huanzhuangguan/w_huazhuang/w_hykh_1.png", "w_huanzhuangguan/w_huazhuang/w_hykh_", 20,
     -1.25f, 0.32f, "kh", "particle/huazhuang/particle_kouhong.plist", 0.83f, 0.9f, -61, 4},
};

int choiceOf(const std::string& tool) {
    const HuaZhuangCategory* entry = QIRAGAMEHuaZhuangListView::categoryOfTool(tool);
    // A tool without a category reads as 0, the same as no colour chosen.
    return entry ? (DataManager::getInstance()->*entry->getChoice)() : 0;
}

} // namespace

QIRAGAMEHuaZhuangToolView* QIRAGAMEHuaZhuangToolView::create() {
    return engine::createAutoreleased<QIRAGAMEHuaZhuangToolView>();
}

const HuaZhuangBrush* QIRAGAMEHuaZhuangToolView::brush(const std::string& tool) {
    for (const HuaZhuangBrush& entry : BRUSHES)
        if (tool == entry.tool) return &entry;
    return nullptr;
}

std::string QIRAGAMEHuaZhuangToolView::dragPicture(const std::string& tool, int choice) {
    const HuaZhuangBrush* entry = brush(tool);
    if (!entry) return "";
    // Clamping keeps the group inside the prefix array and lets choice 0 borrow the first picture.
    // For eye shadow, choice 6 gives group (6 - 1) / 4 = 1, prefix "hai", and number 6 - 4 = 2, so
    // the file is "w_haiyy_2.png". Mascara 14 falls in group 3 and gives "w_syjmg.png".
    const int n = std::clamp(choice, 1, QIRAGAMEHuaZhuangListView::ITEMS);
    const int group = (n - 1) / GROUP_SIZE;
    const std::string stem = std::string(DRAG_FOLDER) + "w_" + GROUP_PREFIXES[group] + entry->dragStem;
    // The last mascara has one picture for its whole group.
    if (tool == "jiemao" && group == 3) return stem + ".png";
    return stem + "_" + std::to_string(n - GROUP_SIZE * group) + ".png";
}

std::string QIRAGAMEHuaZhuangToolView::targetImage(const HuaZhuangBrush& entry, int choice) {
    if (choice == 0) return entry.workingImage;
    return entry.targetPrefix + std::to_string(choice) + ".png";
}

void QIRAGAMEHuaZhuangToolView::onRun() {
    setUINode(ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_BOTTOM_CENTER, SCALETYPE::SCALE_FULL_X));
    addChild(getUINode());
    setMaxPage(PAGES);
    initPage(false, true);
    _stepFlags.assign(STEP_COUNT, false);
}

// The next visit paints on a clean face.
void QIRAGAMEHuaZhuangToolView::onExit() {
    for (const HuaZhuangBrush& entry : BRUSHES) DrawManager::getInstance()->clearDrawImage(entry.workingImage);
    MoveToolView::onExit();
}

// Gives null when the parent is not the makeup level, so callers test the result before using it.
QIRAGAMEHuaZhuangView* QIRAGAMEHuaZhuangToolView::getLevel() const {
    return dynamic_cast<QIRAGAMEHuaZhuangView*>(getParent());
}

void QIRAGAMEHuaZhuangToolView::showListOf(const std::string& tool) {
    const HuaZhuangCategory* entry = QIRAGAMEHuaZhuangListView::categoryOfTool(tool);
    if (entry && getLevel()) getLevel()->addList(int(entry->list));
}

void QIRAGAMEHuaZhuangToolView::onToolClick(engine::Touch*) {
    HeadManager::removeClickHead();
    initTool();
    onToolClickJump();
    if (Node* tool = getClickNode()) showListOf(tool->getName());
}

bool QIRAGAMEHuaZhuangToolView::onToolDropBegan(engine::Touch* touch) {
    HeadManager::removeClickHead();
    Node* tool = getClickNode();
    if (!tool) return false;
    const std::string name = tool->getName();
    // Lenses and hair have no row in the brush table, so they must be handled before the lookup
    // below, which refuses the pull. They start no stroke and leave _brushWithoutColour alone.
    if (name == "tongkong" || name == "toufa") {
        setDropNode(tool);
        onDropBegin(touch, "", false, 0, CASE_LIFT, false);
        showListOf(name);
        return true;
    }
    const HuaZhuangBrush* entry = brush(name);
    if (!entry) return false;
    showListOf(name);
    setDropNode(tool);
    const int choice = choiceOf(name);
    _brushWithoutColour = choice == 0;
    // The lipstick is dragged as its case, and decorateCopy lays the coloured part on top. The
    // other brushes have the colour in the drag picture itself.
    const std::string picture = name == "kouhong" ? LIPSTICK_CASE : dragPicture(name, choice);
    onDropBegin(touch, picture, false, entry->tilt, 1.0f, false);
    decorateCopy(*entry, choice);
    DrawManager::getInstance()->onDrawBegan(touch->getLocation());
    return true;
}

void QIRAGAMEHuaZhuangToolView::decorateCopy(const HuaZhuangBrush& entry, int choice) {
    engine::Sprite* copy = getDropingView();
    if (!copy) return;
    const std::string name = entry.tool;
    if (name == "yanying") copy->setAnchorPoint(EYE_SHADOW_COPY_ANCHOR);
    if (name == "meibi") {
        engine::Sprite* tip = engine::Sprite::create(PENCIL_TIP);
        tip->setPosition(PENCIL_TIP_AT);
        copy->addChild(tip);
    }
    if (name == "kouhong") {
        engine::Sprite* colour = engine::Sprite::create(dragPicture(name, choice));
        colour->setPosition(LIPSTICK_COLOUR_AT);
        copy->addChild(colour);
    }
    // Sparkles on a brush that paints nothing would promise colour that never comes.
    if (choice != 0) ParManager::addNodeParticle(entry.particle, copy, entry.particleX, entry.particleY);
}

void QIRAGAMEHuaZhuangToolView::onToolDropMoved(engine::Touch* touch) {
    Node* tool = getDropNode();
    engine::Sprite* copy = getDropingView();
    if (!tool || !copy || !copy->isVisible()) return;
    // A lens case or comb finds no brush here, so it just follows the finger.
    if (const HuaZhuangBrush* entry = brush(tool->getName())) paintWith(*entry, touch);
    onDropMove(touch);
}

void QIRAGAMEHuaZhuangToolView::paintWith(const HuaZhuangBrush& entry, engine::Touch* touch) {
    QIRAGAMEHuaZhuangView* view = getLevel();
    engine::Sprite* copy = getDropingView();
    if (!view) return;
    const engine::Size size = copy->getContentSize();
    // The offset scales with the copy, so the paint stays under the drawn tip. With an eye shadow
    // copy of 100 by 200 at scale 1 and the finger at (400, 300), the tip is at (400 - 80, 300 +
    // 116) = (320, 416).
    const Vec2 tip = touch->getLocation() +
        Vec2(entry.tipX * size.width * copy->getScaleX(), entry.tipY * size.height * copy->getScaleY());
    auto* canvas = dynamic_cast<engine::Sprite*>(view->getCanvas(entry.canvas));
    const int choice = choiceOf(entry.tool);
    DrawManager::getInstance()->drawImage(canvas, tip, entry.workingImage, targetImage(entry, choice),
                                          DRAWTYPE::DRAWTYPE_COPY, entry.radius, true);
    // Painting has already been tried at this point; the step, the bonus and the sound need the
    // tip, not the finger, to be on the brush's own part of the face.
    if (!canvas || !getIsClickNode(canvas, tip)) return;
    // The bonus stars and the eye shadow of one stroke are one commit.
    const engine::UserDefault::Batch stroke;
    QIRAGAMEHuaZhuangListView* list = view->getList();
    // No colour chosen is no item, whatever the pick.
    if (list && choice != 0 && list->getBonusPicks()[size_t(entry.stepFlag)] == choice) {
        list->setBonusPick(entry.stepFlag, USED_PICK);
        if (QIRAGAMEUIView* overlay = QIRAGAMEUIView::getUIView()) overlay->add_zhuangban_star();
    }
    setStepFlag(entry.stepFlag);
    SoundManager::getInstance()->playTimeEffect(BRUSH_SOUND, BRUSH_SOUND_QUIET);
    // Every move of the brush over the lids lands here; only a new colour is worth a write.
    DataManager* data = DataManager::getInstance();
    if (std::string(entry.tool) == "yanying" && data->getTrueYanYingQIRAGAME() != choice) {
        data->setTrueYanYingQIRAGAME(choice);
        engine::UserDefault::getInstance()->setIntegerForKey(LocalManager::KEY_TRUE_YANYING, choice);
    }
}

void QIRAGAMEHuaZhuangToolView::onToolDropEnded(engine::Touch* touch) {
    if (!getDropNode()) return;
    onDecodeEnd();
    DrawManager::getInstance()->onDrawEnd();
    onDropEnd(touch);
    // A child who cannot read learns where the colour comes from.
    if (_brushWithoutColour && getLevel() && getLevel()->getList()) getLevel()->getList()->pointAtChoices();
    // Cleared on release because a lens or hair pull does not set it; a leftover true would make
    // the hand point at the list after that pull.
    _brushWithoutColour = false;
}

void QIRAGAMEHuaZhuangToolView::setStepFlag(int index) {
    if (index >= 0 && size_t(index) < _stepFlags.size()) _stepFlags[size_t(index)] = true;
}

// Called after a release in the tray and after a hair or lens choice in the list, as either may
// complete the last step. _revealShown is handed over along with the flags to keep the reveal to
// one time.
void QIRAGAMEHuaZhuangToolView::onDecodeEnd() {
    SalonHelper::revealWhenAllDone(_stepFlags, _revealShown, getLevel() ? getLevel()->getList() : nullptr);
}

void QIRAGAMEHuaZhuangToolView::addKouHong() {
    Node* page = GameHelper::getChildFromNodeByName(getUINode(), LIPSTICK_PAGE);
    Node* lipstick = GameHelper::getChildFromNodeByName(page, "kouhong");
    auto* bullet = dynamic_cast<engine::Sprite*>(GameHelper::getChildFromNodeByName(lipstick, LIPSTICK_BULLET));
    const int choice = DataManager::getInstance()->getKouHongQIRAGAME();
    // With no choice yet the lipstick keeps its layout picture; without this test dragPicture
    // would turn 0 into 1 and show the first colour as if it were chosen.
    if (bullet && choice != 0) bullet->setTexture(dragPicture("kouhong", choice));
}

} // namespace partysalon
