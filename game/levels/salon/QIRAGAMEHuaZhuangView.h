// The makeup level: the girl's face fills the screen, a paged tray of makeup tools scrolls in
// from below and each tool opens its list of colours or styles on the right. Brushes paint
// into the face; lenses and hair are chosen from their lists. The face is saved as the girl's
// look when the screen is left.
#pragma once

#include "game/levels/SaveFaceView.h"

#include <string>

namespace partysalon {

class QIRAGAMEHuaZhuangListView;
class QIRAGAMEHuaZhuangToolView;

class QIRAGAMEHuaZhuangView : public SaveFaceView {
public:
    static constexpr float TRAY_DELAY = 1.2f;

    static QIRAGAMEHuaZhuangView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    using BaseView::callback;
    // "game_listview_btn_ok".
    void callback(const std::string& message) override;

    void addList(int list);
    // A paint canvas of the face by name ("yanying", "jiemao", "meimao", "saihong",
    // "kouhong"), or null.
    engine::Node* getCanvas(const std::string& name);

    QIRAGAMEHuaZhuangToolView* getTray() const { return _tray; }
    QIRAGAMEHuaZhuangListView* getList() const { return _list; }

private:
    void resetMakeup();

    QIRAGAMEHuaZhuangToolView* _tray = nullptr;
    QIRAGAMEHuaZhuangListView* _list = nullptr;
};

} // namespace partysalon
