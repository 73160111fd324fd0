/*
 * Hands the report to KQADManager under a fixed path and name, keeping no state.
 */
#include "game/services/KQRateUsManager.h"

#include "game/services/KQADManager.h"

KQRateUsManager* KQRateUsManager::getInstance() {
    static KQRateUsManager instance;
    return &instance;
}

void KQRateUsManager::onClickRateUsHttp() { KQADManager::getInstance()->sendReport(PATH, "http_ClickRateUs"); }
