// Screenshots the child keeps: a capture of the current screen and its overlay (not the button
// bar, the effects, the banner or the lids of a blink), written once per capture as a PNG to the
// file the platform names, and handed to the platform for the gallery or an e-mail a moment later.
#pragma once

#include "engine/base/Ref.h"

namespace engine {
class RenderTexture;
}

class PrintScreenManager {
public:
    enum Mode { MODE_GALLERY = 1, MODE_EMAIL = 2 };
    // From a request to the platform's call, so the file is surely written first.
    static constexpr float CALL_AFTER = 0.3f;

    static PrintScreenManager* getInstance();
    // Tests only, to play several launches in one process: the next getInstance() starts afresh,
    // as at launch. A device never needs it.
    static void destroyInstance();

    // A fresh capture; null when the window has no size.
    engine::RenderTexture* printScreen();
    void savePrintScreen();
    void sendEmailPrintScreen();
    void beginSavePrintScreen();
    void savePrintScreening();

    bool isSaved() const { return saved; }

private:
    PrintScreenManager() = default;
    // The platform's file path for this capture; false (with a diagnostic) when there is none
    // that can be written.
    bool writeCapture();

    engine::RefPtr<engine::RenderTexture> renderTexture;
    bool saved = false;
    int mode = MODE_GALLERY;
};
