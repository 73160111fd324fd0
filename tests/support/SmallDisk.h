// A real disk of a few pages for tests of full and read-only storage: a tmpfs mounted on a
// fresh folder, in a mount namespace private to the test process (as root, or in a user
// namespace of its own), so the mount goes with the process however the test ends, and with
// the processes it starts. Tests skip where the system allows neither.
#pragma once

#include "support/TempDir.h"

#include "engine/resources/ImageDecoder.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

class SmallDisk {
public:
    explicit SmallDisk(size_t bytes = 256 * 1024) : _options("size=" + std::to_string(bytes)) {
        // Threads started before would keep the mounts they had, and a user namespace takes a
        // process of one thread: the picture workers start again once the disk is there.
        engine::ImageDecoder::getInstance()->restartWorkers();
        if (!privateMounts()) return;
        _mounted = ::mount("tmpfs", _folder.path().c_str(), "tmpfs", 0, _options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (_mounted) ::umount2(_folder.path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return _mounted; }
    static constexpr const char* CANNOT_MOUNT = "no tmpfs can be mounted here (it needs root or user namespaces)";
    // The disk's root folder, ending in '/'.
    const std::string& path() const { return _folder.path(); }
    std::string file(const std::string& name) const { return _folder.file(name); }

    // Takes every free byte into a file of its own: nothing else can grow.
    bool fill() {
        const int fd = ::open(file(FILLER).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        std::vector<char> block(4096, 'f');
        for (size_t size = block.size(); size > 0; size /= 2)
            while (::write(fd, block.data(), size) == ssize_t(size)) {}
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    void freeUp() { ::unlink(file(FILLER).c_str()); }

    // Remounting read-only needs every file on the disk closed for writing.
    bool setReadOnly(bool readOnly) {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", _folder.path().c_str(), "tmpfs", flags, _options.c_str()) == 0;
    }

private:
    static constexpr const char* FILLER = "filler";

    // Mounts made from here on are seen by this process alone.
    static bool privateMounts() {
        static const bool done = [] {
            const uid_t uid = ::geteuid();
            const gid_t gid = ::getegid();
            if (::unshare(CLONE_NEWNS) != 0) {
                if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
                // Root inside the new user namespace, mapped to the user who ran the test.
                if (!writeFile("/proc/self/setgroups", "deny") ||
                    !writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                    !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                    return false;
            }
            return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        }();
        return done;
    }

    static bool writeFile(const char* path, const std::string& text) {
        FILE* file = std::fopen(path, "w");
        if (!file) return false;
        const bool written = std::fputs(text.c_str(), file) >= 0;
        return std::fclose(file) == 0 && written;
    }

    TempDir _folder;
    std::string _options;
    bool _mounted = false;
};

} // namespace testsupport
