/*
 * Redirects file descriptor 2 itself, so output from C libraries is caught as well; the
 * constructor keeps a duplicate of it and the destructor puts that back.
 */
#include "engine/audio/QuietStderr.h"

#include "engine/base/Log.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

QuietStderr::QuietStderr() {
    if (diagnosticsEnabled()) return;
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull < 0) return;
    // Text buffered before the scope still belongs to the real output.
    std::fflush(stderr);
    _saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (_saved >= 0) ::dup2(devNull, STDERR_FILENO);
    ::close(devNull);
}

QuietStderr::~QuietStderr() {
    // Nothing was redirected, so there is nothing to restore.
    if (_saved < 0) return;
    std::fflush(stderr);
    ::dup2(_saved, STDERR_FILENO);
    ::close(_saved);
}

} // namespace engine
