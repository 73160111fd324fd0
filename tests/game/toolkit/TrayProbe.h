// Probe trays for the tray tests: a plain tray and a paged one that load a fixture layout as
// it stands and write down the taps, drag starts and page changes that reach the level's hooks.
// Tools whose names are listed in `draggable` turn into drags showing themselves.
#pragma once

#include "ToolkitTestBed.h"

#include "game/toolkit/MoveToolView.h"

#include <optional>
#include <set>

using namespace partysalon;

namespace toolkittest {

template <typename Tray>
class ProbeTray : public WithLayout<Tray> {
public:
    void onEnter() override {
        Tray::onEnter();
        if (dropType) this->setDropType(*dropType);
    }
    bool onToolDropBegan(engine::Touch* touch) override {
        const std::string name = this->getClickNode()->getName();
        dragsAsked.push_back(name);
        if (!draggable.count(name)) return false;
        this->setDropNode(this->getClickNode());
        this->onDropBegin(touch, "", false, 0, 1, false);
        dragging = true;
        return true;
    }
    void onToolDropMoved(engine::Touch* touch) override {
        if (dragging) this->onDropMove(touch);
    }
    void onToolDropEnded(engine::Touch* touch) override {
        if (!dragging) return;
        dragging = false;
        this->onDropEnd(touch);
    }
    void onToolClick(engine::Touch*) override {
        taps.push_back(this->getClickNode()->getName());
        if (jumpOnTap) this->onToolClickJump();
    }

    std::optional<TOOL_DROP_TYPE> dropType;
    std::set<std::string> draggable;
    bool jumpOnTap = false;
    std::vector<std::string> taps;
    std::vector<std::string> dragsAsked;
    bool dragging = false;
};

class PlainTray : public ProbeTray<ToolView> {
public:
    static PlainTray* create(const std::string& layout) { return engine::createAutoreleased<PlainTray>(layout); }
};

class PagedTray : public ProbeTray<MoveToolView> {
public:
    static PagedTray* create(const std::string& layout) { return engine::createAutoreleased<PagedTray>(layout); }
    void decodePage() override { decoded.push_back(getCurrentPage()); }
    std::vector<int> decoded;
};

} // namespace toolkittest
