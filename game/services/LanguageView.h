// The language picker: a popup with one button per language and a close button. A choice
// becomes the current language at once and the home screen is rebuilt in it behind the curtain.
#pragma once

#include "game/framework/SUIView.h"
#include "game/services/LanguageManager.h"

namespace partysalon {

class LanguageView : public SUIView {
public:
    static LanguageView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    engine::Node* languageNodeAt(const engine::Vec2& point);
    void choose(LANGUAGE_TYPE language);

    // Cleared by a choice: the picker stays on screen under the curtain until the overlay layer
    // is emptied, and a second choice there would start a second screen change.
    bool _touchEnabled = true;
};

} // namespace partysalon
