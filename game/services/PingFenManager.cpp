/*
 * Counts calls in a process-wide singleton and, on a full count, puts a PingFenView on the UI
 * layer unless the store says the offer was accepted.
 */
#include "game/services/PingFenManager.h"

#include "game/stage/UiLayer.h"
#include "game/services/PingFenView.h"

#include "engine/base/SingletonLife.h"
#include "engine/store/UserDefault.h"

namespace partysalon {

namespace {
PingFenManager* instance = nullptr;
} // namespace

PingFenManager* PingFenManager::getInstance() {
    if (!instance) {
        engine::singletonMade("PingFenManager");
        instance = new PingFenManager();
    }
    return instance;
}

void PingFenManager::destroyInstance() {
    delete instance;
    instance = nullptr;
}

bool PingFenManager::check_add_pingfen() {
    const int entries = getChuXianLevel();
    setChuXianLevel(entries + 1);
    // The count excludes this call: 0 and 1 return false, 2 is the third entry and restarts the
    // cycle.
    if (entries < 2) return false;
    setChuXianLevel(0);
    if (engine::UserDefault::getInstance()->getBoolForKey(HAS_PINGFEN_KEY, false)) return false;
    UiLayer::getInstance()->addSUINode(PingFenView::create(), ADD_UI_TYPE::ADD_UI_POP);
    return true;
}

} // namespace partysalon
