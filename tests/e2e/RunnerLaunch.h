// The runner started as a process of its own by the end-to-end drivers (the kill test, the
// unwritable data folder), its standard output read line by line as the lines come.
#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;

// One launch of the runner, its output read line by line as it comes and its error stream
// kept in a file.
class Launch {
public:
    Launch(const std::vector<std::string>& command, const std::string& errorLog) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(pipeEnds[1], STDOUT_FILENO);
            const int log = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (log >= 0) dup2(log, STDERR_FILENO);
            close(pipeEnds[0]);
            std::vector<char*> argv;
            argv.reserve(command.size() + 1);
            for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(pipeEnds[1]);
        _out = pipeEnds[0];
    }
    ~Launch() {
        if (_out >= 0) close(_out);
    }

    // When to kill the runner, from the times its lines arrived so far; nullopt while that is
    // not known yet.
    using KillPlan = std::function<std::optional<Clock::time_point>(const std::vector<Clock::time_point>&)>;

    // Runs for each line as it arrives, while the runner goes on.
    using LineHook = std::function<void(const std::string& line)>;

    // Reads until the runner exits, or until the plan's moment, where it is killed; then the
    // lines it printed before it died. Without a plan it plays to its end. Returns the exit
    // code, or -1 when it was killed.
    int runUntil(const KillPlan& plan, LineHook onLine = nullptr) {
        _onLine = std::move(onLine);
        bool open = true;
        while (open) {
            int wait = -1;
            if (const std::optional<Clock::time_point> deadline = plan ? plan(_arrivals) : std::nullopt) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
                if (left.count() <= 0) break;
                wait = int(left.count());
            }
            pollfd ready{_out, POLLIN, 0};
            if (poll(&ready, 1, wait) > 0) open = readSome();
        }
        int status = 0;
        if (open) kill(_pid, SIGKILL);
        waitpid(_pid, &status, 0);
        while (open && readSome()) {}
        if (open && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    const std::vector<std::string>& lines() const { return _lines; }
    // When each line arrived.
    const std::vector<Clock::time_point>& arrivals() const { return _arrivals; }
    bool started() const { return _pid > 0 && _out >= 0; }

private:
    // False at the end of the output.
    bool readSome() {
        char buffer[65536];
        const ssize_t got = read(_out, buffer, sizeof buffer);
        if (got <= 0) return false;
        _pending.append(buffer, size_t(got));
        for (size_t end; (end = _pending.find('\n')) != std::string::npos;) {
            _lines.push_back(_pending.substr(0, end));
            _arrivals.push_back(Clock::now());
            _pending.erase(0, end + 1);
            if (_onLine) _onLine(_lines.back());
        }
        return true;
    }

    pid_t _pid = -1;
    int _out = -1;
    std::string _pending;
    std::vector<std::string> _lines;
    std::vector<Clock::time_point> _arrivals;
    LineHook _onLine;
};

} // namespace e2e
