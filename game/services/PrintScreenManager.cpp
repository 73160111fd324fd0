#include "game/services/PrintScreenManager.h"

#include "game/app/MainLayer.h"
#include "game/app/UiLayer.h"
#include "game/services/SDKManager.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

namespace {

PrintScreenManager* instance = nullptr;

// The lids drawn over a girl's eyes for the tenth of a second of a blink.
const char* const CLOSED_EYES = "biyan";

void collectBlinking(engine::Node* node, std::vector<engine::Node*>& lids) {
    if (!node || !node->isVisible()) return;
    if (node->getName() == CLOSED_EYES) lids.push_back(node);
    for (engine::Node* child : node->getChildren()) collectBlinking(child, lids);
}

} // namespace

PrintScreenManager* PrintScreenManager::getInstance() {
    if (!instance) instance = new PrintScreenManager();
    return instance;
}

void PrintScreenManager::destroyInstance() {
    delete instance;
    instance = nullptr;
}

engine::RenderTexture* PrintScreenManager::printScreen() {
    saved = false;
    if (!renderTexture) {
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        renderTexture = engine::RenderTexture::create(int(win.width), int(win.height),
                                                      engine::RenderTexture::DepthStencil::DEPTH24_STENCIL8);
        if (!renderTexture) return nullptr;
    }
    // The girl goes on blinking on the screen; every picture the child keeps has her eyes open.
    std::vector<engine::Node*> lids;
    collectBlinking(MainLayer::getInstance(), lids);
    for (engine::Node* lid : lids) lid->setVisible(false);
    renderTexture->beginWithClear(0, 0, 0, 0);
    if (MainLayer* screen = MainLayer::getInstance()) renderTexture->visitNode(screen);
    if (UiLayer* overlay = UiLayer::getInstance()) renderTexture->visitNode(overlay);
    renderTexture->end();
    for (engine::Node* lid : lids) lid->setVisible(true);
    return renderTexture.get();
}

void PrintScreenManager::savePrintScreen() {
    mode = MODE_GALLERY;
    beginSavePrintScreen();
}

void PrintScreenManager::sendEmailPrintScreen() {
    mode = MODE_EMAIL;
    beginSavePrintScreen();
}

bool PrintScreenManager::writeCapture() {
    const std::string path = SDKManager::getInstance()->getSDPictures();
    if (path.empty()) {
        engine::diagnostic("screenshot: the platform names no file to write");
        return false;
    }
    // The render texture would take a relative path in the game's own folder.
    if (path.front() != '/') {
        engine::diagnostic("screenshot: \"%s\" is not an absolute path", path.c_str());
        return false;
    }
    if (!renderTexture || !renderTexture->saveToFile(path, true)) {
        engine::diagnostic("screenshot: \"%s\" cannot be written", path.c_str());
        return false;
    }
    return true;
}

void PrintScreenManager::beginSavePrintScreen() {
    if (!saved) {
        // Nothing was written: the child may tap again.
        if (!writeCapture()) return;
        // Set at once, so a second tap within the wait does not write the file again.
        saved = true;
    }
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return;
    // The mode of this request, not of one made during the wait.
    const int requested = mode;
    running->runAction(engine::Sequence::create({
        engine::Delay::create(CALL_AFTER),
        engine::CallBack::create([requested] {
            PrintScreenManager* manager = PrintScreenManager::getInstance();
            manager->mode = requested;
            manager->savePrintScreening();
        }),
    }));
}

void PrintScreenManager::savePrintScreening() {
    if (mode == MODE_GALLERY)
        SDKManager::getInstance()->savePrintScreen();
    else if (mode == MODE_EMAIL)
        SDKManager::getInstance()->sendEmailPrintScreen();
}
