// One item of the dress-up list: a tap puts it on the girl with its sparkle, stores and saves
// the choice, pays the bonus each time the secret item is chosen and marks the category used.
#pragma once

#include "game/toolkit/ListIconView.h"

namespace partysalon {

class QIRAGAMEZhuangBanListIconView : public ListIconView {
public:
    static QIRAGAMEZhuangBanListIconView* create();

    using ListIconView::onClick;
    void onClick() override;
};

} // namespace partysalon
