// The language files of the generated pack, read the way the game reads them: one property list
// per language, an array of entries with a text id and its text. Every language holds the same
// ids, and those are exactly the ids the game looks up.

#include "GameTextIds.h"

#include "engine/data/PropertyList.h"
#include "engine/resources/FileUtils.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Ids = std::set<std::string>;

// The file-name part of each language, in the order of the game's language values.
const char* const LANGUAGES[] = {"zhongwen", "yingyu", "alaboyu", "putaoyayu", "xibanyayu", "yuenanyu", "yinniyu",
                                 "eyu",      "fayu",   "hanyu",   "riyu",      "taiyu",     "deyu"};

std::string languageFile(const std::string& language) {
    return std::string(PS_CONTENT_DIR) + "language/language_" + language + ".xml";
}

// The ids of one file; every entry must be a dictionary with a string id, unique in the file,
// and a text that is not empty.
Ids readIds(const std::string& language) {
    Ids ids;
    const engine::ValueVector entries = engine::PropertyList::valueVectorFromFile(languageFile(language));
    EXPECT_FALSE(entries.empty()) << languageFile(language) << " is missing, malformed or empty";
    for (size_t i = 0; i < entries.size(); ++i) {
        const engine::ValueMap& entry = entries[i].asMap();
        const auto id = entry.find("id");
        const auto info = entry.find("info");
        if (!entries[i].isMap() || id == entry.end() || info == entry.end() || !id->second.isString() ||
            !info->second.isString()) {
            ADD_FAILURE() << language << ": entry " << i << " is not a dictionary with a string id and info";
            continue;
        }
        EXPECT_FALSE(info->second.asString().empty()) << language << ": " << id->second.asString();
        EXPECT_TRUE(ids.insert(id->second.asString()).second) << language << ": " << id->second.asString() << " twice";
    }
    return ids;
}

std::string listed(const Ids& ids) {
    std::string text;
    for (const std::string& id : ids) text += " " + id;
    return text;
}

TEST(LanguageTextsTest, EveryLanguageHoldsExactlyTheIdsTheGameReads) {
    const std::vector<std::string> read = contentcheck::gameTextIds();
    const Ids wanted(read.begin(), read.end());
    ASSERT_EQ(wanted.size(), read.size()) << "the list names an id twice";
    for (const char* language : LANGUAGES) {
        const Ids ids = readIds(language);
        Ids missing, extra;
        for (const std::string& id : wanted)
            if (!ids.count(id)) missing.insert(id);
        for (const std::string& id : ids)
            if (!wanted.count(id)) extra.insert(id);
        EXPECT_TRUE(missing.empty()) << language << " lacks" << listed(missing);
        EXPECT_TRUE(extra.empty()) << language << " holds ids the game never reads:" << listed(extra);
    }
}

TEST(LanguageTextsTest, TextsDifferBetweenLanguages) {
    // A file copied from another language and never translated shows the wrong language.
    const std::string probe = "6_3";
    std::set<std::string> seen;
    for (const char* language : LANGUAGES) {
        for (const engine::Value& entry : engine::PropertyList::valueVectorFromFile(languageFile(language))) {
            const engine::ValueMap& map = entry.asMap();
            const auto id = map.find("id");
            if (id == map.end() || id->second.asString() != probe) continue;
            EXPECT_TRUE(seen.insert(map.at("info").asString()).second) << language << " repeats another language";
        }
    }
    EXPECT_EQ(seen.size(), sizeof(LANGUAGES) / sizeof(LANGUAGES[0]));
}

} // namespace
