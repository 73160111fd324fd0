/*
 * One layer is created on first use and retained for good, since create hands out an autoreleased
 * object; removeHideBannerUI asks for the banner whether or not the node was a child here.
 */
#include "game/app/UiLayer.h"

#include "game/services/SDKManager.h"

UiLayer* UiLayer::getInstance() {
    static UiLayer* instance = [] {
        UiLayer* layer = create();
        layer->retain();
        return layer;
    }();
    return instance;
}

UiLayer* UiLayer::create() { return engine::createAutoreleased<UiLayer>(); }

void UiLayer::addHideBannerUI(engine::Node* node) {
    if (node) addChild(node);
}

void UiLayer::removeHideBannerUI(engine::Node* node) {
    if (node && node->getParent() == this) removeChild(node, true);
    SDKManager::getInstance()->showBanner();
}
