/*
 * Holds the overlay layer and pairs the removal of a full-screen view with the return of the
 * banner. Adding such a view does not hide the banner; that is left to the caller.
 */
#include "game/stage/UiLayer.h"

#include "engine/base/SingletonLife.h"

namespace partysalon {

namespace {
UiLayer* instance = nullptr;
} // namespace

UiLayer* UiLayer::getInstance() {
    if (!instance) {
        engine::singletonMade("UiLayer");
        instance = create();
        instance->retain();
    }
    return instance;
}

void UiLayer::destroyInstance() {
    if (!instance) return;
    instance->removeFromParent();
    instance->release();
    instance = nullptr;
}

namespace {
void (*bannerBack)() = nullptr;
} // namespace

void UiLayer::setShowBanner(void (*show)()) { bannerBack = show; }

UiLayer* UiLayer::create() { return engine::createAutoreleased<UiLayer>(); }

void UiLayer::addHideBannerUI(engine::Node* node) {
    if (node) addChild(node);
}

void UiLayer::removeHideBannerUI(engine::Node* node) {
    // A node that already left, or sits under another parent, is not touched.
    if (node && node->getParent() == this) removeChild(node, true);
    // Runs even when nothing was removed, null included.
    if (bannerBack) bannerBack();
}

} // namespace partysalon
