/*
 * Draws a price badge from two children, a scaled star picture and an outlined "x" price, both
 * centred on the badge's own origin.
 */
#include "game/meta/GameJieSuoLockView.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

#include <string>

namespace partysalon {

namespace {

constexpr float STAR_SCALE = 0.75f;
constexpr float PRICE_FONT_SIZE = 23;
const engine::Color4 PRICE_OUTLINE{128, 128, 128, 255};
constexpr int PRICE_OUTLINE_WIDTH = 1;

} // namespace

GameJieSuoLockView* GameJieSuoLockView::create() { return engine::createAutoreleased<GameJieSuoLockView>(); }

void GameJieSuoLockView::addLockPng(int cost) {
    setName(NODE_NAME);
    engine::Sprite* star = engine::Sprite::create(PICTURE);
    star->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    star->setPosition(engine::Vec2::ZERO);
    star->setScale(STAR_SCALE);
    addChild(star);
    // The content size is that of the unscaled picture, so the scale is multiplied in: a 100 by 80
    // picture gives a 75 by 60 badge.
    _badgeSize = star->getContentSize() * STAR_SCALE;
    engine::Text* price = engine::Text::create("x" + std::to_string(cost), "", PRICE_FONT_SIZE);
    price->enableOutline(PRICE_OUTLINE, PRICE_OUTLINE_WIDTH);
    price->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    price->setPosition(engine::Vec2::ZERO);
    addChild(price);
}

} // namespace partysalon
