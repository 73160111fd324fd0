/*
 * Plays a timed opening on a loaded layout and then waits for a press on the start button. It
 * first hides what will appear later and, after a delay, switches on the frame updates, which fill
 * the title bar one percent at a time while a sparkle follows its edge. When the bar is nearly
 * full the finale runs once and sets off the button, characters and stars together. The steps find
 * their nodes by name or tag in the layout, so a missing node mostly just drops its own part. A
 * saved flag lets later visits show the button at once, and a press turns touches off before the
 * delayed change of scene.
 */
#include "game/meta/HomeView.h"

#include "game/meta/MenuScreen.h"

#include "game/stage/SceneFlow.h"
#include "game/stage/SoundManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GameHelper.h"
#include "game/effects/NodeSteps.h"
#include "game/effects/ParManager.h"
#include "game/framework/ScreenScale.h"
#include "game/services/KQAppHomeView.h"
#include "game/services/LanguagePaoPaoView.h"
#include "game/services/RateUsView.h"
#include "game/services/YinSiZhengCeShuPingView.h"
#include "game/state/DataManager.h"
#include "game/state/LocalManager.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/store/UserDefault.h"
#include "engine/ui/LoadingBar.h"

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

const char* const BACKGROUND_LAYOUT = "w_csb/w_kaichang_bj.csb";
const char* const MAIN_LAYOUT = "w_csb/w_kaichang.csb";

const char* const TITLE = "biaoti";
const char* const START_BUTTON = "kaishi";
const char* const TITLE_BACKDROP = "bt_bg";
const char* const STARS = "xingxing";
constexpr int STAR_COUNT = 9;
const char* const SPARKLE_HOLDER = "node_par";
const char* const SPARKLE = "par";

const char* const SCREEN_PARTICLE = "particle_ditu.plist";
const char* const REVEAL_SPARKLE_PARTICLE = "particle/kaichang/particle_bt.plist";
const char* const TITLE_PARTICLE = "particle/kaichang/particle_timu.plist";
const char* const START_PARTICLE = "kaichang/particle_kaishi.plist";

const char* const TITLE_SOUND = "biaoti.mp3";
const char* const BUTTON_DROP_SOUND = "anniutanru.mp3";
const char* const APPEAR_SOUND = "chuxian.mp3";
const char* const START_SOUND = "kaishi.mp3";

// Hidden, the button is not yet pressable; it takes a tap from the moment it is drawn.
constexpr uint8_t BUTTON_BUSY = 254;
// Touches compare the opacity for equality with this value, so the one step down to 254 is enough
// to refuse a tap while looking the same to the eye.
constexpr uint8_t BUTTON_READY = 255;

constexpr float BACKDROP_PLACE_AT = 1.0f;
constexpr float SPARKLE_HOLDER_AT = 1.0f;
constexpr float REVEAL_START_AT = 3.0f;
// Percent values run from 0 to this one, and the bar's full state is set from it.
constexpr float REVEAL_DONE = 100;

constexpr float BACKDROP_FADE_SECONDS = 0.5f;
constexpr float BUTTON_DROP_DELAY = 2.0f;
constexpr float BUTTON_DROP_SECONDS = 1.0f;
constexpr float BUTTON_PULSE_SECONDS = 0.75f;
constexpr float BUTTON_PULSE_SMALL = 1.0f;
constexpr float BUTTON_PULSE_LARGE = 1.04f;

constexpr float CHARACTER_SLIDE_SECONDS = 0.75f;
constexpr float CHARACTER_SLIDE_EASE = 4;

constexpr float STAR_STAGGER_SECONDS = 0.5f;
constexpr float STAR_FADE_SECONDS = 0.5f;
constexpr float STAR_SHINE_SECONDS = 2.0f;

// The sparkle over the finished title is wider than tall, like the lettering.
constexpr float TITLE_PARTICLE_SCALE_X = 2.0f;
constexpr float TITLE_PARTICLE_SCALE_Y = 2.5f;

constexpr float START_TO_MAP_SECONDS = 1.5f;

using nodesteps::find;

Node* findTagged(Node* root, const std::string& name, int tag) {
    return root ? GameHelper::getChildFromNodeByNameAndTag(root, name, tag) : nullptr;
}

// Gives null both when the node is missing and when it isn't a loading bar, so callers check for
// one case only.
engine::LoadingBar* titleOf(Node* root) { return dynamic_cast<engine::LoadingBar*>(find(root, TITLE)); }

// Each girl breathes at her own pace, by a factor and back by its inverse.
void breathe(Node* character, float seconds, float factor) {
    if (!character) return;
    // The two factors cancel out, so the size doesn't creep over many rounds: 1 grows to 1.02, and
    // dividing by 1.02 brings it back to 1.
    character->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleBy::create(seconds, factor), engine::ScaleBy::create(seconds, 1 / factor)})));
}

struct Entrance {
    const char* name;
    float delay;
    // +1 slides in from the left, -1 from the right.
    float direction;
};

const Entrance ENTRANCES[] = {{"ren1", 0.75f, 1}, {"ren2", 0.5f, -1}, {"ren3", 1.5f, -1}};

struct Breath {
    const char* name;
    float seconds;
    float factor;
};

const Breath BREATHS[] = {{"ren1", 1.1f, 1.02f}, {"ren2", 1.2f, 1.01f}, {"ren3", 1.2f, 1.01f}};

} // namespace

HomeView* HomeView::create() { return engine::createAutoreleased<HomeView>(); }

void HomeView::onRun() {
    MenuScreen::load(this, BACKGROUND_LAYOUT, MAIN_LAYOUT, SCALETYPE::SCALE_SMALL);
    addCornerViews();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    ParManager::addParticle(SCREEN_PARTICLE, Vec2(win.width / 2, win.height / 2));
    // Needs the layout loaded above, since it looks up the nodes in it to hide them before the
    // opening starts.
    prepareOpening();

    // The second delay is the difference of the two marks: 1 second to the holder, then 2 more, so
    // the reveal starts at 3 seconds. The holder has to come first because startReveal looks it up
    // to attach the sparkle.
    runAction(engine::Sequence::create({
        engine::Delay::create(SPARKLE_HOLDER_AT),
        engine::CallBack::create([this] {
            Node* holder = Node::create();
            holder->setName(SPARKLE_HOLDER);
            getUINode()->addChild(holder);
        }),
        engine::Delay::create(REVEAL_START_AT - SPARKLE_HOLDER_AT),
        engine::CallBack::create([this] { startReveal(); }),
    }));
}

void HomeView::addCornerViews() {
    addChild(KQAppHomeView::create());
    addChild(RateUsView::create());
    addChild(YinSiZhengCeShuPingView::create());
    addChild(LanguagePaoPaoView::create());
}

void HomeView::prepareOpening() {
    Node* layout = getUINode();
    if (Node* button = find(layout, START_BUTTON)) {
        // A child who has seen the opening once need not wait through it again to play.
        if (openingSeen()) {
            showStartButton(button);
        } else {
            button->setVisible(false);
            button->setOpacity(BUTTON_BUSY);
        }
    }
    // The bar starts empty; update adds to this value, so another starting value would shorten the
    // reveal.
    if (engine::LoadingBar* title = titleOf(layout)) title->setPercent(0);

    for (const Breath& breath : BREATHS) {
        Node* character = find(layout, breath.name);
        if (!character) continue;
        // Hidden until slideInCharacters shows them. The breathing can start now because it
        // changes the scale only, while the entrance changes the position.
        character->setVisible(false);
        breathe(character, breath.seconds, breath.factor);
    }

    if (Node* backdrop = find(layout, TITLE_BACKDROP)) {
        // Inside the fitted layout, this is the full width of the screen.
        backdrop->setScale(ScreenScale::fullScaleX() / ScreenScale::smallScale());
        backdrop->setOpacity(0);
        // The position is worked out inside the callback, so it uses the parent's transform as it
        // is after the delay and not as it is now.
        backdrop->runAction(engine::Sequence::create(
            {engine::Delay::create(BACKDROP_PLACE_AT), engine::CallBack::create([backdrop] {
                 const engine::Size win = engine::Director::getInstance()->getWinSize();
                 const Vec2 topCentre(win.width / 2, win.height);
                 Node* parent = backdrop->getParent();
                 backdrop->setPosition(parent ? parent->convertToNodeSpace(topCentre) : topCentre);
             })}));
    }

    // The stars share one name and are told apart by tags 1 to 9. They start transparent because
    // twinkleStars begins with a fade in.
    for (int n = 1; n <= STAR_COUNT; ++n)
        if (Node* star = findTagged(layout, STARS, n)) star->setOpacity(0);
}

void HomeView::startReveal() {
    // Frame updates begin here and not in onRun, so the title stays empty until the reveal is due.
    scheduleUpdate();
    SoundManager::getInstance()->playEffect(TITLE_SOUND);
    Node* holder = getUINode()->getChildByName(SPARKLE_HOLDER);
    // Without a holder only the sparkle is dropped; the title still fills, as the updates are
    // already running.
    if (!holder) return;
    if (engine::ParticleSystem* sparkle = ParManager::addNodeParticle(REVEAL_SPARKLE_PARTICLE, holder, 0, 0))
        sparkle->setName(SPARKLE);
}

void HomeView::update(float) {
    engine::LoadingBar* title = titleOf(getUINode());
    if (!title) return;
    const float percent = title->getPercent();
    // Once the title is whole the widget holds it at 100, so this keeps the sparkle at the far
    // edge and the finale never comes round again.
    if (percent + 1 != REVEAL_DONE) {
        title->setPercent(percent + 1);
        moveSparkleToRevealEdge();
        return;
    }
    runFinale();
}

void HomeView::moveSparkleToRevealEdge() {
    engine::LoadingBar* title = titleOf(getUINode());
    Node* holder = getUINode()->getChildByName(SPARKLE_HOLDER);
    if (!title || !holder) return;
    // Measured from the title's middle: 0 percent gives -0.5, 50 gives 0 and 100 gives 0.5. With a
    // drawn width of 400, 25 percent puts the edge 100 to the left of the middle.
    const float share = title->getPercent() / 100 - 0.5f;
    Vec2 edge = title->getPosition();
    if (title->getRotation() == 0) {
        edge.x += title->getContentSize().width * title->getScaleX() * share;
    } else {
        // For a turned title the edge travels along y instead, downwards as the percent grows:
        // with a drawn height of 200 it starts 100 above the title's position and ends 100 below
        // it.
        holder->setRotation(title->getRotation());
        edge.y -= title->getContentSize().height * title->getScaleY() * share;
    }
    // The title may sit deeper in the layout than the sparkle's holder.
    Node* titleParent = title->getParent();
    Node* holderParent = holder->getParent();
    if (titleParent != holderParent && titleParent && holderParent)
        edge = holderParent->convertToNodeSpace(titleParent->convertToWorldSpace(edge));
    holder->setPosition(edge);
}

void HomeView::runFinale() {
    Node* layout = getUINode();
    if (Node* backdrop = find(layout, TITLE_BACKDROP))
        backdrop->runAction(engine::FadeIn::create(BACKDROP_FADE_SECONDS));
    // dropInStartButton, slideInCharacters and twinkleStars only queue actions with their own
    // delays, so they overlap in time and none waits for another.
    dropInStartButton();
    slideInCharacters();
    twinkleStars();
    SoundManager::getInstance()->playEffect(BUTTON_DROP_SOUND);
    SoundManager::getInstance()->playEffect(APPEAR_SOUND);
    // This is what makes the finale run once: left at 99, the bar would meet the condition in
    // update again on the next frame and start everything anew.
    if (engine::LoadingBar* title = titleOf(layout)) title->setPercent(REVEAL_DONE);
    settleTitleSparkle();
}

bool HomeView::openingSeen() {
    return engine::UserDefault::getInstance()->getBoolForKey(LocalManager::KEY_OPENING_SEEN);
}

void HomeView::showStartButton(Node* button) {
    button->setVisible(true);
    button->setOpacity(BUTTON_READY);
    // The pulse uses absolute scales, 1 and 1.04, so it replaces the button's own scale and
    // doesn't depend on the size it starts from.
    button->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(BUTTON_PULSE_SECONDS, BUTTON_PULSE_SMALL),
                                  engine::ScaleTo::create(BUTTON_PULSE_SECONDS, BUTTON_PULSE_LARGE)})));
}

void HomeView::dropInStartButton() {
    Node* button = find(getUINode(), START_BUTTON);
    // A visible button was already shown by prepareOpening; going on would move it away from under
    // a finger and add a second pulse.
    if (!button || button->isVisible()) return;
    // The window's height is turned into layout units so that the button starts a full screen
    // higher: 600 at a layout scale of 0.5 makes 1200 units.
    const float rise = engine::Director::getInstance()->getWinSize().height / ScreenScale::smallScale();
    button->setPositionY(button->getPositionY() + rise);
    // The button becomes visible and pressable before the drop, so it can be tapped while still
    // moving. The flag is saved after the landing, so an opening that is left earlier plays in
    // full next time.
    button->runAction(engine::Sequence::create({
        engine::Delay::create(BUTTON_DROP_DELAY),
        engine::CallBack::create([button] { showStartButton(button); }),
        engine::EaseBackOut::create(engine::MoveBy::create(BUTTON_DROP_SECONDS, Vec2(0, -rise))),
        engine::CallBack::create([] {
            if (!openingSeen()) engine::UserDefault::getInstance()->setBoolForKey(LocalManager::KEY_OPENING_SEEN, true);
        }),
    }));
}

void HomeView::slideInCharacters() {
    const float away = engine::Director::getInstance()->getWinSize().width / ScreenScale::smallScale();
    for (const Entrance& entrance : ENTRANCES) {
        Node* character = find(getUINode(), entrance.name);
        if (!character) continue;
        // Moved out by one screen width against its direction, then brought back by the same
        // amount, so it lands where the layout put it. With direction 1 it goes left first and
        // slides right.
        character->setPositionX(character->getPositionX() - entrance.direction * away);
        character->setVisible(true);
        character->runAction(engine::Sequence::create({
            engine::Delay::create(entrance.delay),
            engine::CallBack::create([] { SoundManager::getInstance()->playAddTool(); }),
            engine::EaseOut::create(engine::MoveBy::create(CHARACTER_SLIDE_SECONDS, Vec2(entrance.direction * away, 0)),
                                    CHARACTER_SLIDE_EASE),
        }));
    }
}

void HomeView::twinkleStars() {
    for (int n = 1; n <= STAR_COUNT; ++n) {
        Node* star = findTagged(getUINode(), STARS, n);
        if (!star) continue;
        // The stagger is inside the loop, so it is waited out on every round: star 1 repeats every
        // 3 seconds and star 9 every 7, and the twinkling keeps shifting instead of running as one
        // fixed wave.
        star->runAction(engine::RepeatForever::create(engine::Sequence::create({
            engine::Delay::create(float(n - 1) * STAR_STAGGER_SECONDS),
            engine::FadeIn::create(STAR_FADE_SECONDS),
            engine::Delay::create(STAR_SHINE_SECONDS),
            engine::FadeOut::create(STAR_FADE_SECONDS),
        })));
    }
}

void HomeView::settleTitleSparkle() {
    Node* layout = getUINode();
    if (Node* holder = layout->getChildByName(SPARKLE_HOLDER)) {
        if (auto* sparkle = dynamic_cast<engine::ParticleSystem*>(holder->getChildByName(SPARKLE))) {
            // Stopping ends the emission but lets the particles already in the air live out; the
            // system removes itself after the last one. Removing it here would make them vanish at
            // once.
            sparkle->stopSystem();
            sparkle->setAutoRemoveOnFinish(true);
        }
    }
    engine::LoadingBar* title = titleOf(layout);
    if (!title) return;
    engine::ParticleSystem* shine = ParManager::addNodeParticle(TITLE_PARTICLE, title, 0.5f, 0.5f);
    if (!shine) return;
    shine->setRotation(0);
    shine->setScale(TITLE_PARTICLE_SCALE_X, TITLE_PARTICLE_SCALE_Y);
}

bool HomeView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Forgets the node of an earlier touch, so a refused touch can't leave an old button behind
    // for onTouchEnded.
    setClickNode(nullptr);
    Node* button = find(getUINode(), START_BUTTON);
    // Visibility isn't tested; a hidden button is refused through its opacity, which
    // showStartButton raises at the same moment as it shows the button.
    if (!button || !getIsClickNode(button, touch->getLocation()) || button->getOpacity() != BUTTON_READY) return false;
    setClickNode(button);
    return true;
}

void HomeView::onTouchEnded(engine::Touch*, engine::Event*) {
    // Lifting anywhere starts: a small child's finger slides off the button.
    if (getClickNode() && getClickNode()->getName() == START_BUTTON) onStart();
}

void HomeView::onStart() {
    // Comes first so that further taps during the wait below can't start the game a second time.
    clearEvent(true);
    // The method is public, so it may be called without a touch; the button is then looked up by
    // name.
    Node* button = getClickNode() ? getClickNode() : find(getUINode(), START_BUTTON);
    SoundManager::getInstance()->playEffect(START_SOUND);
    if (button) {
        ParManager::addParticle(START_PARTICLE, button);
        EffectManager::playToFlatToInit(button, 1, 1);
    }
    // The wait leaves time for the sound, the particles and the button's squash to be seen before
    // the scene changes.
    runAction(engine::Sequence::create({engine::Delay::create(START_TO_MAP_SECONDS), engine::CallBack::create([] {
                                            DataManager::getInstance()->setlast_message(0);
                                            SceneFlow::changeScene(CURRENTSCENE::SCENE_MAP, true);
                                        })}));
}

} // namespace partysalon
