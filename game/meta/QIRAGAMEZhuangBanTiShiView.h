// The dress-code hint of the salon levels: what the party of this visit wants the girl to wear.
// A touch anywhere closes it once it has been up for a moment.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class QIRAGAMEZhuangBanTiShiView : public BaseView {
public:
    static QIRAGAMEZhuangBanTiShiView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

private:
    bool _closeAllowed = false;
};

} // namespace partysalon
