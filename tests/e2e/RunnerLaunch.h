// The runner started as a process of its own by the end-to-end drivers (the kill test, the
// unwritable data folder), its standard output read line by line as the lines come, and the
// commits of its store seen as they start and end.
#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;

// One launch of the runner, its output read line by line as it comes and its error stream
// kept in a file. Given a store's journal, it also sees the store's commits: each one makes
// the journal and removes it when done.
class Launch {
public:
    Launch(const std::vector<std::string>& command, const std::string& errorLog, const std::string& journal = "") {
        if (!journal.empty()) watch(journal);
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(pipeEnds[1], STDOUT_FILENO);
            const int log = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (log >= 0) dup2(log, STDERR_FILENO);
            close(pipeEnds[0]);
            if (_journalEvents >= 0) close(_journalEvents);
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
        if (_journalEvents >= 0) close(_journalEvents);
    }
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    // When to kill the runner, from what it did so far (its lines and commits); nullopt while
    // that is not known yet.
    using KillPlan = std::function<std::optional<Clock::time_point>(const Launch&)>;

    // Runs for each line as it arrives, while the runner goes on.
    using LineHook = std::function<void(const std::string& line)>;

    // Reads until the runner exits, or until the plan's moment, where it is killed; then the
    // lines it printed before it died. Without a plan it plays to its end. Returns the exit
    // code, or -1 when it was killed.
    int runUntil(const KillPlan& plan, LineHook onLine = nullptr) {
        _onLine = std::move(onLine);
        bool open = true;
        while (open) {
            timespec wait{};
            timespec* timeout = nullptr;
            if (const std::optional<Clock::time_point> deadline = plan ? plan(*this) : std::nullopt) {
                const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - Clock::now());
                if (left.count() <= 0) break;
                wait.tv_sec = time_t(left.count() / 1000000000);
                wait.tv_nsec = long(left.count() % 1000000000);
                timeout = &wait;
            }
            pollfd ready[2] = {{_out, POLLIN, 0}, {_journalEvents, POLLIN, 0}};
            if (ppoll(ready, _journalEvents >= 0 ? 2 : 1, timeout, nullptr) <= 0) continue;
            if (ready[1].revents & POLLIN) readJournalEvents();
            if (ready[0].revents & (POLLIN | POLLHUP)) open = readSome();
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
    // When each commit of the watched store began and ended.
    const std::vector<Clock::time_point>& commitStarts() const { return _commitStarts; }
    const std::vector<Clock::time_point>& commitEnds() const { return _commitEnds; }

private:
    void watch(const std::string& journal) {
        const size_t slash = journal.rfind('/');
        _journalName = slash == std::string::npos ? journal : journal.substr(slash + 1);
        const std::string folder = slash == std::string::npos ? "." : journal.substr(0, slash);
        _journalEvents = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (_journalEvents >= 0 && inotify_add_watch(_journalEvents, folder.c_str(), IN_CREATE | IN_DELETE) < 0) {
            close(_journalEvents);
            _journalEvents = -1;
        }
    }

    void readJournalEvents() {
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = read(_journalEvents, buffer, sizeof buffer)) > 0) {
            const Clock::time_point now = Clock::now();
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && _journalName == event->name) {
                    if (event->mask & IN_CREATE) _commitStarts.push_back(now);
                    if (event->mask & IN_DELETE) _commitEnds.push_back(now);
                }
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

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
    int _journalEvents = -1;
    std::string _journalName;
    std::vector<Clock::time_point> _commitStarts;
    std::vector<Clock::time_point> _commitEnds;
};

} // namespace e2e
