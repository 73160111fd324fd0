// One colour or style of the makeup list. Hair and lenses go on the girl at once and may pay
// the bonus; a colour makes its brush jump as a hint to paint with it, and a lipstick colour
// also tints the lipstick in the tray.
#pragma once

#include "game/toolkit/ListIconView.h"

namespace partysalon {

class QIRAGAMEHuaZhuangListIconView : public ListIconView {
public:
    static QIRAGAMEHuaZhuangListIconView* create();

    using ListIconView::onClick;
    void onClick() override;
};

} // namespace partysalon
