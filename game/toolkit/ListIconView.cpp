/*
 * Builds an icon out of child sprites that are found again by their names, and keeps a register of
 * living icons by serial number. The first picture sets the icon's size, and badge and mark are
 * placed from that size, so addFile or addMoreNode should come before them. Code that must refer
 * to an icon later can keep its serial and ask findBySerial, which gives null once the icon is
 * gone.
 */
#include "game/toolkit/ListIconView.h"

#include "game/toolkit/ItemLock.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

#include <unordered_map>
#include <utility>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

const Vec2 CENTRE_ANCHOR(0.5f, 0.5f);
// The first picture leaves a tenth of its size around it.
constexpr float ICON_MARGIN = 1.1f;
// Children at order 0, the pictures, lie between the badge in front and the mark behind.
constexpr int BADGE_Z_ORDER = 1;
constexpr float BADGE_OFFSET_X = 20;
constexpr float BADGE_Y = 10;
constexpr int MARK_Z_ORDER = -1;
constexpr int MARK_TURNING = 1;
constexpr int MARK_STANDING = 2;
const char* const TURNING_MARK = "list_yes_1.png";
const char* const STANDING_MARK = "list_yes_2.png";
constexpr float MARK_HALF_TURN_SECONDS = 2;

// Never destroyed: an icon may be released while the process ends.
std::unordered_map<uint64_t, ListIconView*>& liveIcons() {
    static auto* icons = new std::unordered_map<uint64_t, ListIconView*>();
    return *icons;
}

// Counting starts at 1, so 0 is never the serial of an icon.
uint64_t nextSerial() {
    static uint64_t last = 0;
    return ++last;
}

Vec2 centreOf(const Node* node) { return Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2); }

} // namespace

ListIconView* ListIconView::create() { return engine::createAutoreleased<ListIconView>(); }

// Registered for exactly the object's lifetime: the destructor erases the entry, so a lookup
// cannot return a dead icon.
ListIconView::ListIconView() : _serial(nextSerial()) { liveIcons()[_serial] = this; }

ListIconView::~ListIconView() { liveIcons().erase(_serial); }

ListIconView* ListIconView::findBySerial(uint64_t serial) {
    auto found = liveIcons().find(serial);
    return found == liveIcons().end() ? nullptr : found->second;
}

void ListIconView::addFile(const std::string& file, float scale) {
    setFileName(file);
    engine::Sprite* picture = engine::Sprite::create(file);
    // A badge counts as well as a picture: with either present, the new picture is laid over the
    // icon without changing its size or taking the name.
    if (!getChildByName(PICTURE_NAME) && !getChildByName(BADGE_NAME)) {
        setAnchorPoint(CENTRE_ANCHOR);
        picture->setName(PICTURE_NAME);
        const engine::Size size = picture->getContentSize();
        // A picture of 100 by 80 at scale 0.5 makes an icon of 55 by 44.
        setContentSize(engine::Size(size.width * ICON_MARGIN * scale, size.height * ICON_MARGIN * scale));
    }
    addChild(picture);
    picture->setScale(scale);
    // Centred only after the icon's size is settled, since the centre is worked out from that
    // size.
    picture->setPosition(centreOf(this));
    ItemLock::videoLocks()->addIconLock(this);
    ItemLock::starLocks()->addIconLock(this);
}

void ListIconView::addBgFile(const std::string& file) {
    setAnchorPoint(CENTRE_ANCHOR);
    engine::Sprite* badge = engine::Sprite::create(file);
    badge->setName(BADGE_NAME);
    // On an icon 110 wide the badge stands at 75, which is 20 right of the middle; with no size
    // set yet it would stand at 20.
    badge->setPosition(getContentSize().width / 2 + BADGE_OFFSET_X, BADGE_Y);
    const float width = badge->getContentSize().width;
    // One factor serves both directions, so the badge keeps its proportions: a picture 60 wide is
    // halved. A picture without width is left unscaled to avoid dividing by zero.
    if (width > 0) badge->setScale(BADGE_WIDTH / width);
    addChild(badge, BADGE_Z_ORDER);
}

void ListIconView::addMoreNode(Node* first, Node* second, float width, float height) {
    setAnchorPoint(CENTRE_ANCHOR);
    setContentSize(engine::Size(width, height));
    if (first) {
        first->setName("icon1");
        // The halves are centred on the quarter points: at a width of 200 they stand at 50 and
        // 150. Either one may be null, and the other keeps its place.
        first->setPosition(width / 4, height / 2);
        addChild(first);
    }
    if (second) {
        second->setName("icon2");
        second->setPosition(3 * width / 4, height / 2);
        addChild(second);
    }
}

void ListIconView::onClickEffect(bool on) {
    // The old mark goes first in each case, so repeated calls do not pile up marks and a changed
    // flag replaces the mark.
    removeChildByName(MARK_NAME);
    if (!on) return;
    if (getIsClickFlag() == MARK_TURNING) {
        engine::Sprite* mark = engine::Sprite::create(TURNING_MARK);
        mark->setName(MARK_NAME);
        mark->setPosition(centreOf(this));
        // One lap is two half turns of two seconds each, and the reset to 0 lets the next lap
        // start from the same angle. The action runs on the mark itself, which the callback names
        // by a bare pointer.
        mark->runAction(engine::RepeatForever::create(engine::Sequence::create({
            engine::RotateTo::create(MARK_HALF_TURN_SECONDS, 180),
            engine::RotateTo::create(MARK_HALF_TURN_SECONDS, 360),
            engine::CallBack::create([mark] { mark->setRotation(0); }),
        })));
        addChild(mark, MARK_Z_ORDER);
    } else if (getIsClickFlag() == MARK_STANDING) {
        engine::Sprite* mark = engine::Sprite::create(STANDING_MARK);
        mark->setName(MARK_NAME);
        // Anchored at the middle of its lower edge, so the mark stands on the icon's bottom line
        // whatever its height.
        mark->setAnchorPoint(Vec2(0.5f, 0));
        mark->setPosition(getContentSize().width / 2, 0);
        addChild(mark, MARK_Z_ORDER);
    }
}

void ListIconView::onClick(Vec2) {}
void ListIconView::onClick() {}
int ListIconView::getIconNum() { return IconNum; }
void ListIconView::setIconNum(int number) { IconNum = number; }
int ListIconView::getIconStyle() { return IconStyle; }
void ListIconView::setIconStyle(int style) { IconStyle = style; }
Node* ListIconView::getListView() { return ListView; }
void ListIconView::setListView(Node* list) { ListView = list; }
int ListIconView::getIsClickFlag() { return IsClickFlag; }
void ListIconView::setIsClickFlag(int flag) { IsClickFlag = flag; }
std::string ListIconView::getFileName() { return FileName; }
void ListIconView::setFileName(std::string file) { FileName = std::move(file); }
std::string ListIconView::getIconName() { return IconName; }
void ListIconView::setIconName(std::string name) { IconName = std::move(name); }

} // namespace partysalon
