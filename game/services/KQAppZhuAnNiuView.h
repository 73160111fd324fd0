// The button bar's more-apps button: the home corner's button and its chasing lights without the
// grid. The bar moves it along with its fan; a tap opens the full list. Its picture follows the
// catalogue's locale, and is set again after a language change.
#pragma once

#include "game/services/KQAppHomeView.h"

namespace partysalon {

class KQAppZhuAnNiuView : public KQAppHomeView {
public:
    static KQAppZhuAnNiuView* create();

    // Touches are the home corner's: without a grid, only the button answers.
    void onRun() override;

    void changeLanguage();
};

} // namespace partysalon
