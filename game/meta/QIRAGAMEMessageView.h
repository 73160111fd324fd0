// The invitation the phone brings: the inviting friend and her words for the party of this
// visit. Closing it declines (the phone may ring with the next party); entering pays the
// invitation's stars and starts the salon visit that leads to that party.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class QIRAGAMEMessageView : public BaseView {
public:
    static QIRAGAMEMessageView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The party shown (1-4).
    virtual int getParty() const { return _party; }

private:
    void decline();
    void accept(engine::Node* button, const engine::Vec2& touchLocation);

    int _party = 0;
    bool _touchAccepted = false;
};

} // namespace partysalon
