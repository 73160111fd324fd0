// The dress-up level: the girl in full figure with her saved look, wings flapping behind her,
// a tray of category buttons sliding in from the right and the list of the chosen category.
// The girl steps aside while a list is open and the view zooms on her head for hair and
// jewellery. The visit goes on through the button bar's next button.
#pragma once

#include "game/levels/SaveFaceView.h"

#include <string>

namespace partysalon {

class QIRAGAMEZhuangBanListView;
class QIRAGAMEZhuangBanToolView;

class QIRAGAMEZhuangBanView : public SaveFaceView {
public:
    static constexpr float GIRL_LIST_OPEN_X = 260;
    static constexpr float GIRL_NORMAL_X = 340;
    static constexpr float MOVE_SECONDS = 0.5f;
    static constexpr float ZOOM_SCALE = 1.5f;
    static constexpr float TRAY_DELAY = 1.2f;

    static QIRAGAMEZhuangBanView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    using BaseView::callback;
    // "add_list", "remove_list", "game_listview_btn_ok", "tool_ok".
    void callback(const std::string& message) override;

    void addList(int list);
    // The girl's container grows to 1.5 (true) or back to 1.0 in 0.5 s.
    void scaleBig(bool big);

    QIRAGAMEZhuangBanToolView* getTray() const { return _tray; }
    QIRAGAMEZhuangBanListView* getList() const { return _list; }

private:
    void flapWings();
    void moveGirlTo(float x);
    void moveTrayTo(bool listOpen);
    void hideList();

    QIRAGAMEZhuangBanToolView* _tray = nullptr;
    QIRAGAMEZhuangBanListView* _list = nullptr;
};

} // namespace partysalon
