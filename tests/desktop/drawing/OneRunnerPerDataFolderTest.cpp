// Real runner processes on data folders: while one plays, a second one on the same folder
// refuses at once (exit 2, saying why) and writes nothing there, one on another folder plays,
// and once the first is killed its folder is free again. The runners draw offscreen, so this
// loads the GPU driver.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A runner started in a process of its own, its output in files.
class RunnerProcess {
public:
    RunnerProcess(const testsupport::TempDir& dir, const std::string& name, std::vector<std::string> arguments)
        : _out(dir.file(name + ".out")), _err(dir.file(name + ".err")) {
        arguments.insert(arguments.begin(), PS_RUNNER_PROGRAM);
        _pid = fork();
        if (_pid == 0) {
            if (!std::freopen(_out.c_str(), "w", stdout) || !std::freopen(_err.c_str(), "w", stderr)) _exit(127);
            std::vector<char*> argv;
            argv.reserve(arguments.size() + 1);
            for (std::string& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~RunnerProcess() {
        if (_pid > 0 && !_ended) kill(SIGKILL);
    }

    bool running() {
        if (_ended) return false;
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) != _pid) return true;
        _ended = true;
        _status = status;
        return false;
    }
    // The exit code, or 128 + the signal that ended it.
    int waitForExit() {
        if (!_ended) {
            waitpid(_pid, &_status, 0);
            _ended = true;
        }
        return WIFEXITED(_status) ? WEXITSTATUS(_status) : 128 + WTERMSIG(_status);
    }
    void kill(int signal) {
        ::kill(_pid, signal);
        waitForExit();
    }
    std::string out() const { return read(_out); }
    std::string err() const { return read(_err); }

private:
    static std::string read(const std::string& path) {
        std::ostringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }
    std::string _out;
    std::string _err;
    pid_t _pid = -1;
    bool _ended = false;
    int _status = 0;
};

class OneRunnerPerDataFolder : public ::testing::Test {
protected:
    // An empty pack: every picture is missing, which headless play survives.
    OneRunnerPerDataFolder() {
        std::ofstream manifest(content.file("manifest.txt"));
        std::ofstream(dir.file("state.script")) << "state\n";
    }
    std::vector<std::string> on(const std::string& data, std::vector<std::string> play) const {
        std::vector<std::string> arguments = {"--headless",   "--size", "180x320", "--content",
                                              content.path(), "--data", data};
        arguments.insert(arguments.end(), play.begin(), play.end());
        return arguments;
    }
    std::vector<std::string> stateScript() const { return {"--script", dir.file("state.script")}; }

    // Until the runner has launched on `data` (its store is there), so it holds the folder.
    static bool launched(RunnerProcess& runner, const std::string& data) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(data + "/UserDefault.sqlite")) {
            if (!runner.running() || std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    testsupport::TempDir content;
    testsupport::TempDir dir;
};

TEST_F(OneRunnerPerDataFolder, ASecondRunnerOnTheFolderOfOneThatPlaysRefusesWithExitTwoUntilTheFirstIsGone) {
    const std::string data = dir.file("data");
    RunnerProcess first(dir, "first", on(data, {"--monkey", "1000000000", "--seed", "1"}));
    ASSERT_TRUE(launched(first, data)) << first.err();

    RunnerProcess second(dir, "second", on(data, stateScript()));
    EXPECT_EQ(second.waitForExit(), 2) << second.err();
    EXPECT_NE(second.err().find("partysalon: another partysalon is playing on the data directory " + data),
              std::string::npos)
        << second.err();
    EXPECT_EQ(second.out(), "") << "nothing was played";

    RunnerProcess elsewhere(dir, "elsewhere", on(dir.file("other"), stateScript()));
    EXPECT_EQ(elsewhere.waitForExit(), 0) << "another folder is free: " << elsewhere.err();
    EXPECT_TRUE(first.running()) << "the first plays on: " << first.err();

    // Killed, the first leaves no lock behind.
    first.kill(SIGKILL);
    RunnerProcess third(dir, "third", on(data, stateScript()));
    EXPECT_EQ(third.waitForExit(), 0) << third.err();
    EXPECT_EQ(third.out().find("{\"scene\":1,"), 0u) << third.out();
}

} // namespace
