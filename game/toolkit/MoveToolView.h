// A tool tray spread over pages 680 design units apart: swipes and arrows turn the pages, dots
// show the current one, a toggle folds the tray down. While a tool is only touched the page
// follows the finger; once the tool is pulled out into a drag, the page snaps back.
#pragma once

#include "game/toolkit/ToolView.h"

namespace partysalon {

class MoveToolView : public ToolView {
public:
    static constexpr float PAGE_WIDTH = 680;
    static constexpr float PAGE_SECONDS = 0.2f;
    // The opening scroll takes this long per page.
    static constexpr float SCROLL_IN_SECONDS_PER_PAGE = 0.4f;
    static constexpr float FOLD_SECONDS = 1.0f;
    static constexpr float FOLD_DEPTH = 300;
    static constexpr const char* DOTS_NAME = "_pageNode";

    static MoveToolView* create();

    void onEnter() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Puts the pages at the current page (gliding there when asked; `glide` without `animate`
    // is the opening scroll from the last page) and redraws the dots.
    virtual void initPage(bool animate, bool glide);
    // The current page has changed; subclasses react here.
    virtual void decodePage();
    virtual int getMaxPage();
    virtual void setMaxPage(int pages);
    virtual int getCurrentPage();
    virtual void setCurrentPage(int page);
    virtual int getLastPage();
    virtual void setLastPage(int page);

    // Folds the tray down (false) or unfolds it; a call for the present state does nothing
    // unless forced.
    void setToolEnable(bool show, bool force);

    bool getPagingEnabled() const { return _pagingOn; }
    bool getTrayShown() const { return _trayShown; }

protected:
    // A tray that keeps one fixed page switches paging off after its first initPage.
    void setPagingEnabled(bool on) { _pagingOn = on; }

private:
    void turnPage(int step);
    void drawDots();
    void holdPages();

    engine::Node* _pageDots = nullptr;
    bool _pagingOn = true;
    bool _trayShown = true;
    bool _upHeld = false;
    int _maxPage = 0;
    int _currentPage = 1;
    int _lastPage = 1;
    // How far from its page the tray stood when the finger stopped its glide.
    float _heldOffset = 0;
};

} // namespace partysalon
