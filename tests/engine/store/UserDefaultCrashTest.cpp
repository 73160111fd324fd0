// A writer process killed at random moments must lose nothing it was told had been saved, and
// keep the values of a batch all together or not at all.
#include "engine/store/UserDefault.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

using engine::UserDefault;

namespace {

// A pair is two keys set in one batch: a text and the number it was made from.
enum class Kind { Integer, String, Float, Bool, Pair };

// The writer's n-th write is fixed by n alone, so the parent can replay what the child did.
struct Write {
    std::string key;
    Kind kind;
    int n;
};

Write writeNumber(int n) {
    switch (n % 6) {
    case 0: return {"counter", Kind::Integer, n};
    case 1: return {"text", Kind::String, n};
    case 2: return {"half", Kind::Float, n};
    case 3: return {"flag", Kind::Bool, n};
    case 4: return {"pair", Kind::Pair, n};
    default: return {"slot" + std::to_string(n / 6 % 40), Kind::String, n};
    }
}

// Long, varying texts make commits touch several pages and grow and shrink the file.
std::string textFor(int n) { return "text " + std::to_string(n) + std::string(n * 37 % 900, '#'); }

void apply(UserDefault& store, const Write& write) {
    switch (write.kind) {
    case Kind::Integer: store.setIntegerForKey(write.key, write.n); break;
    case Kind::String: store.setStringForKey(write.key, textFor(write.n)); break;
    case Kind::Float: store.setFloatForKey(write.key, write.n * 0.5f); break;
    case Kind::Bool: store.setBoolForKey(write.key, write.n % 2 == 0); break;
    case Kind::Pair: {
        const UserDefault::Batch together(&store);
        store.setStringForKey(write.key + ".text", textFor(write.n));
        store.setIntegerForKey(write.key + ".number", write.n);
        break;
    }
    }
}

bool holds(UserDefault& store, const Write& write) {
    switch (write.kind) {
    case Kind::Integer: return store.getIntegerForKey(write.key, -1) == write.n;
    case Kind::String: return store.getStringForKey(write.key) == textFor(write.n);
    case Kind::Float: return store.getFloatForKey(write.key, -1.0f) == write.n * 0.5f;
    case Kind::Bool: return store.getBoolForKey(write.key, write.n % 2 != 0) == (write.n % 2 == 0);
    case Kind::Pair:
        return store.getStringForKey(write.key + ".text") == textFor(write.n) &&
            store.getIntegerForKey(write.key + ".number", -1) == write.n;
    }
    return false;
}

using Model = std::map<std::string, Write>; // the last write of every key

// Checks only keys in the model, so an empty model holds for any store.
bool storeHolds(UserDefault& store, const Model& model) {
    for (const auto& entry : model) {
        if (!holds(store, entry.second)) return false;
    }
    return true;
}

// Reports a number only after its setter has returned, which makes each report a promise that the
// value is saved. Leaves by _exit so that the test program's exit handlers and buffered output,
// copied by fork, do not run twice.
[[noreturn]] void runWriter(const std::string& dir, int first, int reportFd) {
    UserDefault store;
    if (!store.open(dir)) _exit(2);
    for (int n = first;; ++n) {
        apply(store, writeNumber(n));
        if (write(reportFd, &n, sizeof n) != sizeof n) _exit(3);
    }
}

bool anyFileKeptAside(const std::string& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    }
    return false;
}

TEST(UserDefaultCrash, AKilledWriterLosesNoReportedValueAndLeavesAReadableStore) {
    testsupport::TempDir dir;
    std::mt19937 random(20240611);
    Model model;
    // The store, the model and this counter carry over between rounds, so each writer opens what
    // the last kill left behind.
    int next = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A varying number of reports plus up to 1.5 ms spreads the kills over different points of
        // a write.
        const int reportsBeforeKill = std::uniform_int_distribution<int>(0, 150)(random);
        const int extraMicroseconds = std::uniform_int_distribution<int>(0, 1500)(random);

        int reports[2];
        ASSERT_EQ(pipe(reports), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(reports[0]);
            runWriter(dir.path(), next, reports[1]);
        }
        // While the parent held this end open, the read loop after the kill would never see the
        // end of the pipe and would hang.
        close(reports[1]);

        // With no report at all, this makes the replay below empty and leaves write `next` as the
        // one in flight.
        int lastReported = next - 1;
        int reported = 0;
        int n = 0;
        while (reported < reportsBeforeKill && read(reports[0], &n, sizeof n) == sizeof n) {
            lastReported = n;
            ++reported;
        }
        usleep(extraMicroseconds);
        // SIGKILL leaves the writer no chance to tidy up. Reports already in the pipe survive it,
        // so reading on finds the true last one.
        kill(child, SIGKILL);
        while (read(reports[0], &n, sizeof n) == sizeof n) lastReported = n;
        close(reports[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;

        // Everything reported is committed; the write after it may or may not have landed.
        for (int w = next; w <= lastReported; ++w) model[writeNumber(w).key] = writeNumber(w);
        Model withInFlight = model;
        // At most one write can be undecided, because the writer reports each before starting the
        // next.
        withInFlight[writeNumber(lastReported + 1).key] = writeNumber(lastReported + 1);

        UserDefault store;
        ASSERT_TRUE(store.open(dir.path()));
        EXPECT_FALSE(anyFileKeptAside(dir.path()));
        const bool committed = storeHolds(store, model);
        const bool inFlightCommitted = storeHolds(store, withInFlight);
        ASSERT_TRUE(committed || inFlightCommitted) << "after write " << lastReported;
        // Whichever state the store shows becomes the base for the next round.
        if (inFlightCommitted) model = withInFlight;
        // Skips the undecided number: after a last report of 41, write 42 is settled by the model
        // and the next writer starts at 43.
        next = lastReported + 2;
    }
}

} // namespace
