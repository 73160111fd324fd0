// The runner on a data folder whose disk is full, or read-only, from the launch on:
//     e2e_unwritable RUNNER CONTENT WORK
// The game plays on; the player's error stream says once that progress is not being kept
// ("could not save progress: disk full", or ": read-only"), with the diagnostics switch off or
// on; once the disk takes writes again, the next commit saves what the run changed before.
// The disk is a small tmpfs seen by this driver and the runner alone. Exit 0 when all held, 1
// when something did not, 77 where no such disk can be mounted.
#include "game/state/LocalManager.h"

#include "engine/store/UserDefault.h"

#include "RunnerLaunch.h"

#include "support/SmallDisk.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace partysalon;

namespace fs = std::filesystem;

namespace {

constexpr int SKIPPED = 77;
constexpr int SEEDED_STARS = 30;
constexpr int PARTY_PRICE = 10;

// A party room's price and a sound switch while nothing can be written; the first state line
// is where the disk is mended, long before the second switch commits.
const char* const SCRIPT = "wait 10\ntap-node kaishi\nwait 5\n"
                           "tap-node step:3\nwait 10\ntap-node mainbtn_map\nwait 3.5\n"
                           "tap-node mainbtn_set_on\nwait 0.5\ntap-node mainbtn_music_on\nwait 0.05\n"
                           "state\nwait 1200\n"
                           "tap-node mainbtn_music_off\nwait 0.05\nstate\n";

struct Case {
    const char* what;
    const char* line;
    bool diagnostics;
    std::function<bool(testsupport::SmallDisk&)> spoil;
    std::function<bool(testsupport::SmallDisk&)> mend;
};

// What the next launch would read.
struct Saved {
    int stars;
    bool sound;
};

Saved savedIn(const std::string& folder) {
    engine::UserDefault store;
    store.open(folder);
    return {store.getIntegerForKey(LocalManager::KEY_STAR_COUNT, -1),
            store.getBoolForKey(LocalManager::KEY_SOUND_FLAG, false)};
}

std::vector<std::string> linesOf(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class UnwritableRun {
public:
    UnwritableRun(std::string runner, std::string content, fs::path work)
        : _runner(std::move(runner)), _content(std::move(content)), _work(std::move(work)) {}

    // An empty text when the case held, else what went wrong.
    std::string play(const Case& c) {
        testsupport::SmallDisk disk;
        if (!disk.mounted()) return testsupport::SmallDisk::CANNOT_MOUNT;
        {
            engine::UserDefault store;
            if (!store.open(disk.path())) return "cannot seed the store";
            store.setIntegerForKey(LocalManager::KEY_STAR_COUNT, SEEDED_STARS);
            store.setBoolForKey(LocalManager::KEY_SOUND_FLAG, true);
        }
        if (!c.spoil(disk)) return "cannot spoil the disk";
        if (c.diagnostics) {
            setenv("PS_DIAGNOSTICS", "1", 1);
        } else {
            unsetenv("PS_DIAGNOSTICS");
        }

        const std::string script = (_work / "unwritable.script").string();
        const std::string errors = (_work / "unwritable.err").string();
        std::ofstream(script) << SCRIPT;
        e2e::Launch run({_runner, "--headless", "--content", _content, "--data", disk.path(), "--lang", "en",
                         "--country", "US", "--seed", "1", "--script", script},
                        errors);
        if (!run.started()) return "cannot start " + _runner;
        std::string problem;
        const int code = run.runUntil(nullptr, [&](const std::string&) {
            if (run.lines().size() != 1) return;
            const Saved before = savedIn(disk.path());
            if (before.stars != SEEDED_STARS || !before.sound)
                problem = "the store changed while its disk took no writes";
            if (!c.mend(disk)) problem = "cannot mend the disk";
        });
        if (!problem.empty()) return problem;
        if (code != 0) return "the runner stopped with exit " + std::to_string(code);
        if (run.lines().size() != 2) return "the script did not play to its end";

        int told = 0;
        for (const std::string& line : linesOf(errors)) {
            if (line.rfind("could not save progress", 0) != 0) continue;
            ++told;
            if (line != c.line) return "the error stream says \"" + line + "\"";
        }
        if (told != 1) return "the error stream tells it " + std::to_string(told) + " times, not once";
        const Saved after = savedIn(disk.path());
        if (after.stars != SEEDED_STARS - PARTY_PRICE || !after.sound) {
            std::ostringstream why;
            why << "after the disk was mended the store holds " << after.stars << " stars and the sound "
                << (after.sound ? "on" : "off") << ", the run ended with " << SEEDED_STARS - PARTY_PRICE << " and on";
            return why.str();
        }
        return "";
    }

private:
    std::string _runner;
    std::string _content;
    fs::path _work;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: e2e_unwritable RUNNER CONTENT WORK\n";
        return 2;
    }
    const fs::path work = fs::absolute(argv[3]);
    std::error_code error;
    fs::create_directories(work, error);
    const Case cases[] = {
        {"a full disk", "could not save progress: disk full", false,
         [](testsupport::SmallDisk& disk) { return disk.fill(); },
         [](testsupport::SmallDisk& disk) {
             disk.freeUp();
             return true;
         }},
        {"a read-only disk, with diagnostics on", "could not save progress: read-only", true,
         [](testsupport::SmallDisk& disk) { return disk.setReadOnly(true); },
         [](testsupport::SmallDisk& disk) { return disk.setReadOnly(false); }},
    };
    UnwritableRun run(fs::absolute(argv[1]).string(), argv[2], work);
    int failures = 0;
    for (const Case& c : cases) {
        const std::string problem = run.play(c);
        if (problem == testsupport::SmallDisk::CANNOT_MOUNT) {
            std::cout << "skipped: " << problem << "\n";
            return SKIPPED;
        }
        std::cout << c.what << ": " << (problem.empty() ? "held" : problem) << "\n";
        if (!problem.empty()) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
