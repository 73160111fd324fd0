// The first screen: the maker's logo, shown half a second before the home screen is asked for.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class LogoView : public BaseView {
public:
    static LogoView* create();

    void onRun() override;
};

} // namespace partysalon
