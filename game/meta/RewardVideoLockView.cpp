/*
 * Fills the view with one picture chosen by language; a view fresh from create stays empty until
 * addLockPng is called.
 */
#include "game/meta/RewardVideoLockView.h"

#include "game/services/LanguageManager.h"

#include "engine/scene/Sprite.h"

namespace partysalon {

RewardVideoLockView* RewardVideoLockView::create() { return engine::createAutoreleased<RewardVideoLockView>(); }

void RewardVideoLockView::addLockPng() {
    setName(NODE_NAME);
    const bool chinese = LanguageManager::getInstance()->getCurrentLanguage() == LANGUAGE_TYPE::LANGUAGE_CHINESE;
    engine::Sprite* badge = engine::Sprite::create(chinese ? CHINESE_PICTURE : PICTURE);
    // At the view's own origin, so placing the view places the picture.
    badge->setPosition(engine::Vec2::ZERO);
    addChild(badge);
}

} // namespace partysalon
