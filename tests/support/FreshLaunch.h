// A launch of the game in a process of its own, on the test's writable folder and store: the
// game's singletons start from nothing there, as after a restart on a device. Two calls in a
// row are a first launch and a restart. Failures inside are reported by the child process and
// fail the calling test.
#pragma once

#include "engine/store/UserDefault.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace testsupport {

inline void inFreshProcess(const std::function<void()>& launch) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        launch();
        engine::UserDefault::getInstance()->close();
        std::fflush(stdout);
        std::fflush(stderr);
        // Skips the test's own clean-up, which belongs to the parent (it would remove the
        // writable folder under the next launch).
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the launch in a fresh process failed";
}

} // namespace testsupport
