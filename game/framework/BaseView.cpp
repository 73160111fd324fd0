#include "game/framework/BaseView.h"

#include "game/framework/ScreenScale.h"

#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace partysalon {

using engine::Director;
using engine::Node;
using engine::Vec2;

namespace {

const char* const GRAY_LAYER_PICTURE = "common/hui.png";
const char* const SHADOW_NAME = "yingzi";
constexpr float GRAY_FADE_SECONDS = 0.5f;
constexpr float POP_SECONDS = 0.5f;

// The pixel test looks at a 6 x 6 patch around the finger and wants most of it solid, so a
// tap on a thin edge or through a hole of the picture does not count.
constexpr int PATCH_FIRST = -3;
// With the first offset at -3 the patch runs from -3 to +2: a finger at column 10 samples columns
// 7 to 12.
constexpr int PATCH_SIZE = 6;
constexpr int SOLID_ALPHA_ABOVE = 199;
// Out of 36 samples, so at most six may be transparent or off the picture.
constexpr int SOLID_SAMPLES_NEEDED = 30;

// What every hit test demands before it looks at geometry.
bool isShown(Node* node) {
    // The null check comes first, so hit tests can be given the result of a failed search and
    // simply answer false.
    return node && node->isVisible() && node->getOpacity() != 0 && ScreenScale::ancestorsVisible(node);
}

Vec2 toParentSpace(Node* node, const Vec2& worldPoint) {
    Node* parent = node->getParent();
    return parent ? parent->convertToNodeSpace(worldPoint) : worldPoint;
}

int countSolidSamples(const engine::Image& picture, const Vec2& local) {
    // The finger's pixel first: offsetting before truncating would fold the samples left of
    // the picture onto its first column and count that column twice.
    const int x = int(local.x);
    const int y = int(local.y);
    int solid = 0;
    for (int i = 0; i < PATCH_SIZE; ++i) {
        for (int j = 0; j < PATCH_SIZE; ++j) {
            const int col = x + PATCH_FIRST + i;
            const int row = y + PATCH_FIRST + j;
            // Node space counts rows from the bottom, the picture's buffer from the top.
            const int bufferRow = picture.getHeight() - row;
            // Samples off the picture count as not solid. With all rows inside, a finger at column
            // 2 loses one column and keeps 30 samples, just enough if all are solid; at column 1
            // only 24 remain and the test fails.
            if (col < 0 || col >= picture.getWidth() || bufferRow < 0 || bufferRow >= picture.getHeight()) continue;
            if (picture.getPixel(col, bufferRow).a > SOLID_ALPHA_ABOVE) ++solid;
        }
    }
    return solid;
}

} // namespace

BaseView* BaseView::create() { return engine::createAutoreleased<BaseView>(); }

BaseView::~BaseView() { takeAwayLeftBehind(); }

bool BaseView::init() {
    if (!Node::init()) return false;
    // Runs during init, so an override cannot count on the view having a parent or being in the
    // scene yet.
    onRun();
    return true;
}

engine::TouchListener* BaseView::makeTouchListener() {
    engine::TouchListener* listener = engine::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        return !_heldUnderPopup && onTouchBegan(t, e);
    };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    return listener;
}

void BaseView::onEnter() {
    // A view can enter the scene more than once. Without this check a second entry would register
    // a second listener and each touch would be handled twice.
    if (!_touchListener || !_touchListener->isRegistered()) {
        _touchListener = makeTouchListener();
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener.get(),
                                                                                              this);
    }
    Node::onEnter();
}

void BaseView::cleanup() {
    takeAwayLeftBehind();
    Node::cleanup();
}

// False means the touch is not claimed, so it goes on to other listeners and this view gets no
// move or end for it. A view that wants touches must override this and return true.
bool BaseView::onTouchBegan(engine::Touch*, engine::Event*) { return false; }
void BaseView::onTouchMoved(engine::Touch*, engine::Event*) {}
void BaseView::onTouchEnded(engine::Touch*, engine::Event*) {}
// A touch taken away by the system ends like a lifted finger, so a view that overrides only
// onTouchEnded does not stay stuck in mid-drag.
void BaseView::onTouchCancelled(engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); }
void BaseView::onRun() {}
void BaseView::callback(int) {}
void BaseView::callback(const std::string&) {}

Node* BaseView::getClickNode() { return ClickNode; }
// The three node setters only store the pointer; they neither add the node to the view nor keep it
// alive.
void BaseView::setClickNode(Node* node) { ClickNode = node; }
Node* BaseView::getUINode() { return UINode; }
void BaseView::setUINode(Node* node) { UINode = node; }
Node* BaseView::getUIBgNode() { return UIBgNode; }
void BaseView::setUIBgNode(Node* node) { UIBgNode = node; }

void BaseView::clearEvent(bool off) {
    // Before the first onEnter there is no listener, and the call does nothing.
    if (_touchListener) _touchListener->setEnabled(!off);
}

// Hit tests -------------------------------------------------------------------------------------

bool BaseView::getIsClickNode(Node* node, const Vec2& p) {
    if (!isShown(node)) return false;
    return node->getBoundingBox().containsPoint(toParentSpace(node, p));
}

bool BaseView::getIsClickNodeRect(Node* node, const Vec2& p, float size) {
    if (!isShown(node)) return false;
    // The finger is a square whose side follows the screen scale: size 40 at a small scale of 0.5
    // gives a side of 20, reaching 10 each way from the touch.
    const float side = size * ScreenScale::smallScale();
    const Vec2 centre = toParentSpace(node, p);
    const engine::Rect finger(centre.x - side / 2, centre.y - side / 2, side, side);
    return finger.intersectsRect(node->getBoundingBox());
}

bool BaseView::getIsClickNodeCircle(Node* node, const Vec2& p, float diameter) {
    if (!isShown(node)) return false;
    // Measured from the node's position, which is its anchor point, not always its middle. The
    // edge itself is a miss: with diameter 100, a distance of 50 fails.
    return node->getPosition().distance(toParentSpace(node, p)) < diameter / 2;
}

namespace {

// The pictures read for pixel tests, by their full path: a game taps the same few again and again
// (a friend hit by every squirt), and each is read from its file once a screen.
std::unordered_map<std::string, engine::RefPtr<engine::Image>>& hitPictures() {
    static std::unordered_map<std::string, engine::RefPtr<engine::Image>> pictures;
    return pictures;
}

engine::Image* hitPicture(const std::string& file) {
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) return nullptr;
    auto [at, added] = hitPictures().try_emplace(path);
    if (added) at->second = engine::RefPtr<engine::Image>(engine::Image::createWithImageFile(file));
    return at->second.get();
}

} // namespace

bool BaseView::getIsClickColor(Node* node, const std::string& imageFile, const Vec2& p) {
    if (!isShown(node)) return false;
    if (!node->getBoundingBox().containsPoint(toParentSpace(node, p))) return false;
    const engine::Image* picture = hitPicture(imageFile);
    if (!picture) return false;
    return countSolidSamples(*picture, node->convertToNodeSpace(p)) >= SOLID_SAMPLES_NEEDED;
}

void BaseView::forgetHitPictures() { hitPictures().clear(); }

Node* BaseView::getYingZi(Node* node) {
    if (!node || !node->getParent()) return nullptr;
    for (Node* sibling : node->getParent()->getChildren()) {
        if (sibling->getName() == SHADOW_NAME && sibling->getTag() == node->getTag()) return sibling;
    }
    return nullptr;
}

// Backdrop and popups ---------------------------------------------------------------------------

void BaseView::addGrayLayer() {
    const engine::Size win = Director::getInstance()->getWinSize();
    engine::Sprite* gray = engine::Sprite::create(GRAY_LAYER_PICTURE);
    gray->setName(GRAY_LAYER_NAME);
    gray->setPosition(win.width / 2, win.height / 2);
    // Twice the window, so it still covers when the popup is moved about.
    const engine::Size picture = gray->getContentSize();
    // An empty picture size would divide by zero. For a window 1000 wide and a picture 100 wide
    // the horizontal scale is 20.
    if (picture.width > 0 && picture.height > 0)
        gray->setScale(2 * win.width / picture.width, 2 * win.height / picture.height);
    gray->setOpacity(0);
    gray->runAction(engine::FadeTo::create(GRAY_FADE_SECONDS, 255));
    addChild(gray);
}

void BaseView::removeGrayLayer() { removeChildByName(GRAY_LAYER_NAME); }

void BaseView::addSUINode(Node* node, ADD_UI_TYPE type) {
    if (!node) return;
    addChild(node);
    auto* view = dynamic_cast<BaseView*>(node);
    if (view) view->_popup = true;
    if (type != ADD_UI_TYPE::ADD_UI_POP) return;
    Node* content = view ? view->getUINode() : nullptr;
    if (!content) return;
    // Both axes: a stretched layout must come back stretched.
    const float scaleX = content->getScaleX();
    const float scaleY = content->getScaleY();
    content->setScale(0);
    content->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(POP_SECONDS, scaleX, scaleY)));
}

void BaseView::removeSUINode(Node* node, ADD_UI_TYPE type, const std::function<void()>& done) {
    if (!node) return;
    if (Node* gray = node->getChildByName(GRAY_LAYER_NAME)) gray->runAction(engine::FadeTo::create(POP_SECONDS, 0));
    if (type != ADD_UI_TYPE::ADD_UI_POP) {
        if (done) done();
        node->removeFromParent();
        return;
    }
    auto* view = dynamic_cast<BaseView*>(node);
    if (Node* content = view ? view->getUINode() : nullptr)
        content->runAction(engine::EaseBackIn::create(engine::ScaleTo::create(POP_SECONDS, 0)));
    // The removal is timed on the popup itself so it happens even when it has no content node.
    node->runAction(engine::Sequence::create({engine::Delay::create(POP_SECONDS), engine::CallBack::create([done] {
                                                  if (done) done();
                                              }),
                                              engine::RemoveSelf::create()}));
}

void BaseView::game_pause(Node* node) {
    if (!node) return;
    node->pause();
    // Pausing a node does not reach its children, hence the recursion. Children added afterwards
    // are not paused.
    for (Node* child : node->getChildren()) game_pause(child);
}

void BaseView::game_resume(Node* node) {
    if (!node) return;
    // Resumes everything below the node, including parts that had been paused on their own before
    // game_pause.
    node->resume();
    for (Node* child : node->getChildren()) game_resume(child);
}

// Left behind on outliving layers ----------------------------------------------------------------

void BaseView::leaveOn(Node* layer, Node* node, int localZOrder) {
    if (!layer || !node) return;
    layer->addChild(node, localZOrder);
    keepWithView(node);
}

void BaseView::keepWithView(Node* node) {
    if (!node) return;
    // What has already taken itself away is forgotten, so a long play keeps a short list.
    _leftBehind.erase(std::remove_if(_leftBehind.begin(), _leftBehind.end(),
                                     [](const engine::RefPtr<Node>& left) { return !left->getParent(); }),
                      _leftBehind.end());
    if (std::none_of(_leftBehind.begin(), _leftBehind.end(),
                     [node](const engine::RefPtr<Node>& left) { return left.get() == node; }))
        _leftBehind.emplace_back(node);
}

BaseView* BaseView::viewOf(Node* node) {
    for (; node; node = node->getParent())
        if (auto* view = dynamic_cast<BaseView*>(node)) return view;
    return nullptr;
}

void BaseView::takeAwayLeftBehind() {
    // Taken first: a node's own clean-up may leave or take away others.
    std::vector<engine::RefPtr<Node>> left;
    left.swap(_leftBehind);
    for (const engine::RefPtr<Node>& node : left) node->removeFromParent();
}

} // namespace partysalon
