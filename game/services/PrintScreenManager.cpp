#include "game/services/PrintScreenManager.h"

#include "game/stage/MainLayer.h"
#include "game/stage/UiLayer.h"
#include "game/services/PrintScreenView.h"
#include "game/services/SDKManager.h"

#include "engine/base/SingletonLife.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/resources/Image.h"
#include "engine/resources/ImageDecoder.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace partysalon {

namespace {

PrintScreenManager* instance = nullptr;
// Which launch a write in flight belongs to: its answer is for no later instance.
int launch = 0;

// The lids drawn over a girl's eyes for the tenth of a second of a blink.
const char* const CLOSED_EYES = "biyan";

void collectBlinking(engine::Node* node, std::vector<engine::Node*>& lids) {
    if (!node || !node->isVisible()) return;
    if (node->getName() == CLOSED_EYES) lids.push_back(node);
    for (engine::Node* child : node->getChildren()) collectBlinking(child, lids);
}

} // namespace

PrintScreenManager* PrintScreenManager::getInstance() {
    if (!instance) {
        engine::singletonMade("PrintScreenManager");
        instance = new PrintScreenManager();
    }
    return instance;
}

void PrintScreenManager::destroyInstance() {
    ++launch;
    delete instance;
    instance = nullptr;
}

bool PrintScreenManager::makeCapture() {
    if (renderTexture) return true;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    renderTexture = engine::RenderTexture::create(int(win.width), int(win.height),
                                                  engine::RenderTexture::DepthStencil::DEPTH24_STENCIL8);
    blank = true;
    return bool(renderTexture);
}

void PrintScreenManager::prepareCapture() {
    if (!makeCapture()) return;
    std::vector<std::string> pictures = engine::LayoutReader::picturesOf({PrintScreenView::LAYOUT});
    pictures.emplace_back(PrintScreenView::BACKDROP_PICTURE);
    engine::TextureCache::getInstance()->prefetch(pictures);
}

void PrintScreenManager::dropPreparedCapture() {
    if (instance && instance->blank) instance->renderTexture = nullptr;
}

engine::RenderTexture* PrintScreenManager::printScreen() {
    saved = false;
    if (!makeCapture()) return nullptr;
    // The girl goes on blinking on the screen; every picture the child keeps has her eyes open.
    std::vector<engine::Node*> lids;
    collectBlinking(MainLayer::getInstance(), lids);
    for (engine::Node* lid : lids) lid->setVisible(false);
    // Clearing allocates a whole window's picture twice over, which a blank one can do without.
    if (blank)
        renderTexture->begin();
    else
        renderTexture->beginWithClear(0, 0, 0, 0);
    blank = false;
    if (MainLayer* screen = MainLayer::getInstance()) renderTexture->visitNode(screen);
    if (UiLayer* overlay = UiLayer::getInstance()) renderTexture->visitNode(overlay);
    renderTexture->end();
    for (engine::Node* lid : lids) lid->setVisible(true);
    return renderTexture.get();
}

void PrintScreenManager::savePrintScreen() {
    mode = Mode::MODE_GALLERY;
    beginSavePrintScreen();
}

void PrintScreenManager::sendEmailPrintScreen() {
    mode = Mode::MODE_EMAIL;
    beginSavePrintScreen();
}

bool PrintScreenManager::writeCapture() {
    for (int name = 0; name < NAMES_TRIED; ++name) {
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
        const Claim claim = claimFile(path);
        if (claim == Claim::TAKEN) {
            engine::diagnostic("screenshot: \"%s\" is another picture; asking for another name", path.c_str());
            continue;
        }
        if (claim == Claim::CLAIMED && renderTexture) {
            startWriting(path);
            return true;
        }
        if (claim == Claim::CLAIMED) std::remove(path.c_str());
        engine::diagnostic("screenshot: \"%s\" cannot be written", path.c_str());
        return false;
    }
    engine::diagnostic("screenshot: every name the platform gave is another picture's");
    return false;
}

void PrintScreenManager::startWriting(const std::string& path) {
    writing = true;
    const int launched = launch;
    engine::ImageDecoder::getInstance()->save(renderTexture->getTexture()->getImage(), path, true,
                                              engine::Image::PngCompression::FAST, [path, launched](bool written) {
                                                  if (!written) {
                                                      // The empty file claimed for the picture is not left behind.
                                                      std::remove(path.c_str());
                                                      engine::diagnostic("screenshot: \"%s\" cannot be written",
                                                                         path.c_str());
                                                  }
                                                  if (launched != launch || !instance) return;
                                                  instance->writing = false;
                                                  // Nothing was written: the child may tap again, from the same capture.
                                                  if (!written) instance->saved = false;
                                                  // Written, the window-sized capture is no longer needed here; the
                                                  // preview keeps its own picture of it while it is open.
                                                  if (written) instance->renderTexture = nullptr;
                                              });
}

// Created empty and exclusively, so no other writer can take the name; the picture then
// replaces only this empty file, whole, through the engine's atomic write.
PrintScreenManager::Claim PrintScreenManager::claimFile(const std::string& path) {
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wx");
    if (!file) return errno == EEXIST ? Claim::TAKEN : Claim::UNWRITABLE;
    std::fclose(file);
    return Claim::CLAIMED;
}

void PrintScreenManager::beginSavePrintScreen() {
    if (!saved) {
        // No file could be claimed: the child may tap again.
        if (!writeCapture()) return;
        // Set at once, so a second tap within the wait does not write the file again.
        saved = true;
    }
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return;
    // The mode of this request, not of one made during the wait.
    const Mode requested = mode;
    running->runAction(engine::Sequence::create({
        engine::Delay::create(CALL_AFTER),
        engine::CallBack::create([requested] {
            PrintScreenManager* manager = PrintScreenManager::getInstance();
            // The platform is handed a whole picture or nothing.
            if (manager->writing) engine::ImageDecoder::getInstance()->finishAll();
            if (!manager->saved) return;
            manager->mode = requested;
            manager->savePrintScreening();
        }),
    }));
}

void PrintScreenManager::savePrintScreening() {
    if (mode == Mode::MODE_GALLERY)
        SDKManager::getInstance()->savePrintScreen();
    else if (mode == Mode::MODE_EMAIL)
        SDKManager::getInstance()->sendEmailPrintScreen();
}

} // namespace partysalon
