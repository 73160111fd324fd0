// The dress-up level's tray: one fixed page of category buttons, only ever tapped. A tap rocks
// the button, opens or closes its list and zooms on the girl; the tray steps aside while a
// list is open and keeps which categories were used, for the confirm button's reveal.
#pragma once

#include "game/toolkit/MoveToolView.h"

#include "engine/math/Vec2.h"

#include <functional>
#include <vector>

namespace partysalon {

class QIRAGAMEZhuangBanListView;

class QIRAGAMEZhuangBanToolView : public MoveToolView {
public:
    static constexpr float LIST_OPEN_SHIFT = 160;

    static QIRAGAMEZhuangBanToolView* create();

    // What the tray asks of the level that holds it, handed over as the level builds it: open
    // a category's list (zooming on the head or not), and the list whose confirm it reveals.
    struct Level {
        std::function<void(int list, bool zoomIn)> openCategory;
        std::function<QIRAGAMEZhuangBanListView*()> list;
    };
    void setLevel(Level level) { _level = std::move(level); }

    void onRun() override;
    void onToolClick(engine::Touch* touch) override;

    // Where the tray's layout stands while a list is open, and otherwise.
    engine::Vec2 getListOpenPosition() const { return _listOpenPosition; }
    engine::Vec2 getNormalPosition() const { return _normalPosition; }

    void setStepFlag(int index);
    const std::vector<bool>& getStepFlags() const { return _stepFlags; }
    // Once every category was used, the list's confirm button is revealed, once.
    void onDecodeEnd();
    bool getRevealShown() const { return _revealShown; }

private:
    Level _level;
    engine::Vec2 _listOpenPosition;
    engine::Vec2 _normalPosition;
    std::vector<bool> _stepFlags;
    bool _revealShown = false;
};

} // namespace partysalon
