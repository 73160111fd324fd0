#include "game/services/KQRateUsManager.h"

#include "game/services/KQADManager.h"

void KQRateUsManager::onClickRateUsHttp() { KQADManager::getInstance()->sendReport(PATH, "http_ClickRateUs"); }
