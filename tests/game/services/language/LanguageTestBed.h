// A resource folder with a small text file for every language (each names its own language
// under the id "name"), the picker and bubble layouts and the click sound, and a game launched
// on it up to the home screen on a 1080 x 1920 screen.
#pragma once

#include "support/GameTestBed.h"
#include "support/TempDir.h"

#include "game/stage/EffectLayer.h"
#include "game/stage/MainLayer.h"
#include "game/app/ScreenManager.h"
#include "game/stage/UiLayer.h"
#include "game/services/LanguageManager.h"

#include "engine/resources/FileUtils.h"
#include "engine/scene/Node.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace partysalon;

namespace languagetest {

// The file-name part of every language, in the order of the language values.
inline const std::vector<std::string>& languageNames() {
    static const std::vector<std::string> names = {"zhongwen", "yingyu",  "alaboyu", "putaoyayu", "xibanyayu",
                                                   "yuenanyu", "yinniyu", "eyu",     "fayu",      "hanyu",
                                                   "riyu",     "taiyu",   "deyu"};
    return names;
}

// A property list whose root array holds `entries` (raw XML elements, usually <dict>s).
inline std::string textFile(const std::vector<std::string>& entries) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
    for (const std::string& entry : entries) xml += entry + "\n";
    return xml + "</array>\n</plist>\n";
}

inline std::string text(const std::string& id, const std::string& info) {
    return "<dict><key>id</key><string>" + id + "</string><key>info</key><string>" + info + "</string></dict>";
}

// A layout node of kind "node" with a size, so that it can be hit.
inline std::string button(const std::string& name, int tag, float x, float y) {
    return "{\"name\": \"" + name + "\", \"tag\": " + std::to_string(tag) + ", \"position\": [" + std::to_string(x) +
        ", " + std::to_string(y) + "], \"size\": [60, 40]}";
}

struct LanguageContent {
    testsupport::TempDir dir;

    LanguageContent() {
        for (size_t i = 0; i < languageNames().size(); ++i)
            write(LanguageManager::getLanguageFile(LANGUAGE_TYPE(i + 1)), textFile({text("name", languageNames()[i])}));

        // The picker: "close" at the top, the language buttons in a column below it.
        std::string picker = "{\"format\": 1, \"root\": {\"name\": \"language_root\", \"size\": [680, 1210], "
                             "\"children\": [" +
            button("close", -1, 500, 1100);
        for (int language = 1; language <= 13; ++language)
            picker += ", " + button("language", language, 100, 60.0f * float(language));
        write("language/language.csb", picker + "]}}");

        // The bubble: every language's bubble at its own place, so a tap can aim at a hidden one.
        std::string bubbles = "{\"format\": 1, \"root\": {\"name\": \"paopao_root\", \"children\": [{\"name\": "
                              "\"paopao\", \"children\": [";
        for (int language = 1; language <= 13; ++language)
            bubbles += std::string(language > 1 ? ", " : "") + button("bubble", language, 50, 60.0f * float(language));
        write("language/language_paopao.csb", bubbles + "]}]}}");

        write("sound/doudou.mp3", "ID3");
    }

    void write(const std::string& path, const std::string& content) const {
        std::filesystem::create_directories(std::filesystem::path(dir.file(path)).parent_path());
        engine::FileUtils::getInstance()->writeDataToFile(std::vector<uint8_t>(content.begin(), content.end()),
                                                          dir.file(path));
    }
};

// The centre of a node's box on the screen.
inline engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    return node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
}

// The child of `parent` with that name and tag.
inline engine::Node* childNamed(const engine::Node* parent, const std::string& name, int tag) {
    for (engine::Node* child : parent->getChildren())
        if (child->getName() == name && child->getTag() == tag) return child;
    return nullptr;
}

class LanguageTest : public ::testing::Test {
protected:
    // The device speaks English unless a test says otherwise before the manager is first used.
    LanguageTest() { setDeviceLanguage("en-US"); }

    LanguageContent content;
    testsupport::GameTestBed bed{{1080, 1920}, content.dir.path()};

    static LanguageManager* language() { return LanguageManager::getInstance(); }
    void setDeviceLanguage(const std::string& code) {
        bed.platform().setResult("getLanguage", {engine::CallStatus::Ok, code});
    }

    static engine::Node* curtain() { return EffectLayer::getInstance()->getChildByName("loading"); }
    std::vector<std::string> effectsPlayed() { return bed.effectsPlayed(); }
};

} // namespace languagetest
