/*
 * Fills a grid's slots with apps from KQAppManager, follows a finger from press to release, and
 * slides covering views in and out. fill hides the slots, waits for the catalogue by rescheduling
 * itself, then writes an app id into each used slot's tag and hands the slot to showIcon, which
 * reschedules itself in the same way until the icon is there. The tag links the two halves:
 * pressSlot remembers it and releaseSlotPress compares it, so a press has to begin with pressSlot
 * before a release can yield an app.
 */
#include "game/services/KQAppBaseView.h"

#include "game/services/KQAppManager.h"
#include "game/services/SDKManager.h"

#include "engine/base/Ref.h"
#include "engine/actions/CallBack.h"
#include "engine/events/Touch.h"
#include "engine/actions/Delay.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/Sequence.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "game/state/GameRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace partysalon {

namespace {

constexpr int SPINNER_OPACITY = 100;
// A covering view takes touches only once its slide has come to rest.
constexpr uint8_t RESTING_OPACITY = 255;
constexpr uint8_t SLIDING_OPACITY = 254;
constexpr float SPINNER_SCALE = 0.5f;

// With 10 apps and 4 slots, start 8 leaves two entries, so both are taken in order even when
// random is set. Start 3 leaves seven, so entries 3 to 6 are taken, or four random ones from the
// whole list, start then playing no part.
std::vector<int> chosenIds(const std::vector<KQAPP_TYPE>& apps, size_t slots, bool random, int start) {
    const size_t count = apps.size();
    // Clamped to the list, so that count - first below cannot wrap round below zero.
    const size_t first = size_t(std::clamp(start, 0, int(count)));
    std::vector<int> ids;
    if (slots >= count - first) {
        for (size_t i = first; i < count; ++i) ids.push_back(apps[i].id);
    } else if (random) {
        // Ends because this branch is reached only with more apps than slots, and ids within a
        // catalogue differ; a repeated draw is thrown away.
        while (ids.size() < slots) {
            const int id = apps[size_t(GameRandom::next()) % count].id;
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
    } else {
        for (size_t i = first; i < first + slots; ++i) ids.push_back(apps[i].id);
    }
    return ids;
}

void fill(engine::Node* container, bool random, int start);

// The retries are the grid's and the slot's own: the next fill replaces them, and they go with
// their node, so a view refilled every few seconds never piles them up.
void fillAgainLater(engine::Node* container, bool random, int start) {
    container->scheduleOnce([container, random, start](float) { fill(container, random, start); },
                            KQAppBaseView::RETRY_SECONDS, KQAppBaseView::FILL_RETRY);
}

void showSpinner(engine::Node* slot) {
    // showIcon comes here again on every retry, so a slot that already has its spinner keeps that
    // one.
    if (slot->getChildByName(KQAppBaseView::SPINNER_NAME)) return;
    engine::Sprite* spinner = engine::Sprite::create(KQAppBaseView::SPINNER_PICTURE);
    if (!spinner) return;
    spinner->setName(KQAppBaseView::SPINNER_NAME);
    const engine::Size size = slot->getContentSize();
    spinner->setPosition(size.width / 2, size.height / 2);
    spinner->setOpacity(SPINNER_OPACITY);
    spinner->setScale(SPINNER_SCALE);
    // Two half turns of a second each, then a turn of no length back to 0, so that each round
    // starts from the same angle.
    spinner->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::RotateTo::create(1, 180), engine::RotateTo::create(1, 360), engine::RotateTo::create(0, 0)})));
    slot->addChild(spinner);
}

void showIcon(engine::Node* slot, int id) {
    // A direct call takes the place of a retry still pending, which might be for the slot's
    // earlier app.
    slot->unschedule(KQAppBaseView::ICON_RETRY);
    auto* icon = dynamic_cast<engine::Sprite*>(slot->getChildByName("icon"));
    KQAppManager* manager = KQAppManager::getInstance();
    // An unknown id gives an empty entry without an icon; the slot then ends up with a spinner and
    // no retry.
    const KQAPP_TYPE app = manager->getApp(id);
    if (app.icon) {
        slot->removeChildByName(KQAppBaseView::SPINNER_NAME);
        if (!icon) return;
        icon->setLocalZOrder(-1);
        icon->setVisible(true);
        const float placeholderScale = icon->getScaleX();
        icon->setTexture(engine::Texture2D::createWithImage(app.icon.get()));
        const float width = icon->getContentSize().width;
        if (width > 0) icon->setScale(KQAppBaseView::ICON_POINTS / width * placeholderScale);
        return;
    }
    showSpinner(slot);
    if (icon) icon->setVisible(false);
    // Does nothing while another icon is on its way, so the slots of a grid get their turns
    // through the retries below.
    manager->onDownAppHttp(id);
    // Until the catalogue changes, nothing will come for this one: the spinner stays, quietly.
    if (!manager->isIconFetchable(id)) return;
    // No sooner than the downloads' back-off allows: a slot waiting for a failing service
    // looks again when the next request may go, not ten times a second.
    const float wait = std::max(KQAppBaseView::ICON_RETRY_SECONDS, float(manager->getIconBackOffLeft(id)));
    slot->scheduleOnce([slot, id](float) { showIcon(slot, id); }, wait, KQAppBaseView::ICON_RETRY);
}

// Leaves by one of three ways: the catalogue request is still open, so look again later; the list
// is empty, so ask for it and look again; or there are apps, and the slots are filled. In the
// first two the slots stay hidden.
void fill(engine::Node* container, bool random, int start) {
    container->unschedule(KQAppBaseView::FILL_RETRY);
    for (engine::Node* slot : container->getChildren()) {
        slot->setVisible(false);
        // Otherwise a slot that stays hidden would go on asking for the icon of the app it showed
        // before.
        slot->unschedule(KQAppBaseView::ICON_RETRY);
    }
    KQAppManager* manager = KQAppManager::getInstance();
    if (!manager->isLoadAnswered()) {
        fillAgainLater(container, random, start);
        return;
    }
    const std::vector<KQAPP_TYPE>& apps = manager->getApps();
    if (apps.empty()) {
        // Repeating this each second is cheap: the manager returns without a request while it has
        // no host or its back-off still runs.
        manager->onLoadAppHttp();
        fillAgainLater(container, random, start);
        return;
    }
    const std::vector<engine::Node*> slots(container->getChildren().begin(), container->getChildren().end());
    const std::vector<int> ids = chosenIds(apps, slots.size(), random, start);
    // Three apps in four slots give three ids, and the fourth slot stays hidden.
    for (size_t i = 0; i < ids.size() && i < slots.size(); ++i) {
        engine::Node* slot = slots[i];
        slot->setVisible(true);
        if (auto* name = dynamic_cast<engine::Text*>(slot->getChildByName("name"))) {
            name->setString(manager->getApp(ids[i]).app_name);
            name->setFontSize(KQAppBaseView::NAME_FONT_SIZE);
        }
        // The tag is how a press learns which app the slot shows; a refill during the press
        // changes it.
        slot->setTag(ids[i]);
        showIcon(slot, ids[i]);
    }
}

// The slot itself or any of its parts.
bool isOnSlot(engine::Node* slot, const engine::Vec2& p) {
    if (BaseView::getIsClickNode(slot, p)) return true;
    for (engine::Node* part : slot->getChildren())
        if (BaseView::getIsClickNode(part, p)) return true;
    return false;
}

} // namespace

KQAppBaseView* KQAppBaseView::create() { return engine::createAutoreleased<KQAppBaseView>(); }

void KQAppBaseView::later(float seconds, std::function<void()> step) {
    runAction(engine::Sequence::create({engine::Delay::create(seconds), engine::CallBack::create(std::move(step))}));
}

void KQAppBaseView::addApp(engine::Node* container, bool random, int start) {
    if (container) fill(container, random, start);
}

void KQAppBaseView::addAppPng(engine::Node* slot, int id) {
    if (slot) showIcon(slot, id);
}

// Id 0 stands for no app, which works because the catalogue numbers its entries from 1. The finger
// is noted even when no slot was hit.
void KQAppBaseView::pressSlot(engine::Touch* touch, engine::Node* slot) {
    _pressedSlot = slot;
    _pressedApp = slot ? slot->getTag() : 0;
    _pressingFinger = touch->getId();
}

void KQAppBaseView::hideBannerWhileShown() {
    SDKManager* sdk = SDKManager::getInstance();
    // Read before hiding, because bringBannerBack needs to know how things stood beforehand.
    _bannerWasShown = sdk->getBannerVisible();
    sdk->hideBanner();
}

void KQAppBaseView::bringBannerBack() {
    if (_bannerWasShown) SDKManager::getInstance()->showBanner();
}

// Starts one window width to the left: in a window 768 wide, x runs from -768 to 0.
void KQAppBaseView::slideIn(float seconds) {
    setOpacity(SLIDING_OPACITY);
    setPosition(-engine::Director::getInstance()->getWinSize().width, 0);
    runAction(engine::Sequence::create({engine::MoveTo::create(seconds, engine::Vec2::ZERO),
                                        engine::CallBack::create([this] { setOpacity(RESTING_OPACITY); })}));
}

// The view removes itself as the last step of its own sequence, so it stays in the scene until the
// move is over.
void KQAppBaseView::slideOut(float seconds) {
    setOpacity(SLIDING_OPACITY);
    const float width = engine::Director::getInstance()->getWinSize().width;
    runAction(engine::Sequence::create({engine::MoveTo::create(seconds, engine::Vec2(-width, 0)),
                                        engine::CallBack::create([this] { removeFromParent(); })}));
}

// Each axis is measured by itself: a travel of (20, 20) is still a tap, (21, 0) is a drag.
bool KQAppBaseView::travelledNoFurtherThanATap(const engine::Touch* touch) {
    const engine::Vec2 travel = touch->getLocation() - touch->getStartLocation();
    return std::fabs(travel.x) <= TAP_SLOP && std::fabs(travel.y) <= TAP_SLOP;
}

// The slot is let go for good, so a finger that strays and comes back to its starting point opens
// nothing.
void KQAppBaseView::followSlotPress(engine::Touch* touch) {
    if (touch->getId() == _pressingFinger && !travelledNoFurtherThanATap(touch)) _pressedSlot.reset();
}

// The press is taken out of the member before any check, so every way out ends it, including the
// lift of a different finger.
int KQAppBaseView::releaseSlotPress(engine::Touch* touch) {
    const engine::RefPtr<engine::Node> slot = std::move(_pressedSlot);
    _pressedSlot.reset();
    if (!slot || touch->getId() != _pressingFinger || !travelledNoFurtherThanATap(touch)) return 0;
    // A refill while the finger was down may have hidden the slot or given it another app; either
    // makes the tap count for nothing.
    if (!slot->isVisible() || slot->getTag() != _pressedApp || !isOnSlot(slot.get(), touch->getLocation())) return 0;
    return _pressedApp;
}

void KQAppBaseView::onTouchCancelled(engine::Touch*, engine::Event*) {
    _pressedSlot.reset();
    setClickNode(nullptr);
}

} // namespace partysalon
