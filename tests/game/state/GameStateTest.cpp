// The game state at launch: the value of every field on a fresh install, what a restart keeps
// and what it forgets, and a start from a store file that cannot be read or holds numbers no
// field can hold.
#include "support/FreshLaunch.h"

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/RenderTexture.h"
#include "engine/store/UserDefault.h"
#include "game/stage/SoundManager.h"
#include "game/meta/GameJieSuoManager.h"
#include "game/state/DataManager.h"
#include "support/GameTestBed.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <functional>
#include <string>
#include <vector>

using namespace partysalon;

namespace {

using namespace std::string_literals;
using testsupport::GameTest;
using testsupport::inFreshProcess;

// Asks for the instance on every call, so the getters in the tables below, which outlive a
// restart, reach the current object and not a pointer kept from an earlier launch.
DataManager* data() { return DataManager::getInstance(); }
engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

// One row per field, with bools and numbers alike read as int so that a single loop can compare
// them. The two expected values differ where the restore brings its own default: star_count reads
// 0 before it and 10 after it, LianYiQIRAGAME 0 and then 21.
struct Field {
    const char* name;
    std::function<int()> get;
    int beforeRestore; // the store's own default
    int atLaunch;      // after the restore from an empty store
};

// Every scalar field in the store's order; bools read as 0 and 1.
const std::vector<Field>& everyField() {
    // Built once and shared by the tests. The getters capture nothing, so the table stays usable
    // after the singletons it asks have been destroyed and made again.
    static const std::vector<Field> fields = {
        {"_message_index", [] { return data()->get_message_index(); }, 0, 0},
        {"star_count", [] { return data()->getstar_count(); }, 0, 10},
        {"last_message", [] { return data()->getlast_message(); }, 0, 0},
        {"message_type", [] { return data()->getmessage_type(); }, 0, 0},
        {"_gk2_win_count", [] { return data()->get_gk2_win_count(); }, 0, 0},
        {"_gk3_win_count", [] { return data()->get_gk3_win_count(); }, 0, 0},
        {"_gk4_win_count", [] { return data()->get_gk4_win_count(); }, 0, 0},
        {"_gk5_win_count", [] { return data()->get_gk5_win_count(); }, 0, 0},
        {"FirstHome", [] { return int(data()->getFirstHome()); }, 0, 0},
        {"_hudie_tishi", [] { return int(data()->get_hudie_tishi()); }, 0, 0},
        {"_haibian_tishi", [] { return int(data()->get_haibian_tishi()); }, 0, 0},
        {"_tangguo_tishi", [] { return int(data()->get_tangguo_tishi()); }, 0, 0},
        {"_shuiyi_tishi", [] { return int(data()->get_shuiyi_tishi()); }, 0, 0},
        {"TongKongQIRAGAME", [] { return data()->getTongKongQIRAGAME(); }, 1, 1},
        {"YanYingQIRAGAME", [] { return data()->getYanYingQIRAGAME(); }, 0, 0},
        {"JieMaoQIRAGAME", [] { return data()->getJieMaoQIRAGAME(); }, 0, 0},
        {"MeiBiQIRAGAME", [] { return data()->getMeiBiQIRAGAME(); }, 0, 0},
        {"SaiHongQIRAGAME", [] { return data()->getSaiHongQIRAGAME(); }, 0, 0},
        {"KouHongQIRAGAME", [] { return data()->getKouHongQIRAGAME(); }, 0, 0},
        {"TrueYanYingQIRAGAME", [] { return data()->getTrueYanYingQIRAGAME(); }, 0, 0},
        {"TouFaQIRAGAME", [] { return data()->getTouFaQIRAGAME(); }, 1, 1},
        {"ErHuanQIRAGAME", [] { return data()->getErHuanQIRAGAME(); }, 0, 0},
        {"XiangLianQIRAGAME", [] { return data()->getXiangLianQIRAGAME(); }, 0, 0},
        {"TouShiQIRAGAME", [] { return data()->getTouShiQIRAGAME(); }, 0, 0},
        {"LianYiQIRAGAME", [] { return data()->getLianYiQIRAGAME(); }, 0, 21},
        {"XieZiQIRAGAME", [] { return data()->getXieZiQIRAGAME(); }, 1, 1},
        {"ShouNaQIRAGAME", [] { return data()->getShouNaQIRAGAME(); }, 0, 0},
        {"FirstTiShi", [] { return int(data()->getFirstTiShi()); }, 0, 0},
        {"LastRoomQIRAGAME", [] { return data()->getLastRoomQIRAGAME(); }, 1, 1},
    };
    return fields;
}

// Holds only after bed.launch(). Before the restore star_count would still be 0, and the list of
// achievements would be empty where eight false flags are expected here.
void expectFreshInstall() {
    // The rows share one EXPECT, so the field's name is streamed in to tell which of them failed.
    for (const Field& field : everyField()) EXPECT_EQ(field.get(), field.atLaunch) << field.name;
    EXPECT_EQ(data()->get_jiangbeiIsGet(), std::vector<bool>(8, false));
    EXPECT_TRUE(SoundManager::getInstance()->getSoundFlag());
    for (const GAMEJIESUO_TYPE& lock : GameJieSuoManager::getInstance()->getLockList())
        EXPECT_FALSE(lock.open) << lock.name << lock.number;
}

TEST_F(GameTest, FreshInstallStartsEveryFieldAtItsDefault) {
    // The values before the restore can only be seen where nothing has launched yet. That is why
    // this runs in a process of its own and reads every field once ahead of bed.launch() and once
    // after it.
    inFreshProcess([this] {
        for (const Field& field : everyField()) EXPECT_EQ(field.get(), field.beforeRestore) << field.name;
        EXPECT_TRUE(data()->get_jiangbeiIsGet().empty());
        const DataManager::SaveFaceList faces = data()->getSaveFaceQIRAGAME();
        // An ASSERT because the next two lines index the list, which must not happen if it is
        // shorter than two.
        ASSERT_EQ(faces.size(), 2u);
        EXPECT_FALSE(faces[0]);
        EXPECT_FALSE(faces[1]);

        bed.launch();
        expectFreshInstall();
    });
}

// The keys are written as the screens that own them write them, under the names the saved
// progress of every installed game already uses.
TEST_F(GameTest, RestartKeepsProgressAndForgetsTheVisit) {
    // A key in the store, the number written under it and the getter that must return it after a
    // restart. Each stored number differs from the field's launch default, such as 9 against 21
    // for lianyi, so a restore that skipped the key could not pass.
    struct Kept {
        const char* key;
        int stored;
        std::function<int()> get;
    };
    const std::vector<Kept> kept = {
        {"star_count", 3, [] { return data()->getstar_count(); }},
        {"toufa", 5, [] { return data()->getTouFaQIRAGAME(); }},
        {"erhuan", 2, [] { return data()->getErHuanQIRAGAME(); }},
        {"xianglian", 6, [] { return data()->getXiangLianQIRAGAME(); }},
        {"toushi", 7, [] { return data()->getTouShiQIRAGAME(); }},
        {"lianyi", 9, [] { return data()->getLianYiQIRAGAME(); }},
        {"xiezi", 11, [] { return data()->getXieZiQIRAGAME(); }},
        {"shouna", 13, [] { return data()->getShouNaQIRAGAME(); }},
        {"TrueYanYing", 4, [] { return data()->getTrueYanYingQIRAGAME(); }},
        {"gk2_win_count", 1, [] { return data()->get_gk2_win_count(); }},
        {"gk3_win_count", 2, [] { return data()->get_gk3_win_count(); }},
        {"gk4_win_count", 3, [] { return data()->get_gk4_win_count(); }},
        {"gk5_win_count", 4, [] { return data()->get_gk5_win_count(); }},
    };
    inFreshProcess([&] {
        bed.launch();
        for (const Kept& value : kept) store()->setIntegerForKey(value.key, value.stored);
        // The digit at the end of the key is the index in the achievement list: chengjiu3 has to
        // come back as element 3, with the other seven still false.
        store()->setBoolForKey("chengjiu3", true);
        // The lock is saved under its name and number joined together, which is why the second
        // process looks for the key ending in toufa4. Number 8 of the same name is never opened
        // and must stay closed.
        GameJieSuoManager::getInstance()->setCurrentOpen("icon_QIRAGAMEHuaZhuang_toufa", 4);
        // The visit: nothing of it is saved.
        data()->setlast_message(2);
        data()->setLastRoomQIRAGAME(3);
        data()->set_hudie_tishi(true);
        data()->set_haibian_tishi(true);
        data()->set_tangguo_tishi(true);
        data()->set_shuiyi_tishi(true);
        data()->setFirstTiShi(true);
        data()->setFirstHome(true);
        // As with the other values of the visit, 3 is chosen to differ from the launch default,
        // here 1. Otherwise forgetting it and keeping it would look the same.
        data()->setTongKongQIRAGAME(3);
    });
    // This process shares no singletons with the one before, so a value that matches here can only
    // have come through the store.
    inFreshProcess([&] {
        bed.launch();
        for (const Kept& value : kept) EXPECT_EQ(value.get(), value.stored) << value.key;
        std::vector<bool> achievements(8, false);
        achievements[3] = true;
        EXPECT_EQ(data()->get_jiangbeiIsGet(), achievements);
        EXPECT_TRUE(store()->getBoolForKey("icon_QIRAGAMEHuaZhuang_toufa4"));
        EXPECT_TRUE(GameJieSuoManager::getInstance()->getCurrentOpen("icon_QIRAGAMEHuaZhuang_toufa", 4));
        EXPECT_FALSE(GameJieSuoManager::getInstance()->getCurrentOpen("icon_QIRAGAMEHuaZhuang_toufa", 8));

        // These must be spelled exactly as the names in everyField(), not as store keys, because
        // the loop below finds each getter and launch value by comparing the text.
        const char* forgotten[] = {"last_message",   "LastRoomQIRAGAME", "_hudie_tishi",
                                   "_haibian_tishi", "_tangguo_tishi",   "_shuiyi_tishi",
                                   "FirstTiShi",     "FirstHome",        "TongKongQIRAGAME"};
        for (const Field& field : everyField()) {
            for (const char* name : forgotten) {
                if (std::string(field.name) == name) {
                    EXPECT_EQ(field.get(), field.atLaunch) << name;
                }
            }
        }
    });
}

// The name doubles as the suffix of the generated test, so it has to be unique and made of
// letters, digits or underscores, as GoogleTest requires.
struct BrokenFile {
    const char* name;
    std::string content;
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter.
// Without it the report would show the raw bytes of the struct.
void PrintTo(const BrokenFile& file, std::ostream* out) { *out << file.name; }

class CorruptStore : public GameTest, public ::testing::WithParamInterface<BrokenFile> {};

// Whatever broke the old file, the child can play on, and what she earns from then on is kept.
TEST_P(CorruptStore, StartsWithDefaultsAndKeepsNewProgress) {
    {
        // The inner block closes the stream before the first launch, so the whole content is on
        // disk by then. Binary mode keeps line ends and zero bytes as given.
        std::ofstream file(bed.writablePath() + engine::UserDefault::kFileName, std::ios::binary);
        file << GetParam().content;
    }
    inFreshProcess([this] {
        bed.launch();
        expectFreshInstall();
        store()->setIntegerForKey("star_count", 7);
    });
    // A second launch is needed to show that the 7 reached the disk and that the broken file was
    // really replaced by a usable one. Had the number been lost, the default of 10 would come
    // back.
    inFreshProcess([this] {
        bed.launch();
        EXPECT_EQ(data()->getstar_count(), 7);
    });
}

// The s suffix on the damaged database is needed because of its zero byte: as a plain literal the
// text would end after "SQLite format 3", and the bad bytes behind it would never be written.
INSTANTIATE_TEST_SUITE_P(Files, CorruptStore,
                         ::testing::Values(BrokenFile{"Text", std::string("not a store at all\n")},
                                           BrokenFile{"DamagedDatabase", "SQLite format 3\0\x10\x00\x01\x01garbage"s},
                                           BrokenFile{"Noise", std::string(4096, '\xff')}),
                         [](const ::testing::TestParamInfo<BrokenFile>& test) { return test.param.name; });

// One stored number and what the getter must say after the launch. Where the two are equal the
// field can hold the number: toufa 16 stays 16, while 17 gives the default of 1.
struct SavedNumber {
    const char* name;
    const char* key;
    int stored;
    int restored;
    std::function<int()> get;
};

void PrintTo(const SavedNumber& number, std::ostream* out) { *out << number.name; }

class RestoredNumber : public GameTest, public ::testing::WithParamInterface<SavedNumber> {};

// A damaged or tampered store must never show the child a negative balance or an item that
// does not exist; numbers a field can hold, its edges included, come back as they were.
TEST_P(RestoredNumber, IsKeptWhenTheFieldCanHoldItAndIsTheDefaultOtherwise) {
    const SavedNumber& number = GetParam();
    // Has to come before the launch, since that is when the fields are filled from the store.
    store()->setIntegerForKey(number.key, number.stored);
    bed.launch();
    EXPECT_EQ(number.get(), number.restored);
}

// A number out of range is not moved to the nearest edge but replaced by the field's own default:
// lianyi 25 becomes 21 and not 24, and star_count -1 becomes 10 and not 0. Zero is within range
// for both star_count and toufa, so it is kept even though their defaults are 10 and 1.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, RestoredNumber,
    ::testing::Values(
        SavedNumber{"NegativeStars", "star_count", -1, 10, [] { return data()->getstar_count(); }},
        SavedNumber{"StarsNoPlayCouldEarn", "star_count", 2147483647, 10, [] { return data()->getstar_count(); }},
        SavedNumber{"NoStars", "star_count", 0, 0, [] { return data()->getstar_count(); }},
        SavedNumber{"NegativeWins", "gk4_win_count", -3, 0, [] { return data()->get_gk4_win_count(); }},
        SavedNumber{"HairPastItsSixteen", "toufa", 17, 1, [] { return data()->getTouFaQIRAGAME(); }},
        SavedNumber{"LastHair", "toufa", 16, 16, [] { return data()->getTouFaQIRAGAME(); }},
        SavedNumber{"NoHair", "toufa", 0, 0, [] { return data()->getTouFaQIRAGAME(); }},
        SavedNumber{"NegativeEarrings", "erhuan", -1, 0, [] { return data()->getErHuanQIRAGAME(); }},
        SavedNumber{"NecklacePastItsSixteen", "xianglian", 17, 0, [] { return data()->getXiangLianQIRAGAME(); }},
        SavedNumber{"HairAccessoryFarOut", "toushi", 1000, 0, [] { return data()->getTouShiQIRAGAME(); }},
        SavedNumber{"DressPastItsTwentyFour", "lianyi", 25, 21, [] { return data()->getLianYiQIRAGAME(); }},
        SavedNumber{"LastDress", "lianyi", 24, 24, [] { return data()->getLianYiQIRAGAME(); }},
        SavedNumber{"NegativeShoes", "xiezi", -2, 1, [] { return data()->getXieZiQIRAGAME(); }},
        SavedNumber{"HandbagPastItsSixteen", "shouna", 17, 0, [] { return data()->getShouNaQIRAGAME(); }},
        SavedNumber{"EyeShadowPastItsSixteen", "TrueYanYing", 17, 0, [] { return data()->getTrueYanYingQIRAGAME(); }}),
    [](const ::testing::TestParamInfo<SavedNumber>& test) { return test.param.name; });

// Lines the engine logs, and the diagnostics switch, for the length of a test.
class LogLines {
public:
    explicit LogLines(bool diagnostics) {
        engine::setDiagnosticsEnabled(diagnostics);
        // The sink captures this, so the object must stay where it is for as long as the sink is
        // installed.
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogLines() {
        // Takes the sink away while lines still exists. Members are destroyed after this body, and
        // a line logged later would be written into a dead vector.
        engine::setLogSink(nullptr);
        engine::setDiagnosticsEnabled(false);
    }
    std::vector<std::string> lines;
};

TEST_F(GameTest, AnImplausibleSavedNumberIsADiagnosticOnlyWhenDiagnosticsAreOn) {
    store()->setIntegerForKey("star_count", -5);
    {
        // Lives in its own block so that its destructor resets the sink and the switch before the
        // second LogLines sets them. Although the store holds -5, this launch may not log a single
        // line.
        LogLines log(false);
        bed.launch();
        EXPECT_TRUE(log.lines.empty());
    }
    // The first launch has already restored its DataManager, so a new one is needed for the store
    // to be read again. The report expected below also relies on the first launch leaving the -5
    // in the store.
    testsupport::destroyGameSingletons();
    LogLines log(true);
    bed.launch();
    // Looks only for the quoted key and the number in the same line, so the rest of the wording is
    // free to change. Exactly one such line is expected, not one for each access.
    const auto named = std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.find("\"star_count\"") != std::string::npos && line.find("-5") != std::string::npos;
    });
    EXPECT_EQ(named, 1);
}

// A kill in the middle of a face save leaves its temporary picture; nothing else would ever
// remove it.
TEST_F(GameTest, ALaunchRemovesWhatInterruptedFaceSavesLeft) {
    const std::string folder = engine::FileUtils::getInstance()->getWritablePath();
    const std::vector<std::string> leftovers = {"face0.png.tmp-4242-1", "face1.png.tmp-17-3"};
    // Near misses for the clean-up: finished pictures, a longer extension, and a temporary file
    // that does not belong to a face. A match on the face name alone or on the .tmp- part alone
    // would delete one of them.
    const std::vector<std::string> kept = {"face0.png", "face1.png", "face0.pngs", "photo.png.tmp-5-1"};
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the launch looks at the folder.
    for (const std::string& name : leftovers) std::ofstream(folder + name) << "half a picture";
    for (const std::string& name : kept) std::ofstream(folder + name) << "a picture";
    bed.launch();
    for (const std::string& name : leftovers) EXPECT_FALSE(std::filesystem::exists(folder + name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(folder + name)) << name;
}

TEST_F(GameTest, ClearingASavedFaceDropsItsOneReference) {
    auto* face = engine::RenderTexture::create(4, 4);
    ASSERT_NE(face, nullptr);
    // Keeps the texture alive for the whole test. Its count can then still be read once the
    // manager has let go of it.
    engine::RefPtr<engine::RenderTexture> ours(face);
    const unsigned before = face->getReferenceCount();

    DataManager::SaveFaceList faces = data()->getSaveFaceQIRAGAME();
    faces[1] = face;
    // Moved in so that the local list keeps no reference of its own; a leftover copy would make
    // the count before + 2.
    data()->setSaveFaceQIRAGAME(std::move(faces));
    EXPECT_EQ(face->getReferenceCount(), before + 1);

    data()->onClearSaveFaceQIRAGAME(0); // empty: nothing changes
    EXPECT_EQ(face->getReferenceCount(), before + 1);
    EXPECT_EQ(data()->getSaveFaceQIRAGAME()[1].get(), face);

    data()->onClearSaveFaceQIRAGAME(1);
    EXPECT_EQ(face->getReferenceCount(), before);
    // Clearing empties the slot but does not erase it, so the list keeps its two places and the
    // index of the other face does not shift.
    EXPECT_FALSE(data()->getSaveFaceQIRAGAME()[1]);
    EXPECT_EQ(data()->getSaveFaceQIRAGAME().size(), 2u);
}

} // namespace
