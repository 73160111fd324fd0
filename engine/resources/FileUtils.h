// Finds resource files by name and reads and writes whole files.
// Bare and relative names resolve against the resource root, then against each search path
// in the order they were added; saved data goes to the writable directory. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // The default search path, kept absolute and ending in '/'. A relative path (or "") is
    // taken relative to the current directory at the time of the call; the default is the
    // current directory.
    void setResourceRoot(const std::string& path);
    const std::string& getResourceRoot() const { return _resourceRoot; }

    // Appended after the resource root, in order; relative paths are taken relative to the
    // root at lookup time, so changing the root later moves them too. A path already in the
    // list is not added twice.
    void addSearchPath(const std::string& path);
    // The added paths as given, each ending in '/' (the root is not among them).
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // The absolute path of an existing regular file, or "" when there is none. An absolute
    // name is returned unchanged when it exists. Answers are cached; a cached answer whose
    // file has gone is looked up again, but a file that appears earlier in the search order
    // only wins after purgeCachedEntries().
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    void purgeCachedEntries();

    // Content files are far smaller; a bigger one is refused (empty, with a diagnostic), so
    // a damaged or hostile pack cannot make the game allocate gigabytes.
    static constexpr long MAX_FILE_BYTES = 64L * 1024 * 1024;

    // The whole file, resolved like fullPathForFilename; empty when it cannot be read.
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;

    // Writes a sibling temporary file, flushes it to disk and renames it over `path`, so a
    // crash leaves either the old or the new content. The directory must exist.
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const;
    // The same read and write at a path already resolved, for any thread: they touch nothing
    // shared and log nothing (the write says why it failed in `whyNot`).
    static bool readFileAt(const std::string& path, std::vector<uint8_t>& data);
    static bool writeFileAt(const std::vector<uint8_t>& data, const std::string& path, std::string& whyNot);
    // Removes the temporary files that writes of `path` cut short by a crash left beside it.
    // Only for a path that no other process is writing.
    void removeInterruptedWrites(const std::string& path) const;

    // The host names the application, and so the folder of the default writable path; the
    // engine serves any application. One folder name: a name with '/' (or "." or "..") is
    // refused and the application stays unnamed.
    void setApplicationName(const std::string& name);
    const std::string& getApplicationName() const { return _applicationName; }

    // Ends in '/' and is created if missing. The default is the application's folder under
    // $XDG_DATA_HOME, or under ~/.local/share without it; setWritablePath("") restores it.
    // Until the application is named, the default is "unnamed" in the temporary directory.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    // Back to the defaults: current directory as root, no search paths, the default writable
    // path, no application name and an empty cache. For tests.
    void reset();

private:
    FileUtils();

    std::string _resourceRoot;
    std::vector<std::string> _searchPaths;
    std::string _writablePath; // "" until set: the default is worked out on every call
    std::string _applicationName;
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
};

} // namespace engine
