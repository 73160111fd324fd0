// The celebration of one achievement just earned: its badge or trophy under a turning light,
// with ribbons and fireworks. A touch sends it flying into the overlay's trophy icon, after which
// it tells the overlay ("jiangbei_end") so the next queued achievement can follow.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class QIRAGAMEHuoDeJiangBeiView : public BaseView {
public:
    static QIRAGAMEHuoDeJiangBeiView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Shows the picture of `kind` (1 badge, 2 trophy) for tier `rank` (1-4).
    void setIndex(int kind, int rank);

private:
    void celebrate();
    void flyAway();

    bool _touchAccepted = false;
    bool _leaving = false;
};

} // namespace partysalon
