// The notice that a party needs more stars than the child has; a touch anywhere closes it once
// it has been up for a moment.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class QIRAGAMEBriefMethodView : public BaseView {
public:
    static QIRAGAMEBriefMethodView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

private:
    bool _closeAllowed = false;
};

} // namespace partysalon
