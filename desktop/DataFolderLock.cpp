/*
 * Opens or creates the lock file in the folder and takes an exclusive flock on it without waiting.
 * The descriptor then passes to the returned object, whose destructor closes it and so ends the
 * lock.
 */
#include "desktop/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace desktop {

DataFolderLock::Result DataFolderLock::acquire(const std::string& folder) {
    std::string path = folder;
    // An empty folder gives a path in the working directory.
    if (!path.empty() && path.back() != '/') path += '/';
    path += FILE_NAME;
    // A lock file left by an earlier run is opened as it is: read access is enough to lock it.
    int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return {Outcome::UNLOCKABLE, nullptr, path + ": " + std::strerror(errno)};
    int locked = 0;
    do {
        locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Saved before close(), which may overwrite errno and so make a held lock look UNLOCKABLE.
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK) return {Outcome::HELD_ELSEWHERE, nullptr, path + " is locked"};
        return {Outcome::UNLOCKABLE, nullptr, path + ": " + std::strerror(error)};
    }
    return {Outcome::LOCKED, std::unique_ptr<DataFolderLock>(new DataFolderLock(descriptor)), ""};
}

DataFolderLock::~DataFolderLock() { ::close(_descriptor); }

} // namespace desktop
