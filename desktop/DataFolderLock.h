// One runner at a time on a data folder: two would write the same store, saved faces and
// pictures over each other. The lock is an flock on a file in the folder, held as long as the
// object lives (in the runner, the whole run); the system lets it go when the process ends, killed
// or not, so a crash never leaves the folder locked.
#pragma once

#include <memory>
#include <string>

namespace desktop {

class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = "partysalon.lock";

    enum class Outcome { LOCKED, HELD_ELSEWHERE, UNLOCKABLE };

    struct Result {
        Outcome outcome = Outcome::UNLOCKABLE;
        // Held while it lives; null unless LOCKED.
        std::unique_ptr<DataFolderLock> lock;
        // Why the folder could not be locked; empty when it was.
        std::string reason;
    };

    // HELD_ELSEWHERE when another process (or another lock in this one) holds the folder;
    // UNLOCKABLE when no lock file can be opened there, as in a read-only folder, where no
    // runner can overwrite anything.
    static Result acquire(const std::string& folder);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int descriptor) : _descriptor(descriptor) {}
    int _descriptor;
};

} // namespace desktop
