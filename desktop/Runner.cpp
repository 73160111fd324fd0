#include "desktop/Runner.h"

#include "desktop/BoundedInput.h"
#include "desktop/ContentLocation.h"
#include "desktop/DataFolderLock.h"
#include "desktop/FrameProfile.h"
#include "desktop/Monkey.h"
#include "desktop/Options.h"
#include "desktop/Screen.h"
#include "desktop/Script.h"
#include "desktop/ScriptPlayer.h"
#include "desktop/Session.h"
#include "desktop/Settings.h"
#include "desktop/StateReport.h"
#include "desktop/WindowLoop.h"

#include "game/services/ParentalGate.h"

#include "engine/base/Log.h"
#include "engine/store/UserDefault.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <system_error>

namespace desktop {

namespace {

constexpr int PLAYED = 0;
constexpr int FAILED = 1;
constexpr int UNREADABLE = 2;

// Far more than any script a person writes or a tool makes.
constexpr size_t MAX_SCRIPT_BYTES = size_t{8} * 1024 * 1024;

// What every pack the content tools make holds at its root.
const char* const PACK_MANIFEST = "manifest.txt";

bool isContentPack(const std::string& folder) {
    // The overload with an error code does not throw for a missing or unreadable folder; it
    // answers false, which the caller reports as no content pack.
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(folder) / PACK_MANIFEST, error);
}

// A folder that exists or could be made.
bool usableFolder(const std::string& path) {
    std::error_code error;
    // The outcome of the creation is not looked at, because create_directories also returns false
    // for a folder that was already there. Whether a directory stands at the path afterwards
    // decides.
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

// Takes the data folder for this run. Another runner on it refuses this one; a folder that cannot
// be locked (a read-only one, say) is played unlocked, since nothing there can be overwritten.
bool lockDataFolder(const std::string& folder, std::unique_ptr<DataFolderLock>& lock, std::ostream& err) {
    DataFolderLock::Result result = DataFolderLock::acquire(folder);
    if (result.outcome == DataFolderLock::Outcome::HELD_ELSEWHERE) {
        err << "partysalon: another partysalon is playing on the data directory " << folder
            << "; close it first, or give this one another --data\n";
        return false;
    }
    if (result.outcome == DataFolderLock::Outcome::UNLOCKABLE)
        engine::diagnostic("partysalon: cannot lock the data directory (%s); playing unlocked", result.reason.c_str());
    lock = std::move(result.lock);
    return true;
}

// While it lives, the player reads on the error stream, whatever the diagnostics switch says,
// that progress is not being kept: one line when saving starts to fail, not one per value.
class SaveFailureLine {
public:
    explicit SaveFailureLine(std::ostream& err) {
        engine::UserDefault::setSaveFailureHook([&err](engine::UserDefault::SaveFailure failure) {
            err << "could not save progress: " << engine::UserDefault::describe(failure) << std::endl;
        });
    }
    ~SaveFailureLine() { engine::UserDefault::setSaveFailureHook(nullptr); }
    SaveFailureLine(const SaveFailureLine&) = delete;
    SaveFailureLine& operator=(const SaveFailureLine&) = delete;
};

} // namespace

int runPartysalon(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() == 2 && (arguments[1] == "--help" || arguments[1] == "-h")) {
        out << usage();
        return PLAYED;
    }
    const OptionsResult parsed = parseOptions(arguments);
    if (!parsed.options) {
        err << "partysalon: " << parsed.error << '\n' << usage();
        return UNREADABLE;
    }
    const Options& options = *parsed.options;

    Settings settings;
    if (!options.settingsFile.empty()) {
        const SettingsResult loaded = loadSettings(options.settingsFile);
        if (!loaded.settings) {
            err << "partysalon: " << loaded.error << '\n';
            return UNREADABLE;
        }
        settings = *loaded.settings;
    }

    ParsedScript script;
    const bool scripted = !options.scriptFile.empty();
    if (scripted) {
        const FileText file = readBoundedFile(options.scriptFile, MAX_SCRIPT_BYTES);
        if (!file.text) {
            err << "partysalon: script: " << file.error << '\n';
            return UNREADABLE;
        }
        script = parseScript(*file.text);
        if (script.error) {
            err << options.scriptFile << ":" << script.error->line << ": " << script.error->message << '\n';
            return UNREADABLE;
        }
    }

    // A monkey without a seed takes one from the clock and names it in its summary, so the run
    // can be played again.
    const bool monkey = options.monkeyActions.has_value();
    std::optional<long> seed = options.seed;
    if (monkey && !seed) seed = long(std::random_device()() & 0x7fffffff);

    Session::Config config;
    config.screen = options.size;
    config.safeTop = options.safeTop;
    config.contentDir = options.contentDir.empty() ? defaultContentDir() : options.contentDir;
    config.dataDir = options.dataDir;
    config.locale = DeviceLocale::fromEnvironment().overriddenBy(options.language, options.country);
    config.seed = seed;
    config.settings = settings;
    config.scripted = scripted || monkey;
    config.silent = options.headless;
    partysalon::ParentalGate::setEnabled(options.parentalGate);
    if (!isContentPack(config.contentDir)) {
        err << "partysalon: no content pack at " << config.contentDir << " (no " << PACK_MANIFEST << ")\n";
        return UNREADABLE;
    }
    if (!config.dataDir.empty() && !usableFolder(config.dataDir)) {
        err << "partysalon: cannot use the data directory " << config.dataDir << '\n';
        return UNREADABLE;
    }

    // Counted from before the launch, so a missing start-up picture fails a strict run too.
    size_t strictFailures = 0;
    if (options.strict) {
        engine::setDiagnosticsEnabled(true);
        engine::setDiagnosticSink([&err, &strictFailures](const std::string& line) {
            ++strictFailures;
            err << "diagnostic: " << line << '\n';
        });
    }

    const SaveFailureLine saveFailures(err);
    Session session(config);
    std::unique_ptr<DataFolderLock> dataLock;
    if (!lockDataFolder(session.dataDir(), dataLock, err)) return UNREADABLE;
    std::string screenError;
    std::unique_ptr<Screen> screen =
        Screen::open(options.headless ? Screen::Kind::OFFSCREEN : Screen::Kind::WINDOW, options.size, screenError);
    if (!screen && !options.headless) {
        err << "partysalon: cannot open a window (" << screenError << "); try --headless\n";
        return FAILED;
    }
    // Headless play without a renderer still plays; only pictures are missing.
    if (!screen) engine::diagnostic("partysalon: drawing off: %s", screenError.c_str());
    session.attachScreen(std::move(screen));
    if ((scripted || monkey) && !options.headless) session.setFrameHook(scriptedWindowFrame(session));
    std::unique_ptr<FrameProfile> profile;
    if (!options.profileFile.empty()) {
        profile = std::make_unique<FrameProfile>(options.profileFile, int(options.profileEvery));
        if (!profile->good()) {
            err << "partysalon: cannot write the profile " << options.profileFile << '\n';
            return UNREADABLE;
        }
        session.setProfile(profile.get());
    }
    session.launch();

    if (monkey) {
        Monkey player(session, uint64_t(*seed));
        const long played = player.play(*options.monkeyActions);
        out << stateJson(&session.platform()) << std::endl;
        err << player.summary() << '\n';
        return played < *options.monkeyActions && session.stopRequested() ? FAILED : PLAYED;
    }

    if (scripted) {
        const int result = ScriptPlayer(session, options.outDir, out, err).play(script.commands);
        engine::setDiagnosticSink(nullptr);
        if (result == PLAYED && strictFailures > 0) {
            err << "partysalon: " << strictFailures << " diagnostic(s) in a strict run\n";
            return FAILED;
        }
        return result;
    }
    if (options.headless)
        playHeadless(session);
    else
        playInWindow(session);
    return PLAYED;
}

} // namespace desktop
