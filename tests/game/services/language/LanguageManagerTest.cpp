// The current language and its texts: the choice from the device's language code, the file each
// language reads, and the lookup of a text by id.
#include "LanguageTestBed.h"

#include "engine/base/Log.h"

#include <filesystem>

using languagetest::languageNames;
using languagetest::LanguageTest;
using languagetest::text;
using languagetest::textFile;

namespace {

// Checks the language manager by switching languages and reading texts back from small files in a
// content folder the tests can write to. The text with the id "name" differs from file to file, so
// reading it tells which file is loaded. The device's answer is set on the platform bed, and
// LANGUAGE_FROM_DEVICE makes the manager ask for it again. Broken and odd files are written before
// the switch that loads them.
struct DeviceCase {
    const char* code;
    engine::CallStatus answer;
    LANGUAGE_TYPE expected;
};

// The rows cover bare codes, codes with a region after a hyphen or an underscore, and codes too
// short to match. The last row pairs zh with a failed call: the text must be ignored when the
// status is not Ok, so English is expected.
const DeviceCase DEVICE_CASES[] = {
    {"zh", engine::CallStatus::Ok, LANGUAGE_TYPE::LANGUAGE_CHINESE},
    {"zh-CN", engine::CallStatus::Ok, LANGUAGE_TYPE::LANGUAGE_CHINESE},
    {"zh-Hant-TW", engine::CallStatus::Ok, LANGUAGE_TYPE::LANGUAGE_CHINESE},
    {"zh_TW", engine::CallStatus::Ok, LANGUAGE_TYPE::LANGUAGE_CHINESE},
    {"en", engine::CallStatus::Ok, LANGUAGE_TYPE::LANGUAGE_ENGLISH},
    {"en-GB", engine::CallStatus::Ok, LANGUAGE_TYPE::LANGUAGE_ENGLISH},
    // Every other language is reached through the picker only.
    {"ja-JP", engine::CallStatus::Ok, LANGUAGE_TYPE::LANGUAGE_ENGLISH},
    {"ko", engine::CallStatus::Ok, LANGUAGE_TYPE::LANGUAGE_ENGLISH},
    {"de-DE", engine::CallStatus::Ok, LANGUAGE_TYPE::LANGUAGE_ENGLISH},
    {"z", engine::CallStatus::Ok, LANGUAGE_TYPE::LANGUAGE_ENGLISH},
    {"", engine::CallStatus::Ok, LANGUAGE_TYPE::LANGUAGE_ENGLISH},
    {"zh", engine::CallStatus::NoSuchMethod, LANGUAGE_TYPE::LANGUAGE_ENGLISH},
};

} // namespace

// The device's language is set before the manager is first used.
TEST_F(LanguageTest, FirstUseChoosesTheLanguageFromTheDevice) {
    setDeviceLanguage("zh-CN");
    EXPECT_EQ(language()->getCurrentLanguage(), LANGUAGE_TYPE::LANGUAGE_CHINESE);
    EXPECT_EQ(language()->getInfo("name"), "zhongwen");
    const std::vector<engine::PlatformCall> asked = bed.platform().callsTo("getLanguage");
    // Two lookups have been made by now but only one question asked: the choice is kept after the
    // first use.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].classPath, "org/partysalon/platform/ADView");
    // In JNI notation this is a method that takes no arguments and returns a String.
    EXPECT_EQ(asked[0].signature, "()Ljava/lang/String;");
}

TEST_F(LanguageTest, DeviceCodeChoosesChineseOnlyForZhAndEnglishForEverythingElse) {
    for (const DeviceCase& row : DEVICE_CASES) {
        bed.platform().setResult("getLanguage", {row.answer, row.code});
        // Asks the device anew for each row; without it the manager would keep the language of the
        // row before.
        language()->setCurrentLanguage(LANGUAGE_TYPE::LANGUAGE_FROM_DEVICE);
        EXPECT_EQ(language()->getCurrentLanguage(), row.expected) << "device \"" << row.code << "\"";
        // Language values count from 1 and the list of names from 0: Spanish, which is 5, is found
        // at index 4.
        EXPECT_EQ(language()->getInfo("name"), languageNames()[int(row.expected) - 1])
            << "device \"" << row.code << "\"";
    }
}

TEST_F(LanguageTest, EveryLanguageReadsTheFileOfItsNameAndOtherValuesAFileWithoutOne) {
    // A value without a language name leaves the name part of the path empty, so this is the file
    // it ends up reading.
    content.write("language/language_.xml", textFile({text("name", "unnamed")}));
    for (int value = int(LANGUAGE_TYPE::LANGUAGE_CHINESE); value <= int(LANGUAGE_TYPE::LANGUAGE_GERMAN); ++value) {
        language()->setCurrentLanguage(LANGUAGE_TYPE(value));
        EXPECT_EQ(int(language()->getCurrentLanguage()), value);
        EXPECT_EQ(language()->getInfo("name"), languageNames()[value - 1]) << "language " << value;
    }
    // The path is spelled out once here, because the loop above compares only the texts found in
    // the files.
    EXPECT_EQ(LanguageManager::getLanguageFile(LANGUAGE_TYPE::LANGUAGE_KOREAN), "language/language_hanyu.xml");
    for (int value : {14, -1}) {
        language()->setCurrentLanguage(LANGUAGE_TYPE(value));
        EXPECT_EQ(language()->getInfo("name"), "unnamed") << "language " << value;
    }
}

TEST_F(LanguageTest, MissingOrMalformedFileLeavesTheLanguageWithoutTexts) {
    // Three kinds of damage: the German file is gone, the French one breaks off inside an entry,
    // and the Thai one is well formed but holds a dict where the list of entries should be.
    std::filesystem::remove(content.dir.file(LanguageManager::getLanguageFile(LANGUAGE_TYPE::LANGUAGE_GERMAN)));
    content.write(LanguageManager::getLanguageFile(LANGUAGE_TYPE::LANGUAGE_FRENCH),
                  "<plist><array><dict><key>id</key>");
    content.write(LanguageManager::getLanguageFile(LANGUAGE_TYPE::LANGUAGE_THAI),
                  "<plist version=\"1.0\"><dict><key>name</key><string>taiyu</string></dict></plist>");
    for (LANGUAGE_TYPE broken :
         {LANGUAGE_TYPE::LANGUAGE_GERMAN, LANGUAGE_TYPE::LANGUAGE_FRENCH, LANGUAGE_TYPE::LANGUAGE_THAI}) {
        // English is loaded before each broken file, so a text left over from it would show up as
        // "yingyu" below.
        language()->setCurrentLanguage(LANGUAGE_TYPE::LANGUAGE_ENGLISH);
        ASSERT_EQ(language()->getInfo("name"), "yingyu");
        language()->setCurrentLanguage(broken);
        // The switch itself still takes place; only the texts are missing.
        EXPECT_EQ(language()->getCurrentLanguage(), broken);
        EXPECT_EQ(language()->getInfo("name"), "") << "the texts of the language before stay behind";
    }
}

TEST_F(LanguageTest, LookupTakesTheFirstEntryOfTheIdReadsNumbersAsTextAndSkipsEntriesItCannotRead) {
    // The first three entries cannot be used: one is no dict, one has an id but no info, one has
    // info but no id. Next come two entries with the same id, then a number as the id and a number
    // as the info.
    content.write(
        LanguageManager::getLanguageFile(LANGUAGE_TYPE::LANGUAGE_SPANISH),
        textFile({"<string>not an entry</string>", "<dict><key>id</key><string>a</string></dict>",
                  "<dict><key>info</key><string>no id</string></dict>", text("a", "primero"), text("a", "segundo"),
                  "<dict><key>id</key><integer>12</integer><key>info</key><string>doce</string></dict>",
                  "<dict><key>id</key><string>n</string><key>info</key><integer>7</integer></dict>",
                  text("6_1", "¡Otra vez!")}));
    language()->setCurrentLanguage(LANGUAGE_TYPE::LANGUAGE_SPANISH);
    // Three entries carry this id. The earliest has no info and is passed over, so the first
    // complete one wins over "segundo".
    EXPECT_EQ(language()->getInfo("a"), "primero");
    // The file holds the id as an integer, and it is still found by its text form.
    EXPECT_EQ(language()->getInfo("12"), "doce");
    EXPECT_EQ(language()->getInfo("n"), "7");
    EXPECT_EQ(language()->getInfo("6_1"), "¡Otra vez!");
    EXPECT_EQ(language()->getInfo(""), "");

    // Missing texts stay off the screen but are told to whoever collects diagnostics.
    std::vector<std::string> lines;
    engine::setDiagnosticsEnabled(true);
    // The sink refers to the local list, so it is taken off again before the test ends and the
    // list goes away.
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(language()->getInfo("0_6_4"), "");
    engine::setLogSink(nullptr);
    engine::setDiagnosticsEnabled(false);
    // Exactly one line is expected for one missing text. It names the id and the language by its
    // number, 5 for Spanish.
    EXPECT_EQ(lines, std::vector<std::string>{"LanguageManager: no text \"0_6_4\" in language 5"});
}
