// The outfit check before a party: the girl in her saved look stands in the party's room, a
// friend walks in and speaks, a light sweeps up her while the bar fills for every worn piece of
// the party's theme, and at 60 points the party is open (a second friend speaks, the next
// button leads on); below, the failure popup offers the makeup level or the map.
#pragma once

#include "game/levels/SaveFaceView.h"

#include <string>

namespace engine {
class LoadingBar;
}

namespace partysalon {

class QIRAGAMECheckView : public SaveFaceView {
public:
    static constexpr const char* LAYOUT = "w_csb/w_check_dressup.csb";
    static constexpr const char* SCAN_MESSAGE = "saomiao";
    static constexpr const char* SUCCESS_MESSAGE = "check_success";
    static constexpr int PASS_MARK = 60;
    static constexpr int ARRIVAL_LINE = 1;
    static constexpr int SUCCESS_LINE = 2;
    // Scan times from the "saomiao" message: the first check, the gap between checks, the
    // wait from the last check to the verdict.
    static constexpr float FIRST_CHECK_AFTER = 0.5f;
    static constexpr float CHECK_GAP = 0.7f;
    static constexpr float VERDICT_AFTER_LAST_CHECK = 1.5f;

    enum class Verdict { VERDICT_PENDING = 0, VERDICT_PASSED = 1, VERDICT_FAILED = 2 };

    static QIRAGAMECheckView* create();
    void onRun() override;
    using BaseView::callback;
    void callback(const std::string& message) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void showDialog(int line);

    virtual int getsecond_friend() const { return second_friend; }
    virtual int getfirst_friend() const { return first_friend; }
    // The points the scan has given so far, which the bar shows.
    virtual int getpercent() const { return percent; }
    virtual int getverdict() const { return int(verdict); }

private:
    void buildRoom(int room);
    void lineClosed(int line);
    void pointAtSkipLater();
    void pointAtSkip();
    void startScan();
    void check(int row);
    void placeMark(engine::Node* mark);
    void giveVerdict();
    engine::Node* findFriend(int tag);
    engine::LoadingBar* bar();

    int second_friend = 1;
    int first_friend = 3;
    int percent = 0;
    Verdict verdict = Verdict::VERDICT_PENDING;
    bool _lineOpen = false;
};

} // namespace partysalon
