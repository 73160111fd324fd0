/*
 * Keeps a function that supplies the button bar and calls it on each get(), falling back to a bar
 * that only logs.
 */
#include "game/stage/ButtonBar.h"

#include "engine/base/Log.h"

namespace partysalon {

namespace {

class NoBar final : public ButtonBar {
public:
    void setNextVisible(bool, bool) override { unwired(); }
    void setNextWhite() override { unwired(); }
    void setNextGrey() override { unwired(); }
    void holdForPaidVisit() override { unwired(); }
    void onDropStartAction() override { unwired(); }
    void onDropEndAction() override { unwired(); }
    void onSave(engine::Ref*) override { unwired(); }

private:
    static void unwired() { engine::diagnostic("ButtonBar: no bar installed"); }
};

// A function rather than a bar pointer, so the bar is looked up at the time of use and not at
// install time.
ButtonBar* (*installed)() = nullptr;

} // namespace

ButtonBar* ButtonBar::get() {
    static NoBar none;
    // Installing null brings the logging bar back.
    return installed ? installed() : &none;
}

void ButtonBar::install(ButtonBar* (*bar)()) { installed = bar; }

} // namespace partysalon
