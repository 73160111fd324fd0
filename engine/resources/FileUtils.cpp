#include "engine/resources/FileUtils.h"

#include "engine/base/Log.h"
#include "engine/resources/AssetBundles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {
namespace {

// Directories and names are joined by plain concatenation, so the slash has to be there: "a" and
// "a/" both give "a/". An empty string would give "/", the file system root.
std::string withTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Absolute, normalised and ending in '/'; relative paths are taken from the current directory.
std::string absoluteDirectory(const std::string& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path.empty() ? fs::path(".") : fs::path(path), error);
    if (error) absolute = fs::path(path);
    // Normalising works on the text alone and follows no symbolic links. With "" and a current
    // directory of /home/game, "/home/game/." becomes "/home/game/".
    return withTrailingSlash(absolute.lexically_normal().string());
}

// The error_code overload reports a missing or unreachable path as false instead of throwing.
// Directories do not count.
bool isRegularFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// What a written file's temporary sibling adds to its name, before the process and a count.
const char* const TEMPORARY_INFIX = ".tmp-";

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string temporaryDirectory() {
    std::error_code error;
    fs::path temporary = fs::temp_directory_path(error);
    return withTrailingSlash(error ? std::string("/tmp") : temporary.string());
}

// A folder named for the application in the user's data home. Without a name the data is kept
// out of the user's folders rather than mixed with another application's.
std::string defaultWritablePath(const std::string& applicationName) {
    if (applicationName.empty()) {
        diagnostic("FileUtils: no application name, so saved data goes to the temporary directory");
        return temporaryDirectory() + "unnamed/";
    }
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // An empty or relative value is treated as unset, so the variable cannot tie the folder to the
    // current directory.
    if (dataHome && isAbsolute(dataHome)) return withTrailingSlash(dataHome) + applicationName + "/";
    const char* home = std::getenv("HOME");
    if (home && isAbsolute(home)) return withTrailingSlash(home) + ".local/share/" + applicationName + "/";
    return temporaryDirectory() + applicationName + "/";
}

// Reads the whole file; false when it cannot be opened or read to the end. Off the main thread
// a file too large is refused without a word.
template <class Buffer>
bool readWholeFile(const std::string& path, Buffer& out, bool onMainThread = true) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(file) : -1;
    if (size > FileUtils::MAX_FILE_BYTES) {
        if (onMainThread)
            diagnostic("FileUtils: \"%s\" is larger than %ld bytes", path.c_str(), FileUtils::MAX_FILE_BYTES);
        ok = false;
    }
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(static_cast<size_t>(size));
        ok = std::fread(out.data(), 1, out.size(), file) == out.size();
    }
    std::fclose(file);
    if (!ok) out.clear();
    return ok;
}

// write() may take fewer bytes than offered, so the loop advances by what was taken: 100 bytes
// with 60 accepted leaves 40 for the next round. EINTR means nothing was written and the same
// bytes are offered again.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

// The instance is not deleted, so it stays usable while other static objects are destroyed at
// exit.
FileUtils* FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();
    return instance;
}

FileUtils::FileUtils() { reset(); }

void FileUtils::reset() {
    // The current directory is captured here; a later change of directory does not move the root.
    _resourceRoot = absoluteDirectory("");
    _searchPaths.clear();
    _writablePath.clear();
    _applicationName.clear();
    _fullPathCache.clear();
}

void FileUtils::setResourceRoot(const std::string& path) {
    _resourceRoot = absoluteDirectory(path);
    // The cache is keyed by the name alone, so hits from the old root would otherwise still be
    // returned.
    _fullPathCache.clear();
}

void FileUtils::addSearchPath(const std::string& path) {
    if (path.empty()) return; // the root itself, which is always searched first
    // The slash is added before the duplicate test, so "img" and "img/" are one entry. The
    // comparison is textual: "./img/" would be another.
    std::string entry = withTrailingSlash(path);
    if (std::find(_searchPaths.begin(), _searchPaths.end(), entry) != _searchPaths.end()) return;
    _searchPaths.push_back(std::move(entry));
    // Cheap, and every answer then reflects the current list whatever the cached names were.
    _fullPathCache.clear();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    if (isAbsolute(filename)) return isRegularFile(filename) || AssetBundles::fetchNow(filename) ? filename : "";

    auto cached = _fullPathCache.find(filename);
    if (cached != _fullPathCache.end()) {
        if (isRegularFile(cached->second)) return cached->second;
        _fullPathCache.erase(cached);
    }

    std::vector<std::string> candidates{fs::path(_resourceRoot + filename).lexically_normal().string()};
    for (const std::string& path : _searchPaths)
        candidates.push_back(
            fs::path((isAbsolute(path) ? path : _resourceRoot + path) + filename).lexically_normal().string());
    std::string found;
    // Every place on disk first: a bundle still on its way is asked only for a file nowhere else.
    for (auto check : {isRegularFile, +[](const std::string& path) { return AssetBundles::fetchNow(path); }}) {
        auto hit = std::find_if(candidates.begin(), candidates.end(), check);
        if (hit != candidates.end()) {
            found = *hit;
            break;
        }
    }
    // Misses are not cached: a file written later (a download, a saved picture) must be found.
    if (!found.empty()) _fullPathCache.emplace(filename, found);
    return found;
}

bool FileUtils::isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }

void FileUtils::purgeCachedEntries() { _fullPathCache.clear(); }

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::vector<uint8_t> data;
    std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        diagnostic("FileUtils: no file \"%s\"", filename.c_str());
    } else if (!readWholeFile(path, data)) {
        diagnostic("FileUtils: cannot read \"%s\"", path.c_str());
    }
    // An empty result can also mean that the file exists and holds no bytes.
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string text;
    std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        diagnostic("FileUtils: no file \"%s\"", filename.c_str());
    } else if (!readWholeFile(path, text)) {
        diagnostic("FileUtils: cannot read \"%s\"", path.c_str());
    }
    return text;
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const {
    std::string whyNot;
    if (writeFileAt(data, path, whyNot)) return true;
    diagnostic("FileUtils: %s", whyNot.c_str());
    return false;
}

bool FileUtils::readFileAt(const std::string& path, std::vector<uint8_t>& data) {
    return readWholeFile(path, data, false);
}

bool FileUtils::writeFileAt(const std::vector<uint8_t>& data, const std::string& path, std::string& whyNot) {
    if (path.empty() || path.back() == '/') {
        whyNot = "cannot write to \"" + path + "\"";
        return false;
    }
    static std::atomic<unsigned> counter{0};
    // A leftover of a crashed run with the same name is garbage, so it may be truncated.
    std::string temporary = path + TEMPORARY_INFIX + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        whyNot = "cannot create \"" + temporary + "\": " + std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    whyNot = "cannot write \"" + path + "\": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
}

void FileUtils::removeInterruptedWrites(const std::string& path) const {
    const fs::path target(path);
    const std::string prefix = target.filename().string() + TEMPORARY_INFIX;
    std::error_code error;
    for (fs::directory_iterator entry(target.parent_path().empty() ? "." : target.parent_path(), error), end;
         !error && entry != end; entry.increment(error)) {
        if (entry->path().filename().string().compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code removal;
        fs::remove(entry->path(), removal);
        diagnostic("FileUtils: \"%s\", left by an interrupted write, %s", entry->path().c_str(),
                   removal ? "cannot be removed" : "removed");
    }
}

void FileUtils::setApplicationName(const std::string& name) {
    // The name becomes one folder: anything that would climb out of the data home is refused.
    if (name.find('/') != std::string::npos || name == "." || name == "..") {
        diagnostic("FileUtils: \"%s\" is not a folder name; the application stays unnamed", name.c_str());
        // A refused name also drops the one set before.
        _applicationName.clear();
        return;
    }
    _applicationName = name;
}

std::string FileUtils::getWritablePath() const {
    std::string path = _writablePath.empty() ? defaultWritablePath(_applicationName) : _writablePath;
    std::error_code error;
    // A directory that already exists is no error. When creation fails, the path is still
    // returned, and the caller meets the failure on writing.
    fs::create_directories(path, error);
    if (error) diagnostic("FileUtils: cannot create \"%s\": %s", path.c_str(), error.message().c_str());
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    // "" is stored as it is, since it marks the default; absoluteDirectory would turn it into the
    // current directory.
    _writablePath = path.empty() ? std::string() : absoluteDirectory(path);
}

} // namespace engine
