/*
 * Keeps one language value and the text list loaded for it. setCurrentLanguage resolves the value
 * and then calls readLanguage, which replaces the whole list; getInfo searches that list on every
 * call. The file name is built from the language's number through LANGUAGE_NAMES, so enum and
 * table must stay in step.
 */
#include "game/services/LanguageManager.h"

#include "game/services/SDKManager.h"

#include "engine/base/SingletonLife.h"
#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
#include "engine/resources/FileUtils.h"

namespace partysalon {

namespace {

// File-name parts in the order of the language values, from LANGUAGE_TYPE::LANGUAGE_CHINESE on.
const char* const LANGUAGE_NAMES[] = {
    "zhongwen", "yingyu", "alaboyu", "putaoyayu", "xibanyayu", "yuenanyu", "yinniyu",
    "eyu",      "fayu",   "hanyu",   "riyu",      "taiyu",     "deyu",
};
// With values 1 to 13 this demands 13 names. It checks the count, not the order.
static_assert(sizeof(LANGUAGE_NAMES) / sizeof(LANGUAGE_NAMES[0]) ==
                  int(LanguageManager::LAST_LANGUAGE) - int(LanguageManager::FIRST_LANGUAGE) + 1,
              "one file name per language");

const char* const CHINESE_CODE_PREFIX = "zh";
constexpr size_t LANGUAGE_CODE_PREFIX_LENGTH = 2;

} // namespace

namespace {
LanguageManager* instance = nullptr;
} // namespace

// The constructor runs before `instance` is assigned, so nothing it calls may come back here, or a
// second manager would be started.
LanguageManager* LanguageManager::getInstance() {
    if (!instance) {
        engine::singletonMade("LanguageManager");
        instance = new LanguageManager();
    }
    return instance;
}

void LanguageManager::destroyInstance() {
    delete instance;
    // Nulled so that a later getInstance makes a new manager instead of returning a deleted one.
    instance = nullptr;
}

LanguageManager::LanguageManager() { setCurrentLanguage(LANGUAGE_TYPE::LANGUAGE_FROM_DEVICE); }

LANGUAGE_TYPE LanguageManager::getDeviceLanguage(const std::string& code) {
    // "" and "z" are too short to hold the prefix and count as English; "zh-Hans" passes on and
    // matches. The comparison is case-sensitive.
    if (code.size() < LANGUAGE_CODE_PREFIX_LENGTH) return LANGUAGE_TYPE::LANGUAGE_ENGLISH;
    return code.compare(0, LANGUAGE_CODE_PREFIX_LENGTH, CHINESE_CODE_PREFIX) == 0 ? LANGUAGE_TYPE::LANGUAGE_CHINESE
                                                                                  : LANGUAGE_TYPE::LANGUAGE_ENGLISH;
}

std::string LanguageManager::getLanguageName(LANGUAGE_TYPE language) {
    // Layout tags are cast to this type unchecked, so the range test guards the array. Value 6
    // reads index 5, "yuenanyu".
    if (language < FIRST_LANGUAGE || language > LAST_LANGUAGE) return "";
    return LANGUAGE_NAMES[int(language) - int(FIRST_LANGUAGE)];
}

std::string LanguageManager::getLanguageFile(LANGUAGE_TYPE language) {
    return "language/language_" + getLanguageName(language) + ".xml";
}

void LanguageManager::setCurrentLanguage(LANGUAGE_TYPE language) {
    _currentLanguage = language == LANGUAGE_TYPE::LANGUAGE_FROM_DEVICE
        ? getDeviceLanguage(SDKManager::getInstance()->getLanguage())
        : language;
    readLanguage();
}

void LanguageManager::readLanguage() {
    const std::string file = getLanguageFile(_currentLanguage);
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(file);
    // The old texts go even when the new file is not found; getInfo then answers "" for every id.
    _texts = path.empty() ? engine::ValueVector() : engine::PropertyList::valueVectorFromFile(path);
    if (_texts.empty()) engine::diagnostic("LanguageManager: no texts in \"%s\"", file.c_str());
}

// A linear search in file order: of two complete entries with the same id, the first wins.
std::string LanguageManager::getInfo(const std::string& id) const {
    for (const engine::Value& element : _texts) {
        // An entry without both fields cannot answer; the ones after it still may.
        const engine::ValueMap& entry = element.asMap();
        const auto key = entry.find("id");
        const auto info = entry.find("info");
        if (key == entry.end() || info == entry.end()) continue;
        if (key->second.asString() == id) return info->second.asString();
    }
    // The child sees an empty label; the content check wants to hear of it.
    engine::diagnostic("LanguageManager: no text \"%s\" in language %d", id.c_str(), int(_currentLanguage));
    return "";
}

} // namespace partysalon
