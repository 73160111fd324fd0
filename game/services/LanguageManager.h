// The game's current language and its text table: every text the child sees is looked up here by
// a short id. The language starts from the device at every launch; the picker can change it for
// the rest of the process, and the screen manager consumes the changed flag on the next switch.
#pragma once

#include "engine/data/Value.h"

#include <string>

namespace partysalon {

// The values are fixed: layouts tag their per-language nodes with them. Any tag may arrive here,
// so the type holds every int.
enum class LANGUAGE_TYPE : int {
    // Not a language: asks setCurrentLanguage to choose from the device.
    LANGUAGE_FROM_DEVICE = 0,
    LANGUAGE_CHINESE = 1,
    LANGUAGE_ENGLISH = 2,
    LANGUAGE_ARABIC = 3,
    LANGUAGE_PORTUGUESE = 4,
    LANGUAGE_SPANISH = 5,
    LANGUAGE_VIETNAMESE = 6,
    LANGUAGE_INDONESIAN = 7,
    LANGUAGE_RUSSIAN = 8,
    LANGUAGE_FRENCH = 9,
    LANGUAGE_KOREAN = 10,
    LANGUAGE_JAPANESE = 11,
    LANGUAGE_THAI = 12,
    LANGUAGE_GERMAN = 13,
};

class LanguageManager {
public:
    static constexpr LANGUAGE_TYPE FIRST_LANGUAGE = LANGUAGE_TYPE::LANGUAGE_CHINESE;
    static constexpr LANGUAGE_TYPE LAST_LANGUAGE = LANGUAGE_TYPE::LANGUAGE_GERMAN;

    // Made on first use, already in the device's language.
    static LanguageManager* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone.
    static void destroyInstance();

    virtual bool getIsXiuGai() const { return IsXiuGai; }
    virtual void setIsXiuGai(bool value) { IsXiuGai = value; }

    // LANGUAGE_TYPE::LANGUAGE_FROM_DEVICE chooses from the device; any other value becomes current and its
    // texts are loaded.
    void setCurrentLanguage(LANGUAGE_TYPE language);
    LANGUAGE_TYPE getCurrentLanguage() const { return _currentLanguage; }
    void readLanguage();
    // The text of `id` in the current language, "" when there is none.
    std::string getInfo(const std::string& id) const;

    // Chinese for a code that starts with "zh", English for every other code.
    static LANGUAGE_TYPE getDeviceLanguage(const std::string& code);
    // The language's part of its file name, "" for a value that is no language.
    static std::string getLanguageName(LANGUAGE_TYPE language);
    // "language/language_" + name + ".xml", a resource name.
    static std::string getLanguageFile(LANGUAGE_TYPE language);

protected:
    LanguageManager();
    virtual ~LanguageManager() = default;

private:
    LANGUAGE_TYPE _currentLanguage = LANGUAGE_TYPE::LANGUAGE_CHINESE;
    engine::ValueVector _texts;
    bool IsXiuGai = false;
};

} // namespace partysalon
