/*
 * Loads its layout, starts the inherited lights and picks the button's picture from the
 * catalogue's country. The layout must be attached first, since changeLanguage works on a sprite
 * inside it.
 */
#include "game/services/KQAppZhuAnNiuView.h"

#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/services/KQAppManager.h"

#include "engine/scene/Sprite.h"

namespace partysalon {

namespace {
const char* const LAYOUT = "kqad/kqad_shuping/kqad_app_zhuanniu.csb";
} // namespace

KQAppZhuAnNiuView* KQAppZhuAnNiuView::create() { return engine::createAutoreleased<KQAppZhuAnNiuView>(); }

void KQAppZhuAnNiuView::onRun() {
    engine::Node* layout = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_NONE, SCALETYPE::SCALE_SMALL);
    setUINode(layout);
    addChild(layout);
    runLights();
    changeLanguage();
}

void KQAppZhuAnNiuView::changeLanguage() {
    // A missing button, or one that is no sprite, is left as it is.
    auto* button = dynamic_cast<engine::Sprite*>(part(BUTTON));
    if (!button) return;
    // Exact match: "zh-TW" gets BUTTON_PICTURE.
    button->setTexture(KQAppManager::getInstance()->getCountry() == "zh-CN" ? CHINESE_BUTTON : BUTTON_PICTURE);
}

} // namespace partysalon
