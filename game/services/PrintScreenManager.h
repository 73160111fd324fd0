// Screenshots the child keeps: a capture of the current screen and its overlay (not the button
// bar, the effects, the banner or the lids of a blink), written once per capture as a PNG to a new
// file the platform names (never over another picture), and handed to the platform for the
// gallery or an e-mail a moment later.
#pragma once

#include "engine/base/Ref.h"

#include <string>

namespace engine {
class RenderTexture;
}

namespace partysalon {

class PrintScreenManager {
public:
    enum class Mode { MODE_GALLERY = 1, MODE_EMAIL = 2 };
    // From a request to the platform's call, so the file is surely written first.
    static constexpr float CALL_AFTER = 0.3f;
    // Names asked of the platform for one capture while each is another picture's.
    static constexpr int NAMES_TRIED = 4;

    static PrintScreenManager* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone.
    static void destroyInstance();

    // A fresh capture; null when the window has no size.
    engine::RenderTexture* printScreen();
    // Makes the window-sized picture and decodes the preview's pictures ahead of a shutter, so
    // the frame of the tap only draws and reads back; a camera gone unused gives the picture up.
    void prepareCapture();
    // Asks nothing of a manager not made yet or gone with its launch.
    static void dropPreparedCapture();
    void savePrintScreen();
    void sendEmailPrintScreen();
    void beginSavePrintScreen();
    void savePrintScreening();

    bool isSaved() const { return saved; }

private:
    PrintScreenManager() = default;
    // Claims a new file at the platform's path and starts writing the capture to it on a worker;
    // false (with a diagnostic) when there is none that can be claimed. A picture already there
    // is never replaced: the platform is asked again, as it then names the next free file, a few
    // times. A write that fails removes the claimed file and lets the child tap again.
    bool writeCapture();
    void startWriting(const std::string& path);
    enum class Claim { CLAIMED, TAKEN, UNWRITABLE };
    static Claim claimFile(const std::string& path);
    bool makeCapture();

    engine::RefPtr<engine::RenderTexture> renderTexture;
    // Made and not drawn into yet: transparent, so it needs no clearing.
    bool blank = false;
    bool saved = false;
    bool writing = false;
    Mode mode = Mode::MODE_GALLERY;
};

} // namespace partysalon
