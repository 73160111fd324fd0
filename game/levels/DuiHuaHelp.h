// The typewriter of the speech bubbles: types the string a text node holds one character at a
// time, never cutting a UTF-8 character, and puts a pulsing skip button at the bubble's corner.
// One line at a time for the whole game; the ticks run on the running scene.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace partysalon {

class DuiHuaHelp : public engine::Node {
public:
    // The screen manager stops this tag on every screen change.
    static constexpr int TYPING_ACTION_TAG = 1234;
    static constexpr float TICK_SECONDS = 1.0f / 15;
    static constexpr const char* SKIP_NAME = "skip_sprite";
    static constexpr const char* SKIP_PICTURE = "skip.png";
    static constexpr const char* LINE_TYPED_MESSAGE = "game_duihua_over";
    // Text and skip button opacities: usable (or typed) at 255, busy or spent at 254.
    static constexpr int READY_OPACITY = 255;
    static constexpr int BUSY_OPACITY = 254;

    static DuiHuaHelp* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone.
    static void destroyInstance();

    void onRun(engine::Node* textNode, bool showSkip);
    std::vector<std::string> parseUTF8(const std::string& s);
    std::string subUTF8(const std::string& s, int start, int end) const;
    void updateStr();

    int getShownCount() const { return _shownCount; }
    int getCharCount() const { return _charCount; }
    const std::string& getFullText() const { return _fullText; }
    engine::Node* getTextNode() const { return _textNode.get(); }

private:
    DuiHuaHelp() = default;

    void addSkipButton(engine::Node* textNode, bool visible);

    int _shownCount = 0;
    int _charCount = 0;
    std::vector<std::string> _chars;
    std::string _fullText;
    engine::RefPtr<engine::Node> _textNode;
};

} // namespace partysalon
