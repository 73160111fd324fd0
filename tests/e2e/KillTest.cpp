// Kills the runner at random moments while it spends stars and switches the sound, and checks
// after each kill that the saved progress survived it:
//     e2e_kill RUNNER CONTENT WORK KILLS SEED
// Each launch plays a script written for the values the store holds: it prints the state at
// the launch and after every step that changes a saved value. A step's value is committed
// before its state line is printed, so after a kill the store must hold the value of the last
// line printed, or of the step after it, whose commit the kill may have let through. After
// each kill a copy of the store and its journal must pass SQLite's integrity check and hold
// such a value, no store may have been set aside (".corrupt-N"), and the next launch must
// read the same values; after the last launch, which plays to its end, the store holds what
// it reported last. The first launch plays to its end too, and its times place the kills of
// the others: most just before a state line, while a commit may be under way, the rest
// anywhere. The sound switch alone repeats its values, so a lost switch shows only when a kill
// comes right after it; the stars never repeat. Prints the figures; exit 0 when all held.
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

namespace fs = std::filesystem;
using e2e::Clock;
using e2e::Launch;

namespace {

// Enough for every spend of a long run: the script never meets the not-enough-stars popup.
constexpr int STARTING_STARS = 100000;
constexpr int PARTY_PRICE = 10;
// Spend-and-switch rounds in each launch's script, and sound switches in each round.
constexpr int ROUNDS = 6;
constexpr int SWITCHES = 6;
// How long before a state line its step's commit may still be under way.
constexpr std::chrono::milliseconds COMMIT_WINDOW(10);

struct Values {
    int stars = 0;
    bool sound = true;
    bool operator==(const Values& o) const { return stars == o.stars && sound == o.sound; }
};

std::ostream& operator<<(std::ostream& out, const Values& v) {
    return out << "{stars " << v.stars << ", sound " << (v.sound ? "on" : "off") << "}";
}

// The script for a launch on the values `now` in the store, and the values each of its state
// lines must show.
struct Plan {
    std::string script;
    std::vector<Values> lines;
};

Plan planFrom(Values now) {
    std::ostringstream script;
    Plan plan;
    const auto report = [&] {
        script << "state\n";
        plan.lines.push_back(now);
    };
    report();
    script << "wait 10\ntap-node kaishi\nwait 5\n";
    for (int round = 0; round < ROUNDS; ++round) {
        script << "tap-node mainbtn_set_on\nwait 0.5\n";
        for (int i = 0; i < SWITCHES; ++i) {
            script << (now.sound ? "tap-node mainbtn_music_on\n" : "tap-node mainbtn_music_off\n") << "wait 0.05\n";
            now.sound = !now.sound;
            report();
        }
        // The fan closed, a party room: ten stars, then the outfit check and back to the map.
        script << "tap-node mainbtn_set_off\nwait 0.6\ntap-node step:3\n";
        now.stars -= PARTY_PRICE;
        report();
        script << "wait 10\ntap-node mainbtn_map\nwait 3.5\n";
        // The map offers the rating popup on every third entry of a launch (the start button's
        // is the first); it is declined, so it keeps coming.
        if ((round + 2) % 3 == 0) script << "tap-node quxiao\nwait 1\n";
    }
    plan.script = script.str();
    return plan;
}

std::optional<Values> parseState(const std::string& line) {
    rapidjson::Document state;
    state.Parse(line.c_str(), line.size());
    if (state.HasParseError() || !state.IsObject()) return std::nullopt;
    const auto stars = state.FindMember("star_count");
    const auto sound = state.FindMember("SoundFlag");
    if (stars == state.MemberEnd() || !stars->value.IsInt() || sound == state.MemberEnd() || !sound->value.IsBool())
        return std::nullopt;
    return Values{stars->value.GetInt(), sound->value.GetBool()};
}

// Read as the game reads them, through the engine's store.
std::optional<Values> readStore(const std::string& file) {
    engine::UserDefault store;
    if (!store.open(file)) return std::nullopt;
    return Values{store.getIntegerForKey(LocalManager::KEY_STAR_COUNT, LocalManager::DEFAULT_STAR_COUNT),
                  store.getBoolForKey(LocalManager::KEY_SOUND_FLAG, LocalManager::DEFAULT_SOUND_FLAG)};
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
            store.setIntegerForKey(LocalManager::KEY_STAR_COUNT, STARTING_STARS);
            store.setBoolForKey(LocalManager::KEY_SOUND_FLAG, true);
        }
        _allowed = {Values{STARTING_STARS, true}};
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
                  << " between a commit and its report; " << _figures.linesConfirmed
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
        const std::optional<Values> values = readStore((check / name).string());
        if (!values) fail("launch " + std::to_string(launch) + ": the store does not open");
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

        const Plan plan = planFrom(*stored);
        const std::string script = (_work / "kill.script").string();
        std::ofstream(script) << plan.script;
        Launch run({_runner, "--headless", "--content", _content, "--data", _data.string(), "--lang", "en", "--country",
                    "US", "--seed", std::to_string(launch), "--script", script},
                   (_work / "launch.log").string());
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
        }
        if (code == -1) ++_figures.kills;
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

    // Launches play alike but not at the same speed, so a kill is timed from the last line
    // before it, by the first launch's times: three kills in four come in the last moments
    // before a state line, while the step before it may be committing; the rest at a moment
    // anywhere in the script.
    Launch::KillPlan killPlan(Clock::time_point start) {
        std::uniform_real_distribution<double> share(0, 1);
        Clock::duration moment;
        if (_lineTimes.size() > 1 && std::uniform_int_distribution<int>(0, 3)(_random) != 0) {
            const size_t line = std::uniform_int_distribution<size_t>(1, _lineTimes.size() - 1)(_random);
            const auto early = std::chrono::duration_cast<Clock::duration>(COMMIT_WINDOW * share(_random));
            moment = std::max(_lineTimes[line - 1], _lineTimes[line] - early);
        } else {
            moment = std::chrono::duration_cast<Clock::duration>(_scriptTime * share(_random));
        }
        // The lines of the first launch printed by that moment, and how long after the last.
        const size_t before =
            size_t(std::upper_bound(_lineTimes.begin(), _lineTimes.end(), moment) - _lineTimes.begin());
        const Clock::duration after = before == 0 ? moment : moment - _lineTimes[before - 1];
        return
            [start, before, after](const std::vector<Clock::time_point>& arrivals) -> std::optional<Clock::time_point> {
                if (before == 0) return start + after;
                if (arrivals.size() < before) return std::nullopt;
                return arrivals[before - 1] + after;
            };
    }

    std::string _runner;
    std::string _content;
    fs::path _work;
    fs::path _data;
    int _kills;
    std::mt19937 _random;
    std::vector<Values> _allowed;
    Clock::duration _scriptTime{};
    std::vector<Clock::duration> _lineTimes;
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
