#include "game/app/ButtonLayer.h"

#include "game/stage/MainLayer.h"
#include "game/stage/SceneFlow.h"
#include "game/stage/SoundManager.h"
#include "game/stage/UiLayer.h"
#include "game/effects/EffectManager.h"
#include "game/effects/ParManager.h"
#include "game/framework/ScreenScale.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/services/KQAppZhuAnNiuView.h"
#include "game/services/ParentalGate.h"
#include "game/services/PrintScreenView.h"
#include "game/services/SDKManager.h"
#include "game/state/DataManager.h"

#include "engine/base/SingletonLife.h"
#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItemImage.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <string>

namespace partysalon {

using engine::Director;
using engine::Node;
using engine::Vec2;

namespace {

// The bar grows by half of the shape's departure from the design's, from this base.
constexpr float BAR_BASE_FACTOR = 0.85f;
constexpr float BAR_SHAPE_WEIGHT = 0.5f;
// The settings button keeps this many design units of extra room from the left edge.
constexpr float FAN_LEFT_MARGIN = 15;

// The settings button tips over and back while the fan opens or closes; the other set
// button appears once it is done.
constexpr float SET_TURN_DEGREES = 60;
constexpr float SET_TURN_SECONDS = 0.15f;
constexpr float SET_SWAP_SECONDS = 0.3f;
// The fan buttons fly out tilted and straighten up where they land.
constexpr float FAN_MOVE_SECONDS = 0.3f;
constexpr float FAN_TILT_DEGREES = 60;
constexpr float FAN_STRAIGHTEN_SECONDS = 0.1f;
// Fan slots below the settings button, in steps of one button.
constexpr int MUSIC_SLOT = 1;
constexpr int SAVE_SLOT = 2;
constexpr int COMMON_SLOT = 3;
constexpr int MAP_SLOT = 4;

// The screen changes once the stars of a finished salon level have flown in.
constexpr float SALON_STEP_SECONDS = 1.5f;
constexpr int SALON_STEP_STARS = 5;
constexpr int SALON_STEP_ACTION_TAG = 1301;

// Drags push the bar this many design units out sideways.
constexpr float DROP_SLIDE_DISTANCE = 200;
constexpr float DROP_SLIDE_SECONDS = 0.3f;
constexpr int DROP_SLIDE_ACTION_TAG = 1302;

constexpr CURRENTSCENE PARTY_SCENES[] = {CURRENTSCENE::SCENE_BUTTERFLY, CURRENTSCENE::SCENE_SHUIQIANG,
                                         CURRENTSCENE::SCENE_CHI, CURRENTSCENE::SCENE_ZHENTOU};
constexpr int PARTY_COUNT = int(sizeof(PARTY_SCENES) / sizeof(PARTY_SCENES[0]));

CURRENTSCENE currentScene() { return SceneFlow::curScene(); }

void showStarCounter(bool visible) {
    if (QIRAGAMEUIView* overlay = QIRAGAMEUIView::getUIView()) overlay->setUIVisible(visible);
}

void addSalonStars() {
    if (QIRAGAMEUIView* overlay = QIRAGAMEUIView::getUIView()) overlay->add_star(SALON_STEP_STARS);
}

// A button whose picture is missing takes the size of its row's first button that has one, so it
// can still be tapped where the bar puts it.
void keepBoxesOfMissingPictures(std::initializer_list<engine::MenuItemImage*> row) {
    engine::Size box;
    for (engine::MenuItemImage* button : row) {
        if (button->getNormalImage()->getTexture()) {
            box = button->getContentSize();
            break;
        }
    }
    for (engine::MenuItemImage* button : row)
        if (!button->getNormalImage()->getTexture()) button->setContentSize(box);
}

void leaveTo(CURRENTSCENE scene) { SceneFlow::changeScene(scene, true); }

// The popups' grey backdrop lets this share of what lies under it through.
constexpr float BACKDROP_SEES_THROUGH = 0.4f;

// The popups opened on the screen lie under the bar and the overlay; those on a grey backdrop
// hold them. Their backdrop's opacity says how far the screen is dimmed. A level's own dimming
// that is no popup (a party game's countdown) takes no taps, so the bar stays free over it.
struct ScreenPopups {
    bool open = false;
    uint8_t backdrop = 0;
};

ScreenPopups popupsOverScreen() {
    ScreenPopups popups;
    Node* screen = MainLayer::getInstance()->getUINode();
    if (!screen) return popups;
    for (Node* child : screen->getChildren()) {
        auto* popup = dynamic_cast<BaseView*>(child);
        Node* backdrop = popup && popup->isPopup() && popup->isVisible()
            ? popup->getChildByName(BaseView::GRAY_LAYER_NAME)
            : nullptr;
        if (!backdrop) continue;
        popups.open = true;
        popups.backdrop = std::max(popups.backdrop, backdrop->getOpacity());
    }
    return popups;
}

// Tints a whole subtree; a node tinted for a meaning of its own keeps its colour to itself.
void cascadeColour(Node* node) {
    const engine::Color3& colour = node->getColor();
    if (colour.r != 255 || colour.g != 255 || colour.b != 255) return;
    node->setCascadeColorEnabled(true);
    for (Node* child : node->getChildren()) cascadeColour(child);
}

void tint(Node* root, uint8_t level) {
    if (!root) return;
    cascadeColour(root);
    root->setColor({level, level, level});
}

void leaveToMap() {
    DataManager::getInstance()->setlast_message(0);
    leaveTo(CURRENTSCENE::SCENE_MAP);
}

} // namespace

namespace {
ButtonLayer* instance = nullptr;
} // namespace

ButtonLayer* ButtonLayer::getInstance() {
    if (!instance) {
        engine::singletonMade("ButtonLayer");
        instance = create();
        instance->retain();
    }
    return instance;
}

void ButtonLayer::destroyInstance() {
    if (!instance) return;
    instance->removeFromParent();
    instance->release();
    instance = nullptr;
}

ButtonLayer* ButtonLayer::create() { return engine::createAutoreleased<ButtonLayer>(); }

float ButtonLayer::getBarFactor(float windowWidth, float windowHeight) {
    const float designShape = ScreenScale::DESIGN_HEIGHT / ScreenScale::DESIGN_WIDTH;
    return (1 + std::fabs(windowHeight / windowWidth - designShape) * BAR_SHAPE_WEIGHT) * BAR_BASE_FACTOR;
}

// Build ---------------------------------------------------------------------------------------

bool ButtonLayer::init() {
    if (!Layer::init()) return false;
    createButtons();
    placeFan();
    placeNext();
    moveBelowUnsafeArea();
    addMoreAppsButton();
    onSetOff(nullptr);
    showMusicButtonForSound();
    scheduleUpdate();
    return true;
}

engine::MenuItemImage* ButtonLayer::createButton(const char* picture, Handler handler, float scale) {
    const std::string name(picture);
    const std::string file = name + ".png";
    engine::MenuItemImage* button = engine::MenuItemImage::create(
        file, file, file, [this, handler](engine::Ref* sender) { (this->*handler)(sender); });
    // Scripts and tests find the buttons by their picture's name.
    button->setName(name);
    button->setScale(scale);
    return button;
}

void ButtonLayer::createButtons() {
    const engine::Size win = Director::getInstance()->getWinSize();
    _buttonScale = ScreenScale::smallScale() * getBarFactor(win.width, win.height);
    _setOn = createButton("mainbtn_set_on", &ButtonLayer::onSetOn, _buttonScale);
    _setOff = createButton("mainbtn_set_off", &ButtonLayer::onSetOff, _buttonScale);
    _home = createButton("mainbtn_home", &ButtonLayer::onHome, _buttonScale);
    _musicOn = createButton("mainbtn_music_on", &ButtonLayer::onMusicOff, _buttonScale);
    _musicOff = createButton("mainbtn_music_off", &ButtonLayer::onMusicOn, _buttonScale);
    _next = createButton("mainbtn_next", &ButtonLayer::onNext, _buttonScale);
    _last = createButton("mainbtn_last", &ButtonLayer::onLast, ScreenScale::smallScale());
    _last->setVisible(false);
    _save = createButton("mainbtn_save", &ButtonLayer::onSave, _buttonScale);
    _common = createButton("mainbtn_common", &ButtonLayer::onCommon, _buttonScale);
    _map = createButton("mainbtn_map", &ButtonLayer::onMap, _buttonScale);
    keepBoxesOfMissingPictures({_setOn, _setOff, _home, _musicOn, _musicOff, _save, _common, _map});
    keepBoxesOfMissingPictures({_next, _last});
    // Folded from the start, so nothing but the settings button can be hit before the fan
    // has first been closed.
    for (Node* button : {(Node*)_setOff, (Node*)_home, (Node*)_save, (Node*)_common}) button->setVisible(false);
}

void ButtonLayer::placeFan() {
    // The set buttons come last so that they cover the folded fan.
    _fanMenu = engine::Menu::create(_home, _musicOn, _musicOff, _save, _common, _map, _setOn, _setOff);
    _fanMenu->setPosition(Vec2::ZERO);
    addChild(_fanMenu);
    const engine::Size size = _setOn->getContentSize();
    const float height = Director::getInstance()->getWinSize().height;
    _fanHome = Vec2(ScreenScale::smallScale() * FAN_LEFT_MARGIN + (_gap + size.width / 2) * _setOn->getScaleX(),
                    height - (_gap + size.height / 2) * _setOn->getScaleY());
    _fanMenu->setPosition(_fanHome);
}

void ButtonLayer::placeNext() {
    _nextMenu = engine::Menu::create(_next, _last);
    _nextMenu->setPosition(Vec2::ZERO);
    addChild(_nextMenu);
    const engine::Size win = Director::getInstance()->getWinSize();
    const engine::Size size = _next->getContentSize();
    const Vec2 place(win.width - (_gap + size.width / 2) * _next->getScaleX(),
                     win.height - (_gap + size.height / 2) * _next->getScaleY());
    _next->setPosition(place);
    _last->setPosition(place);
}

void ButtonLayer::moveBelowUnsafeArea() {
    Director* director = Director::getInstance();
    const engine::Rect safe = director->getSafeAreaRect();
    const int topUnsafe = int(director->getWinSize().height - safe.size.height - safe.origin.y);
    setPositionY(getPositionY() - float(topUnsafe));
}

void ButtonLayer::addMoreAppsButton() {
    _moreApps = KQAppZhuAnNiuView::create();
    _moreApps->setPosition(moreAppsPlace(false));
    addChild(_moreApps);
}

// The fan --------------------------------------------------------------------------------------

Vec2 ButtonLayer::fanStep() const {
    const engine::Size size = _setOn->getContentSize();
    return Vec2((size.width + _gap) * _setOn->getScaleX(), (size.height + _gap) * _setOn->getScaleY());
}

// It takes the place of the map button where the map button is hidden.
Vec2 ButtonLayer::moreAppsPlace(bool open) const {
    const int slots = (open ? MAP_SLOT : MUSIC_SLOT) + (_map->isVisible() ? 1 : 0);
    return Vec2(_fanHome.x, _fanHome.y - fanStep().y * float(slots));
}

Vec2 ButtonLayer::openPlace(Node* button) const {
    if (button == _moreApps) return moreAppsPlace(true);
    const Vec2 step = fanStep();
    if (button == _home) return Vec2(step.x, 0);
    if (button == _musicOn || button == _musicOff) return Vec2(0, -step.y * MUSIC_SLOT);
    if (button == _save) return Vec2(0, -step.y * SAVE_SLOT);
    if (button == _common) return Vec2(0, -step.y * COMMON_SLOT);
    return Vec2(0, -step.y * MAP_SLOT);
}

void ButtonLayer::turnSetButton(Node* button) {
    button->runAction(engine::Sequence::create({
        engine::RotateTo::create(SET_TURN_SECONDS, SET_TURN_DEGREES),
        engine::RotateTo::create(SET_TURN_SECONDS, 0),
        engine::Hide::create(),
    }));
}

void ButtonLayer::openFanButton(Node* button, float angle) {
    button->stopAllActions();
    button->runAction(engine::Sequence::create({
        engine::Spawn::create({
            engine::EaseBackOut::create(engine::MoveTo::create(FAN_MOVE_SECONDS, openPlace(button))),
            engine::RotateTo::create(FAN_MOVE_SECONDS, angle),
        }),
        engine::RotateTo::create(FAN_STRAIGHTEN_SECONDS, 0),
    }));
}

void ButtonLayer::closeFanButton(Node* button, Vec2 target, float angle, bool hideAfter) {
    button->stopAllActions();
    button->runAction(engine::Sequence::create({
        engine::Spawn::create({
            engine::EaseBackIn::create(engine::MoveTo::create(FAN_MOVE_SECONDS, target)),
            engine::RotateTo::create(FAN_MOVE_SECONDS, angle),
        }),
        engine::RotateTo::create(FAN_STRAIGHTEN_SECONDS, 0),
        hideAfter ? engine::Hide::create() : nullptr,
    }));
}

void ButtonLayer::onSetOn(engine::Ref*) {
    if (_heldForPaidVisit) return;
    _fanOpen = true;
    SoundManager::getInstance()->playClickTool();
    turnSetButton(_setOn);
    _setOff->runAction(engine::Sequence::create({engine::Delay::create(SET_SWAP_SECONDS), engine::Show::create()}));

    const bool soundOn = SoundManager::getInstance()->getSoundFlag();
    _home->setVisible(true);
    _musicOn->setVisible(soundOn);
    _musicOff->setVisible(!soundOn);
    _save->setVisible(true);
    _common->setVisible(true);
    openFanButton(_home, FAN_TILT_DEGREES);
    for (Node* button :
         {(Node*)_musicOn, (Node*)_musicOff, (Node*)_save, (Node*)_common, (Node*)_map, (Node*)_moreApps})
        openFanButton(button, -FAN_TILT_DEGREES);
    showStarCounter(false);
}

void ButtonLayer::onSetOff(engine::Ref* sender) {
    _fanOpen = false;
    if (sender) SoundManager::getInstance()->playClickTool();
    _setOn->runAction(engine::Sequence::create({engine::Delay::create(SET_SWAP_SECONDS), engine::Show::create()}));
    turnSetButton(_setOff);

    closeFanButton(_home, Vec2::ZERO, FAN_TILT_DEGREES, true);
    for (Node* button : {(Node*)_musicOn, (Node*)_musicOff, (Node*)_save, (Node*)_common})
        closeFanButton(button, Vec2::ZERO, -FAN_TILT_DEGREES, true);
    // The map button stays out under the settings button: one tap away from the map.
    closeFanButton(_map, Vec2(0, -fanStep().y), -FAN_TILT_DEGREES, false);
    closeFanButton(_moreApps, moreAppsPlace(false), -FAN_TILT_DEGREES, false);
    showStarCounter(true);
}

bool ButtonLayer::isClaimingTouches() const { return isVisible() && _setOff->isVisible() && !_heldUnderPopup; }

void ButtonLayer::update(float) {
    const ScreenPopups popups = popupsOverScreen();
    if (popups.open != _heldUnderPopup) holdUnderPopup(popups.open);
    const uint8_t level = uint8_t(std::lround(255 - 255 * (1 - BACKDROP_SEES_THROUGH) * popups.backdrop / 255.0f));
    if (level != _brightness) dimWithScreen(level);
}

void ButtonLayer::holdUnderPopup(bool held) {
    _heldUnderPopup = held;
    if (held && _fanOpen) onSetOff(nullptr);
    _fanMenu->setEnabled(!held);
    _nextMenu->setEnabled(!held);
    _moreApps->holdUnderPopup(held);
    if (QIRAGAMEUIView* overlay = QIRAGAMEUIView::getUIView()) overlay->holdUnderPopup(held);
}

void ButtonLayer::dimWithScreen(uint8_t level) {
    _brightness = level;
    tint(this, level);
    tint(QIRAGAMEUIView::getUIView(), level);
}

void ButtonLayer::onEnter() {
    Layer::onEnter();
    _touchListener = engine::TouchListener::create();
    // A tap that closes the fan does nothing else.
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](engine::Touch*, engine::Event*) { return isClaimingTouches(); };
    _touchListener->onTouchEnded = [this](engine::Touch*, engine::Event*) { onSetOff(nullptr); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener.get(), this);
}

void ButtonLayer::onExit() {
    if (_touchListener) Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener.get());
    _touchListener.reset();
    Layer::onExit();
}

// Screens --------------------------------------------------------------------------------------

void ButtonLayer::holdForPaidVisit() {
    _heldForPaidVisit = true;
    onSetOff(nullptr);
}

void ButtonLayer::changeScene() {
    _heldForPaidVisit = false;
    const CURRENTSCENE scene = currentScene();
    _last->setVisible(false);
    _next->setVisible(false);
    setVisible(scene != CURRENTSCENE::SCENE_LOGO && scene != CURRENTSCENE::SCENE_HOME);
    // The map is where both buttons would lead; the next button waits for the level's goal.
    const bool onMap = scene == CURRENTSCENE::SCENE_MAP;
    _nextMenu->setVisible(!onMap);
    _map->setVisible(!onMap);
    // Below the fan the button lies over the party games' play fields, where a child's tap meant
    // for the game must never open an advert.
    _moreApps->setVisible(std::find(std::begin(PARTY_SCENES), std::end(PARTY_SCENES), scene) == std::end(PARTY_SCENES));
    onSetOff(nullptr);
}

// Asked again while shown, the button only sparkles again.
void ButtonLayer::setNextVisible(bool visible, bool sparkle) {
    _next->setVisible(visible);
    if (visible && sparkle) ParManager::addChuXianParticle(_next);
}

bool ButtonLayer::isNextBusy() const { return !(_next->getColor() == engine::Color3::WHITE); }

void ButtonLayer::setNextWhite() { _next->setColor(engine::Color3::WHITE); }

void ButtonLayer::setNextGrey() { _next->setColor(NEXT_BUSY_COLOR); }

void ButtonLayer::onNext(engine::Ref*) {
    if (isNextBusy() || _heldForPaidVisit) return;
    setNextGrey();
    SoundManager::getInstance()->playClickTool();
    DataManager* data = DataManager::getInstance();
    switch (currentScene()) {
    case CURRENTSCENE::SCENE_HUAZHUANG:
        addSalonStars();
        changeSceneLater(CURRENTSCENE::SCENE_HUAZHUANG, CURRENTSCENE::SCENE_ZHUANGBAN);
        break;
    case CURRENTSCENE::SCENE_ZHUANGBAN:
        if (data->getlast_message() != 0) {
            data->setLastRoomQIRAGAME(data->getlast_message() + 1);
            addSalonStars();
            changeSceneLater(CURRENTSCENE::SCENE_ZHUANGBAN, CURRENTSCENE::SCENE_CHECK);
        } else {
            data->setlast_message(0);
            addSalonStars();
            changeSceneLater(CURRENTSCENE::SCENE_ZHUANGBAN, CURRENTSCENE::SCENE_MAP);
        }
        break;
    case CURRENTSCENE::SCENE_CHECK: goToParty(); break;
    default: leaveToMap(); break;
    }
}

// A screen change asked for meanwhile (home, map, an invitation) wins over the pending step.
void ButtonLayer::changeSceneLater(CURRENTSCENE from, CURRENTSCENE to) {
    stopActionByTag(SALON_STEP_ACTION_TAG);
    engine::Action* step = runAction(engine::Sequence::create({
        engine::Delay::create(SALON_STEP_SECONDS),
        engine::CallBack::create([from, to] {
            if (currentScene() == from) leaveTo(to);
        }),
    }));
    step->setTag(SALON_STEP_ACTION_TAG);
}

// Without a party to go to, the check is left for the map rather than leaving the bar busy.
void ButtonLayer::goToParty() {
    const int party = DataManager::getInstance()->getlast_message();
    if (party >= 1 && party <= PARTY_COUNT)
        leaveTo(PARTY_SCENES[party - 1]);
    else
        leaveToMap();
}

void ButtonLayer::onHome(engine::Ref*) {
    if (_heldForPaidVisit) return;
    onSetOff(nullptr);
    SoundManager::getInstance()->playClickTool();
    DataManager::getInstance()->setlast_message(0);
    leaveTo(CURRENTSCENE::SCENE_HOME);
}

void ButtonLayer::onMap(engine::Ref*) {
    if (_heldForPaidVisit) return;
    onSetOff(nullptr);
    SoundManager::getInstance()->playClickTool();
    leaveToMap();
}

// Sound ----------------------------------------------------------------------------------------

void ButtonLayer::onMusicOff(engine::Ref* sender) {
    SoundManager* sound = SoundManager::getInstance();
    if (sender) {
        sound->playClickTool();
        sound->stopSound();
    }
    showMusicButtonForSound();
}

void ButtonLayer::onMusicOn(engine::Ref* sender) {
    SoundManager* sound = SoundManager::getInstance();
    if (sender) {
        // Switched on first, so the click is heard as the proof.
        sound->playSound();
        sound->playClickTool();
    }
    showMusicButtonForSound();
}

// Folded, the fan shows neither music button: it appears with the fan.
void ButtonLayer::showMusicButtonForSound() {
    const bool soundOn = SoundManager::getInstance()->getSoundFlag();
    _musicOn->setVisible(_fanOpen && soundOn);
    _musicOff->setVisible(_fanOpen && !soundOn);
    pressEffect(soundOn ? _musicOn : _musicOff);
}

// Pressed in flight, a button lands at once so the squash cannot strand it on the way.
void ButtonLayer::pressEffect(Node* button) {
    if (!button->isVisible()) return;
    if (_fanOpen && button->getParent() == _fanMenu) {
        button->setPosition(openPlace(button));
        button->setRotation(0);
    }
    EffectManager::playToFlatToInit(button, _buttonScale, _buttonScale);
}

// Platform pages ---------------------------------------------------------------------------------

void ButtonLayer::onSave(engine::Ref* sender) {
    if (sender) {
        SoundManager::getInstance()->playClickTool();
        pressEffect(_save);
    }
    SDKManager::getInstance()->hideBanner();
    UiLayer::getInstance()->addHideBannerUI(PrintScreenView::create());
}

void ButtonLayer::onCommon(engine::Ref*) {
    SoundManager::getInstance()->playClickTool();
    pressEffect(_common);
    // The platform's common page lies outside the game: a grown-up lets the child out, and the
    // gate goes with the screen it was asked over.
    auto* screen = dynamic_cast<BaseView*>(MainLayer::getInstance()->getUINode());
    ParentalGate::ask(screen, [] { SDKManager::getInstance()->showCommon(); });
}

void ButtonLayer::onLast(engine::Ref*) { SoundManager::getInstance()->playClickTool(); }

// Drags ----------------------------------------------------------------------------------------

void ButtonLayer::onDropStartAction() {
    const float distance = DROP_SLIDE_DISTANCE * ScreenScale::smallScale();
    for (auto [menu, target] :
         {std::pair<Node*, Vec2>{_fanMenu, Vec2(_fanHome.x - distance, _fanHome.y)},
          std::pair<Node*, Vec2>{_nextMenu, Vec2(distance, 0)},
          std::pair<Node*, Vec2>{_moreApps, Vec2(_fanHome.x - distance, _moreApps->getPositionY())}}) {
        menu->stopActionByTag(DROP_SLIDE_ACTION_TAG);
        menu->runAction(engine::MoveTo::create(DROP_SLIDE_SECONDS, target))->setTag(DROP_SLIDE_ACTION_TAG);
    }
}

void ButtonLayer::onDropEndAction() {
    for (auto [menu, target] :
         {std::pair<Node*, Vec2>{_fanMenu, _fanHome}, std::pair<Node*, Vec2>{_nextMenu, Vec2::ZERO},
          std::pair<Node*, Vec2>{_moreApps, Vec2(_fanHome.x, _moreApps->getPositionY())}}) {
        menu->stopActionByTag(DROP_SLIDE_ACTION_TAG);
        menu->runAction(engine::MoveTo::create(DROP_SLIDE_SECONDS, target))->setTag(DROP_SLIDE_ACTION_TAG);
    }
}

} // namespace partysalon
