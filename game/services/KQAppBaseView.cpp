/*
 * Fills the child nodes of a container with apps from KQAppManager: a name, an icon and the app's
 * id as tag. addApp hides the slots and reschedules itself until there is a list, then picks the
 * ids and passes each slot to addAppPng. That method in turn shows a spinner and reschedules
 * itself until the icon is there. Both wait through later(), as actions run on this view.
 */
#include "game/services/KQAppBaseView.h"

#include "game/services/KQAppManager.h"

#include "engine/base/Ref.h"
#include "engine/actions/CallBack.h"
#include "engine/actions/Delay.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/Sequence.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int SPINNER_OPACITY = 100;
constexpr float SPINNER_SCALE = 0.5f;

// Picks at most one id per slot. If the apps from start onward fit into the slots, they are taken
// in list order even when random is set: 5 apps, start 3 and 4 slots give the apps at 3 and 4. A
// start outside the list is clamped, so one past its end gives no ids.
std::vector<int> chosenIds(const std::vector<KQAPP_TYPE>& apps, size_t slots, bool random, int start) {
    const size_t count = apps.size();
    const size_t first = size_t(std::clamp(start, 0, int(count)));
    std::vector<int> ids;
    if (slots >= count - first) {
        for (size_t i = first; i < count; ++i) ids.push_back(apps[i].id);
    } else if (random) {
        // Draws from the whole list, whatever start is, and drops repeats. There are fewer slots
        // than apps here, so the loop ends as long as the ids in the list differ.
        while (ids.size() < slots) {
            const int id = apps[size_t(lrand48()) % count].id;
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
    } else {
        for (size_t i = first; i < first + slots; ++i) ids.push_back(apps[i].id);
    }
    return ids;
}

} // namespace

KQAppBaseView* KQAppBaseView::create() { return engine::createAutoreleased<KQAppBaseView>(); }

void KQAppBaseView::later(float seconds, std::function<void()> step) {
    runAction(engine::Sequence::create({engine::Delay::create(seconds), engine::CallBack::create(std::move(step))}));
}

void KQAppBaseView::addApp(engine::Node* container, bool random, int start) {
    if (!container) return;
    for (engine::Node* slot : container->getChildren()) slot->setVisible(false);
    KQAppManager* manager = KQAppManager::getInstance();
    // The counted reference keeps the container alive while a retry is pending.
    const engine::RefPtr<engine::Node> kept(container);
    const auto again = [this, kept, random, start] { addApp(kept.get(), random, start); };
    if (!manager->isLoadAnswered()) {
        later(RETRY_SECONDS, again);
        return;
    }
    const std::vector<KQAPP_TYPE>& apps = manager->getApps();
    // An answered load without apps is asked for again before each further wait.
    if (apps.empty()) {
        manager->onLoadAppHttp();
        later(RETRY_SECONDS, again);
        return;
    }
    const std::vector<engine::Node*> slots(container->getChildren().begin(), container->getChildren().end());
    const std::vector<int> ids = chosenIds(apps, slots.size(), random, start);
    // Slots beyond the chosen ids stay hidden from the start of the call.
    for (size_t i = 0; i < ids.size() && i < slots.size(); ++i) {
        engine::Node* slot = slots[i];
        slot->setVisible(true);
        if (auto* name = dynamic_cast<engine::Text*>(slot->getChildByName("name"))) {
            name->setString(manager->getApp(ids[i]).app_name);
            name->setFontSize(NAME_FONT_SIZE);
        }
        addAppPng(slot, ids[i]);
        slot->setTag(ids[i]);
    }
}

void KQAppBaseView::addAppPng(engine::Node* slot, int id) {
    auto* icon = dynamic_cast<engine::Sprite*>(slot->getChildByName("icon"));
    const KQAPP_TYPE app = KQAppManager::getInstance()->getApp(id);
    if (app.icon) {
        slot->removeChildByName(SPINNER_NAME);
        if (!icon) return;
        icon->setLocalZOrder(-1);
        icon->setVisible(true);
        const float placeholderScale = icon->getScaleX();
        icon->setTexture(engine::Texture2D::createWithImage(app.icon.get()));
        const float width = icon->getContentSize().width;
        // The width is that of the new texture, and zero would divide by zero. A picture twice
        // ICON_POINTS wide with a previous scale of 0.8 gets 0.4.
        if (width > 0) icon->setScale(ICON_POINTS / width * placeholderScale);
        return;
    }
    // Each retry comes through here again, so an existing spinner is kept rather than a second one
    // stacked on it.
    if (!slot->getChildByName(SPINNER_NAME)) {
        engine::Sprite* spinner = engine::Sprite::create(SPINNER_PICTURE);
        if (spinner) {
            spinner->setName(SPINNER_NAME);
            const engine::Size size = slot->getContentSize();
            spinner->setPosition(size.width / 2, size.height / 2);
            spinner->setOpacity(SPINNER_OPACITY);
            spinner->setScale(SPINNER_SCALE);
            // One turn takes two seconds; the step of no duration sets the angle back to 0 for the
            // next round.
            spinner->runAction(engine::RepeatForever::create(engine::Sequence::create(
                {engine::RotateTo::create(1, 180), engine::RotateTo::create(1, 360), engine::RotateTo::create(0, 0)})));
            slot->addChild(spinner);
        }
    }
    if (icon) icon->setVisible(false);
    KQAppManager::getInstance()->onDownAppHttp(id);
    const engine::RefPtr<engine::Node> kept(slot);
    later(ICON_RETRY_SECONDS, [this, kept, id] { addAppPng(kept.get(), id); });
}
