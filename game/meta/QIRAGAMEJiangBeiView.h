// The achievements screen: for each party tier its badge (items unlocked out of 15) and its
// trophy (games finished out of 3), with progress bars; the close button gives the overlay its
// touches back.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class QIRAGAMEJiangBeiView : public BaseView {
public:
    static QIRAGAMEJiangBeiView* create();
    QIRAGAMEJiangBeiView();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    void showTier(engine::Node* tierNode, int tier);
    void close();

    bool _closeAllowed = false;
    int _itemsNeeded = 0;
    int _winsNeeded = 0;
};

} // namespace partysalon
