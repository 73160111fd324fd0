/*
 * Puts the logo in the middle of the screen with the banner hidden, and starts a timed sequence
 * that brings the banner back and asks for the home screen. The view does not remove itself; the
 * screen change does that.
 */
#include "game/app/LogoView.h"

#include "game/stage/SceneFlow.h"
#include "game/framework/ScreenScale.h"
#include "game/services/SDKManager.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace partysalon {

namespace {
const char* const LOGO_PICTURE = "loader/logo.png";
constexpr float LOGO_SECONDS = 0.5f;
} // namespace

LogoView* LogoView::create() { return engine::createAutoreleased<LogoView>(); }

void LogoView::onRun() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Sprite* logo = engine::Sprite::create(LOGO_PICTURE);
    logo->setPosition(win.width / 2, win.height / 2);
    logo->setScale(ScreenScale::bigScale());
    addChild(logo);
    SDKManager::getInstance()->hideBanner();
    runAction(engine::Sequence::create({engine::Delay::create(LOGO_SECONDS), engine::CallBack::create([] {
                                            SDKManager::getInstance()->showBanner();
                                            // With the curtain, the main layer is emptied 0.6
                                            // seconds after this call, so the logo stays for about
                                            // 0.5 + 0.6 = 1.1 seconds in all.
                                            SceneFlow::changeScene(CURRENTSCENE::SCENE_HOME, true);
                                        })}));
}

} // namespace partysalon
