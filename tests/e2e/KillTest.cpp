// Kills the runner at random moments while it switches the sound, pays for parties, buys
// items with stars and finishes a party game, and checks after each kill that the saved
// progress survived it:
//     e2e_kill RUNNER CONTENT WORK KILLS SEED
// Each launch plays a script written for the values the store holds: it prints the state at
// the launch and after every step that changes a saved value. A step's values are committed
// before its state line is printed, so after a kill the store must hold the values of the last
// line printed, or of the step after it, whose commit the kill may have let through: never a
// price paid for an item still locked, nor a finished game without its stars. After each kill
// a copy of the store and its journal must pass SQLite's integrity check and hold such values,
// no store may have been set aside (".corrupt-N"), and the next launch must read the same
// values; after the last launch, which plays to its end, the store holds what it reported
// last. The first launch plays to its end too, and its times and commits place the kills of
// the others: half inside a commit (seen by the store's journal coming and going), a quarter
// just before a state line, the rest anywhere. Between launches the bought items are locked
// again in the store, so that every launch buys them, except after a kill inside a commit,
// whose journal the next launch must play back itself. The sound switch alone repeats its
// values, so a lost switch shows only when a kill comes right after it; the stars never
// repeat. Prints the figures; exit 0 when all held.
#include "game/meta/GameJieSuoManager.h"
#include "game/state/LocalManager.h"

#include "engine/store/UserDefault.h"

#include "engine/base/RapidJson.h"

#include "RunnerLaunch.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <poll.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace partysalon;

namespace fs = std::filesystem;
using e2e::Clock;
using e2e::Launch;

namespace {

// Enough for every spend of a long run: the script never meets the not-enough-stars popup.
constexpr int STARTING_STARS = 100000;
constexpr int PARTY_PRICE = 10;
// What each salon level's next button pays, and the cake race lost with one pastry eaten.
constexpr int SALON_STEP_STARS = 5;
constexpr int CAKE_CONSOLATION_STARS = 3;
constexpr int SWITCHES = 6;
// How long before a state line its step's commit may still be under way.
constexpr std::chrono::milliseconds COMMIT_WINDOW(10);
const char* const LOCK_PREFIX = "icon_QIRAGAMEHuaZhuang_";

// The items bought in each launch: the first of the makeup level's lenses and hairstyles and
// of the dress-up level's lists that sell for stars, each shown without scrolling.
struct Item {
    const char* category;
    int number;
    bool dressUp;
};
const Item ITEMS[] = {{"tongkong", 4, false}, {"toufa", 4, false}, {"toushi", 4, true}, {"xianglian", 4, true},
                      {"erhuan", 4, true},    {"shouna", 4, true}, {"lianyi", 3, true}, {"xiezi", 3, true}};
constexpr size_t ITEM_COUNT = sizeof ITEMS / sizeof ITEMS[0];

// The saved key of an item bought: its list's icon name, then its number.
std::string lockKeyOf(const Item& item) {
    return LOCK_PREFIX + std::string(item.category) + std::to_string(item.number);
}

int priceOf(const Item& item) {
    for (const GAMEJIESUO_TYPE& entry : GameJieSuoManager::getInstance()->getLockList())
        if (entry.name == LOCK_PREFIX + std::string(item.category) && entry.number == item.number) return entry.cost;
    return 0;
}

// The look the cake party's outfit check passes. The seed also says the game was rated and every
// achievement announced, so no popup of the map's stands in the script's way.
const std::vector<std::pair<std::string, int>>& seededLook() {
    static const std::vector<std::pair<std::string, int>> look = {
        {LocalManager::KEY_LIANYI, 14}, {LocalManager::KEY_TOUSHI, 10}, {LocalManager::KEY_XIEZI, 15}};
    return look;
}

struct Values {
    int stars = 0;
    bool sound = true;
    std::vector<bool> bought = std::vector<bool>(ITEM_COUNT, false);
    int cakeWins = 0;
    bool operator==(const Values& o) const {
        return stars == o.stars && sound == o.sound && bought == o.bought && cakeWins == o.cakeWins;
    }
};

std::ostream& operator<<(std::ostream& out, const Values& v) {
    out << "{stars " << v.stars << ", sound " << (v.sound ? "on" : "off") << ", bought";
    for (size_t i = 0; i < ITEM_COUNT; ++i)
        if (v.bought[i]) out << " " << ITEMS[i].category << ITEMS[i].number;
    return out << ", cake wins " << v.cakeWins << "}";
}

// What a state line reports: the step before it is the kind of step a kill before it interrupts.
enum class Step { Launch, Sound, Party, Purchase, SalonStep, Result };

// The script for a launch on the values `now` in the store, and the values each of its state
// lines must show, with the step it follows.
struct Plan {
    std::string script;
    std::vector<Values> lines;
    std::vector<Step> steps;
};

class Planner {
public:
    explicit Planner(Values now) : _now(std::move(now)) {}

    Plan plan() {
        report(Step::Launch);
        _script << "wait 10\ntap-node kaishi\nwait 5\n";
        switchSound();
        // A party room's ten stars, then its outfit check and back to the map.
        _script << "tap-node step:3\n";
        _now.stars -= PARTY_PRICE;
        report(Step::Party);
        _script << "wait 10\ntap-node mainbtn_map\nwait 3.5\n";
        visitSalon();
        playCakeParty();
        return {_script.str(), _lines, _steps};
    }

private:
    void report(Step step) {
        _script << "state\n";
        _lines.push_back(_now);
        _steps.push_back(step);
    }

    void switchSound() {
        _script << "tap-node mainbtn_set_on\nwait 0.5\n";
        for (int i = 0; i < SWITCHES; ++i) {
            _script << (_now.sound ? "tap-node mainbtn_music_on\n" : "tap-node mainbtn_music_off\n") << "wait 0.05\n";
            _now.sound = !_now.sound;
            report(Step::Sound);
        }
        _script << "tap-node mainbtn_set_off\nwait 0.6\n";
    }

    // The first tap on a locked item explains, the second pays and unlocks it.
    void buy(size_t item) {
        if (_now.bought[item]) return;
        const std::string icon =
            LOCK_PREFIX + std::string(ITEMS[item].category) + ":" + std::to_string(ITEMS[item].number);
        _script << "tap-node " << icon << "\ntap-node " << icon << "\n";
        _now.stars -= priceOf(ITEMS[item]);
        _now.bought[item] = true;
        report(Step::Purchase);
        _script << "wait 1.5\n";
    }

    void nextSalonLevel() {
        _script << "tap-node mainbtn_next\n";
        _now.stars += SALON_STEP_STARS;
        report(Step::SalonStep);
        _script << "wait 5\n";
    }

    // The makeup level's lenses, six pages on its hairstyles, then each list of the dress-up
    // level; both next buttons pay, the second leads back to the map.
    void visitSalon() {
        _script << "tap-node step:1\nwait 10\n";
        for (size_t item = 0; item < ITEM_COUNT; ++item) {
            if (ITEMS[item].dressUp) continue;
            _script << "tap-node " << ITEMS[item].category << "\nwait 0.6\n";
            buy(item);
            if (item == 0)
                for (int page = 0; page < 6; ++page) _script << "tap-node right\nwait 0.3\n";
        }
        nextSalonLevel();
        for (size_t item = 0; item < ITEM_COUNT; ++item) {
            if (!ITEMS[item].dressUp) continue;
            _script << "tap-node " << ITEMS[item].category << "\nwait 0.6\n";
            buy(item);
        }
        nextSalonLevel();
    }

    // The cake party in the seeded look: the check's friend, its success popup and the party's
    // friend tapped away, the instructions closed, one pastry eaten and the race lost to the
    // friend; back records the consolation stars with the finished race, and the photo stage
    // leads back to the map.
    void playCakeParty() {
        _script << "tap-node step:4\n";
        _now.stars -= PARTY_PRICE;
        report(Step::Party);
        _script << "wait 15.5\ntap 540 300\nwait 10.5\ntap-node btn_start\nwait 8.5\ntap 540 300\nwait 1\n"
                   "tap-node mainbtn_next\nwait 10\ntap 540 300\nwait 5.1\ndrag 438 461 332 905 0.4\nwait 22.7\n"
                   "tap-node fanhui\nwait 0.35\n";
        _now.stars += CAKE_CONSOLATION_STARS;
        ++_now.cakeWins;
        report(Step::Result);
        _script << "wait 9\ntap 540 100\nwait 1\ntap-node mainbtn_next\nwait 3\n";
    }

    Values _now;
    std::ostringstream _script;
    std::vector<Values> _lines;
    std::vector<Step> _steps;
};

std::optional<Values> parseState(const std::string& line) {
    rapidjson::Document state;
    state.Parse(line.c_str(), line.size());
    if (state.HasParseError() || !state.IsObject()) return std::nullopt;
    const auto stars = state.FindMember("star_count");
    const auto sound = state.FindMember("SoundFlag");
    const auto unlocked = state.FindMember("star_unlocked");
    const auto wins = state.FindMember("_gk4_win_count");
    if (stars == state.MemberEnd() || !stars->value.IsInt() || sound == state.MemberEnd() || !sound->value.IsBool() ||
        unlocked == state.MemberEnd() || !unlocked->value.IsArray() || wins == state.MemberEnd() ||
        !wins->value.IsInt())
        return std::nullopt;
    Values values;
    values.stars = stars->value.GetInt();
    values.sound = sound->value.GetBool();
    values.cakeWins = wins->value.GetInt();
    for (const auto& entry : unlocked->value.GetArray()) {
        if (!entry.IsArray() || entry.Size() != 2 || !entry[0].IsString() || !entry[1].IsInt()) return std::nullopt;
        for (size_t i = 0; i < ITEM_COUNT; ++i)
            if (entry[0].GetString() == LOCK_PREFIX + std::string(ITEMS[i].category) &&
                entry[1].GetInt() == ITEMS[i].number)
                values.bought[i] = true;
    }
    return values;
}

// Read as the game reads them, through the engine's store.
std::optional<Values> readStore(const std::string& file) {
    engine::UserDefault store;
    if (!store.open(file)) return std::nullopt;
    Values values;
    values.stars = store.getIntegerForKey(LocalManager::KEY_STAR_COUNT, LocalManager::DEFAULT_STAR_COUNT);
    values.sound = store.getBoolForKey(LocalManager::KEY_SOUND_FLAG, LocalManager::DEFAULT_SOUND_FLAG);
    for (size_t i = 0; i < ITEM_COUNT; ++i) values.bought[i] = store.getBoolForKey(lockKeyOf(ITEMS[i]), false);
    values.cakeWins = store.getIntegerForKey(LocalManager::winCountKey(4), 0);
    return values;
}

std::string integrityOf(const std::string& file) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        verdict = "cannot check";
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return verdict;
}

bool anySetAside(const fs::path& data) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(data, error))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
}

struct Figures {
    int kills = 0;
    int interruptedCommits = 0;
    // Kills after a step's commit and before its state line.
    int committedUnreported = 0;
    int linesConfirmed = 0;
    // Kills while a purchase or a game's result was the step under way.
    int inPurchases = 0;
    int inResults = 0;
};

class KillRun {
public:
    KillRun(std::string runner, std::string content, const fs::path& work, int kills, unsigned seed)
        : _runner(std::move(runner)),
          _content(std::move(content)),
          _work(work),
          _data(work / "data"),
          _kills(kills),
          _random(seed) {}

    bool run() {
        std::error_code error;
        fs::remove_all(_work, error);
        fs::create_directories(_data);
        {
            engine::UserDefault store;
            if (!store.open(_data.string())) return fail("cannot seed the store");
            const engine::UserDefault::Batch seed(&store);
            store.setIntegerForKey(LocalManager::KEY_STAR_COUNT, STARTING_STARS);
            store.setBoolForKey(LocalManager::KEY_SOUND_FLAG, true);
            store.setBoolForKey(LocalManager::KEY_HAS_PINGFEN, true);
            for (int n = 0; n < LocalManager::ACHIEVEMENT_COUNT; ++n)
                store.setBoolForKey(LocalManager::achievementKey(n), true);
            for (const auto& [key, item] : seededLook()) store.setIntegerForKey(key, item);
        }
        Values seeded;
        seeded.stars = STARTING_STARS;
        _allowed = {seeded};
        const int last = _kills + 1;
        for (int launch = 0; launch <= last; ++launch)
            if (!playOnce(launch, launch == 0 || launch == last)) return false;
        // Played to its end, the last launch committed everything it reported.
        const std::optional<Values> stored = checkStore(last + 1);
        if (!stored) return false;
        if (!(*stored == _allowed.front())) {
            std::ostringstream why;
            why << "after the last launch the store holds " << *stored << ", its last line showed " << _allowed.front();
            return fail(why.str());
        }
        std::cout << "kill test: " << _figures.kills << " kills, " << _figures.interruptedCommits
                  << " inside a commit (a journal left behind), " << _figures.committedUnreported
                  << " between a commit and its report; " << _figures.inPurchases << " during a purchase, "
                  << _figures.inResults << " during a game's result; " << _figures.linesConfirmed
                  << " committed values confirmed, the store held every time\n";
        return true;
    }

private:
    bool fail(const std::string& why) {
        std::cerr << "kill test: " << why << " (work folder " << _work.string() << ")\n";
        return false;
    }

    // Checks the store as the kill left it, through a copy, so the runner's own recovery is
    // what the next launch meets.
    std::optional<Values> checkStore(int launch) {
        if (anySetAside(_data)) {
            fail("launch " + std::to_string(launch) + ": a store was set aside");
            return std::nullopt;
        }
        const fs::path check = _work / "check";
        std::error_code error;
        fs::remove_all(check, error);
        fs::create_directories(check);
        const std::string name = engine::UserDefault::kFileName;
        for (const std::string suffix : {"", "-journal"})
            if (fs::exists(_data / (name + suffix))) fs::copy_file(_data / (name + suffix), check / (name + suffix));
        if (fs::exists(check / (name + "-journal")) && fs::file_size(check / (name + "-journal")) > 0)
            ++_figures.interruptedCommits;
        const std::string verdict = integrityOf((check / name).string());
        if (verdict != "ok") {
            fail("launch " + std::to_string(launch) + ": integrity check: " + verdict);
            return std::nullopt;
        }
        std::optional<Values> values = readStore((check / name).string());
        if (!values) fail("launch " + std::to_string(launch) + ": the store does not open");
        return values;
    }

    // Locks the bought items again, so that the next launch buys them too. A store beside a
    // journal is left to the runner, which must play the journal back itself.
    Values relocked(Values values) {
        const fs::path journal = _data / (std::string(engine::UserDefault::kFileName) + "-journal");
        std::error_code error;
        if (fs::exists(journal) && fs::file_size(journal, error) > 0) return values;
        engine::UserDefault store;
        if (!store.open(_data.string())) return values;
        const engine::UserDefault::Batch relock(&store);
        for (size_t i = 0; i < ITEM_COUNT; ++i) {
            if (!values.bought[i]) continue;
            store.setBoolForKey(lockKeyOf(ITEMS[i]), false);
            values.bought[i] = false;
        }
        return values;
    }

    bool playOnce(int launch, bool whole) {
        const std::optional<Values> stored = checkStore(launch);
        if (!stored) return false;
        const bool reported = *stored == _allowed.front();
        const bool unreported = _allowed.size() > 1 && *stored == _allowed.back();
        if (unreported) ++_figures.committedUnreported;
        if (!reported && !unreported) {
            std::ostringstream why;
            why << "launch " << launch << ": the store holds " << *stored << ", committed were " << _allowed.front()
                << (_allowed.size() > 1 ? " and then" : "");
            if (_allowed.size() > 1) why << " " << _allowed.back();
            return fail(why.str());
        }

        const Plan plan = Planner(relocked(*stored)).plan();
        const std::string script = (_work / "kill.script").string();
        std::ofstream(script) << plan.script;
        Launch run({_runner, "--headless", "--content", _content, "--data", _data.string(), "--lang", "en", "--country",
                    "US", "--seed", std::to_string(launch), "--script", script},
                   (_work / "launch.log").string(),
                   (_data / (std::string(engine::UserDefault::kFileName) + "-journal")).string());
        if (!run.started()) return fail("cannot start " + _runner);
        const Clock::time_point start = Clock::now();
        const int code = run.runUntil(whole ? Launch::KillPlan() : killPlan(start));

        if (whole && code != 0)
            return fail("launch " + std::to_string(launch) + " did not play to its end: exit " + std::to_string(code));
        // A kill late in the time of the first launch may find this one already done.
        if (!whole && code != -1 && code != 0)
            return fail("launch " + std::to_string(launch) + " failed before its kill: exit " + std::to_string(code));
        const std::vector<std::string>& lines = run.lines();
        if (lines.size() > plan.lines.size()) return fail("more state lines than the script prints");
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::optional<Values> shown = parseState(lines[i]);
            if (!shown || !(*shown == plan.lines[i])) {
                std::ostringstream why;
                why << "launch " << launch << ", state line " << i + 1 << ": expected " << plan.lines[i] << ", got "
                    << lines[i].substr(0, 200);
                return fail(why.str());
            }
        }
        _figures.linesConfirmed += int(lines.size());
        if (launch == 0) {
            _scriptTime = Clock::now() - start;
            for (const Clock::time_point arrival : run.arrivals()) _lineTimes.push_back(arrival - start);
            _lineSteps = plan.steps;
            learnCommits(run);
        }
        if (code == -1) {
            ++_figures.kills;
            const Step interrupted = lines.size() < plan.steps.size() ? plan.steps[lines.size()] : Step::Launch;
            if (interrupted == Step::Purchase) ++_figures.inPurchases;
            if (interrupted == Step::Result) ++_figures.inResults;
        }
        // The last value printed, or the next one, whose commit may have come before the kill.
        _allowed.clear();
        if (lines.empty()) {
            _allowed.push_back(plan.lines.front());
        } else {
            _allowed.push_back(plan.lines[lines.size() - 1]);
            if (lines.size() < plan.lines.size()) _allowed.push_back(plan.lines[lines.size()]);
        }
        return true;
    }

    // Each commit of the first launch, with the step whose state line follows it.
    void learnCommits(const Launch& run) {
        const std::vector<Clock::time_point>& starts = run.commitStarts();
        const std::vector<Clock::time_point>& ends = run.commitEnds();
        for (size_t i = 0; i < starts.size() && i < ends.size(); ++i) {
            const auto next = std::lower_bound(run.arrivals().begin(), run.arrivals().end(), starts[i]);
            if (next == run.arrivals().end()) continue;
            _commits.push_back({i, ends[i] - starts[i], _lineSteps[size_t(next - run.arrivals().begin())]});
        }
    }

    // One of `count` candidates: a kind of step at random, then one of its candidates at random,
    // so that a step the script takes once is interrupted as often as one it takes many times.
    size_t pickByStep(size_t count, const std::function<Step(size_t)>& stepOf) {
        std::vector<Step> kinds;
        for (size_t i = 0; i < count; ++i)
            if (std::find(kinds.begin(), kinds.end(), stepOf(i)) == kinds.end()) kinds.push_back(stepOf(i));
        const Step kind = kinds[std::uniform_int_distribution<size_t>(0, kinds.size() - 1)(_random)];
        std::vector<size_t> ofKind;
        for (size_t i = 0; i < count; ++i)
            if (stepOf(i) == kind) ofKind.push_back(i);
        return ofKind[std::uniform_int_distribution<size_t>(0, ofKind.size() - 1)(_random)];
    }

    // Half the kills come inside a commit: while the commit the first launch made at that point
    // of its script is under way, as its journal shows. A quarter come in the last moments
    // before a state line, after the step's commit, and the rest at a moment anywhere in the
    // script. Launches play alike but not at the same speed, so a kill is timed from the start
    // of its commit, or from the last line before it, by the first launch's times.
    Launch::KillPlan killPlan(Clock::time_point start) {
        std::uniform_real_distribution<double> share(0, 1);
        const int kind = std::uniform_int_distribution<int>(0, 3)(_random);
        if (kind < 2 && !_commits.empty()) {
            const Commit& commit = _commits[pickByStep(_commits.size(), [this](size_t i) { return _commits[i].step; })];
            const auto into = std::chrono::duration_cast<Clock::duration>(commit.length * share(_random));
            return [index = commit.index, into](const Launch& run) -> std::optional<Clock::time_point> {
                if (run.commitStarts().size() <= index) return std::nullopt;
                return run.commitStarts()[index] + into;
            };
        }
        Clock::duration moment;
        if (kind == 2 && _lineTimes.size() > 1) {
            const size_t line = 1 + pickByStep(_lineTimes.size() - 1, [this](size_t i) { return _lineSteps[i + 1]; });
            const auto early = std::chrono::duration_cast<Clock::duration>(COMMIT_WINDOW * share(_random));
            moment = std::max(_lineTimes[line - 1], _lineTimes[line] - early);
        } else {
            moment = std::chrono::duration_cast<Clock::duration>(_scriptTime * share(_random));
        }
        // The lines of the first launch printed by that moment, and how long after the last.
        const size_t before =
            size_t(std::upper_bound(_lineTimes.begin(), _lineTimes.end(), moment) - _lineTimes.begin());
        const Clock::duration after = before == 0 ? moment : moment - _lineTimes[before - 1];
        return [start, before, after](const Launch& run) -> std::optional<Clock::time_point> {
            if (before == 0) return start + after;
            if (run.arrivals().size() < before) return std::nullopt;
            return run.arrivals()[before - 1] + after;
        };
    }

    struct Commit {
        size_t index;
        Clock::duration length;
        Step step;
    };

    std::string _runner;
    std::string _content;
    fs::path _work;
    fs::path _data;
    int _kills;
    std::mt19937 _random;
    std::vector<Values> _allowed;
    Clock::duration _scriptTime{};
    std::vector<Clock::duration> _lineTimes;
    std::vector<Step> _lineSteps;
    std::vector<Commit> _commits;
    Figures _figures;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: e2e_kill RUNNER CONTENT WORK KILLS SEED\n";
        return 2;
    }
    const int kills = std::atoi(argv[4]);
    const unsigned seed = unsigned(std::strtoul(argv[5], nullptr, 10));
    if (kills < 1) return 2;
    KillRun run(fs::absolute(argv[1]).string(), argv[2], fs::absolute(argv[3]), kills, seed);
    return run.run() ? 0 : 1;
}
