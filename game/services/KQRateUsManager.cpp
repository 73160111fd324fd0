/*
 * Hands one fixed event to KQADManager's reporter and keeps no state.
 */
#include "game/services/KQRateUsManager.h"

#include "game/services/KQADManager.h"

namespace partysalon {

void KQRateUsManager::onClickRateUsHttp() { KQADManager::getInstance()->sendReport(PATH, "http_ClickRateUs"); }

} // namespace partysalon
