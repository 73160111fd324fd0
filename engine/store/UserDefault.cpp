#include "engine/store/UserDefault.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/resources/FileUtils.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {
namespace {

// WITHOUT ROWID keeps the whole store in one b-tree keyed by name. The value column has no
// declared type, so SQLite keeps each value in the storage class it was bound with.
constexpr const char* kCreateTable = "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSelect = "SELECT value FROM entries WHERE key = ?1";
constexpr const char* kUpsert = "REPLACE INTO entries(key, value) VALUES(?1, ?2)";

// "" stands for the writable directory, looked up at each use so that it follows changes.
std::string& storePath() {
    static std::string path;
    return path;
}

std::string resolveFilePath(const std::string& directoryOrFilePath) {
    const std::string suffix = ".sqlite";
    const std::string& path = directoryOrFilePath;
    if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return path;
    }
    if (path.empty()) return UserDefault::kFileName;
    if (path.back() == '/') return path + UserDefault::kFileName;
    return path + "/" + UserDefault::kFileName;
}

bool pathExists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Moves a bad store out of the way without touching earlier ones, together with its journal:
// a journal left behind would be played back into the fresh store.
bool setAside(const std::string& file) {
    std::string aside;
    for (int n = 1;; ++n) {
        aside = file + ".corrupt-" + std::to_string(n);
        if (!pathExists(aside)) break;
    }
    std::error_code error;
    fs::rename(file, aside, error);
    if (error) {
        diagnostic("user defaults: cannot move %s aside: %s", file.c_str(), error.message().c_str());
        return false;
    }
    diagnostic("user defaults: %s kept as %s; starting with defaults", file.c_str(), aside.c_str());
    for (const char* sidecar : {"-journal", "-wal", "-shm"}) {
        const std::string from = file + sidecar;
        if (!pathExists(from)) continue;
        fs::rename(from, aside + sidecar, error);
        if (error) fs::remove_all(from, error);
    }
    return true;
}

// Only these say that the file itself holds no store of ours. Every other failure (no file
// descriptors, no permission, a lock held elsewhere, a hot journal that cannot be played back
// yet, a full disk) may pass by the next launch, and the file then holds the child's progress.
bool meansBadFile(int code) {
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return true;
    default: return false;
    }
}

bool parseInteger(const std::string& text, std::int64_t& out) {
    const char* end = text.data() + text.size();
    auto result = fromChars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

bool parseReal(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto result = fromChars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

UserDefault::CommitHook& commitHook() {
    static UserDefault::CommitHook hook = nullptr;
    return hook;
}

void dropped(const std::string& key) { diagnostic("user defaults: no store open, \"%s\" is not saved", key.c_str()); }

template <class Number>
std::string formatNumber(Number value) {
    char buffer[64];
    auto result = toChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

struct UserDefault::Database {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;

    ~Database() {
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        sqlite3_close_v2(db);
    }

    enum class Outcome { Ok, Bad, Unavailable };

    // Opens the file and checks it is a readable store of ours, creating the table in a new one.
    Outcome open(const std::string& file) {
        const bool existed = pathExists(file);
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, UserDefault::kLockWaitMilliseconds);
            // A rollback journal with full syncs: a commit is on disk when set returns, and an
            // interrupted one is rolled back by the next open. It also lets a store in a
            // directory that became read-only still be read.
            rc = sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK) rc = check();
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kSelect, -1, &select, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr);
        if (rc == SQLITE_OK) return Outcome::Ok;
        diagnostic("user defaults: cannot open %s: %s", file.c_str(), sqlite3_errstr(rc));
        if (existed && meansBadFile(rc)) return Outcome::Bad;
        if (existed) diagnostic("user defaults: %s left as it is; running on defaults, saving nothing", file.c_str());
        return Outcome::Unavailable;
    }

    // SQLITE_OK for an intact store with our one table (created if the file is new),
    // SQLITE_CORRUPT for a damaged file or one that holds something else; other codes when
    // the file cannot be read now.
    int check() {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW) {
                const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                rc = verdict && std::string(verdict) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
            }
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_OK) return rc;

        statement = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master", -1, &statement, nullptr);
        if (rc != SQLITE_OK) return rc;
        int objects = 0;
        bool ours = false;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            ++objects;
            const unsigned char* sql = sqlite3_column_text(statement, 0);
            ours = sql && std::string(reinterpret_cast<const char*>(sql)) == kCreateTable;
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) return rc;
        if (objects == 0) return sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
        return objects == 1 && ours ? SQLITE_OK : SQLITE_CORRUPT;
    }

    // What a key holds, as SQLite stored it; type is SQLITE_NULL for a missing key.
    struct Stored {
        int type = SQLITE_NULL;
        std::int64_t integer = 0;
        double real = 0.0;
        std::string text;
    };

    Stored read(const std::string& key) {
        Stored stored;
        sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(select);
        if (rc == SQLITE_ROW) {
            stored.type = sqlite3_column_type(select, 0);
            if (stored.type == SQLITE_INTEGER) stored.integer = sqlite3_column_int64(select, 0);
            if (stored.type == SQLITE_FLOAT) stored.real = sqlite3_column_double(select, 0);
            if (stored.type == SQLITE_TEXT) {
                const unsigned char* text = sqlite3_column_text(select, 0);
                stored.text.assign(reinterpret_cast<const char*>(text), sqlite3_column_bytes(select, 0));
            }
        } else if (rc != SQLITE_DONE) {
            diagnostic("user defaults: cannot read \"%s\": %s", key.c_str(), sqlite3_errmsg(db));
        }
        sqlite3_reset(select);
        sqlite3_clear_bindings(select);
        return stored;
    }

    // The statement runs alone, so SQLite commits it as its own transaction before returning.
    template <class Bind>
    void write(const std::string& key, Bind bindValue) {
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        bindValue(upsert, 2);
        const bool committed = sqlite3_step(upsert) == SQLITE_DONE;
        if (!committed) diagnostic("user defaults: cannot store \"%s\": %s", key.c_str(), sqlite3_errmsg(db));
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
        if (committed && commitHook()) commitHook()();
    }
};

void UserDefault::setCommitHook(CommitHook hook) { commitHook() = hook; }

UserDefault* UserDefault::getInstance() {
    static UserDefault shared;
    shared._opensLazily = true;
    return &shared;
}

void UserDefault::setStorePath(const std::string& directoryOrFilePath) {
    storePath() = directoryOrFilePath;
    UserDefault* shared = getInstance();
    if (shared->_filePath != resolveFilePath(directoryOrFilePath)) shared->close();
}

UserDefault::UserDefault() = default;
UserDefault::~UserDefault() = default;

bool UserDefault::open(const std::string& directoryOrFilePath) {
    close();
    _lazyOpenTried = true;
    _filePath = resolveFilePath(directoryOrFilePath);

    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(_filePath, error)) && !fs::exists(fs::status(_filePath, error))) {
        // Creating the store through it would put the progress wherever the link points.
        diagnostic("user defaults: %s links to nothing", _filePath.c_str());
        if (!setAside(_filePath)) return false;
    }
    const fs::file_status status = fs::status(_filePath, error);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        diagnostic("user defaults: %s is not a file", _filePath.c_str());
        if (!setAside(_filePath)) return false;
    }

    auto database = std::make_unique<Database>();
    Database::Outcome outcome = database->open(_filePath);
    if (outcome == Database::Outcome::Bad) {
        database.reset();
        if (!setAside(_filePath)) return false;
        database = std::make_unique<Database>();
        outcome = database->open(_filePath);
    }
    if (outcome != Database::Outcome::Ok) return false;
    _database = std::move(database);
    return true;
}

void UserDefault::close() {
    _database.reset();
    _lazyOpenTried = false;
}

bool UserDefault::isOpen() const { return _database != nullptr; }

const std::string& UserDefault::getFilePath() const { return _filePath; }

UserDefault::Database* UserDefault::database() {
    if (_opensLazily) {
        const std::string wanted =
            resolveFilePath(storePath().empty() ? FileUtils::getInstance()->getWritablePath() : storePath());
        if (wanted != _filePath) close();
        if (!_database && !_lazyOpenTried) open(wanted);
    }
    return _database.get();
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    Database* store = database();
    if (!store) return defaultValue;
    const Database::Stored stored = store->read(key);
    switch (stored.type) {
    case SQLITE_INTEGER: return stored.integer != 0;
    case SQLITE_FLOAT: return stored.real != 0.0;
    case SQLITE_TEXT: {
        if (stored.text == "true") return true;
        if (stored.text == "false") return false;
        double number = 0.0;
        return parseReal(stored.text, number) ? number != 0.0 : defaultValue;
    }
    default: return defaultValue;
    }
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    Database* store = database();
    if (!store) return defaultValue;
    const Database::Stored stored = store->read(key);
    std::int64_t number = 0;
    switch (stored.type) {
    case SQLITE_INTEGER: number = stored.integer; break;
    case SQLITE_FLOAT:
        // Checked as a double first: converting an out-of-range double to an integer is undefined.
        if (!(std::fabs(stored.real) < 4294967296.0)) return defaultValue;
        number = static_cast<std::int64_t>(stored.real);
        break;
    case SQLITE_TEXT:
        if (!parseInteger(stored.text, number)) return defaultValue;
        break;
    default: return defaultValue;
    }
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(number);
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    Database* store = database();
    if (!store) return defaultValue;
    const Database::Stored stored = store->read(key);
    double number = 0.0;
    switch (stored.type) {
    case SQLITE_INTEGER: return static_cast<float>(stored.integer);
    case SQLITE_FLOAT: number = stored.real; break;
    case SQLITE_TEXT:
        if (!parseReal(stored.text, number)) return defaultValue;
        break;
    default: return defaultValue;
    }
    if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max()) return defaultValue;
    return static_cast<float>(number);
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    Database* store = database();
    if (!store) return defaultValue;
    Database::Stored stored = store->read(key);
    switch (stored.type) {
    case SQLITE_TEXT: return std::move(stored.text);
    case SQLITE_INTEGER: return formatNumber(stored.integer);
    case SQLITE_FLOAT:
        // Reals come from setFloatForKey, so the float's shortest spelling is the exact one.
        return formatNumber(static_cast<float>(stored.real));
    default: return defaultValue;
    }
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    Database* store = database();
    if (!store) return dropped(key);
    store->write(key,
                 [value](sqlite3_stmt* statement, int index) { sqlite3_bind_int(statement, index, value ? 1 : 0); });
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    Database* store = database();
    if (!store) return dropped(key);
    store->write(key, [value](sqlite3_stmt* statement, int index) { sqlite3_bind_int(statement, index, value); });
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    Database* store = database();
    if (!store) return dropped(key);
    store->write(key, [value](sqlite3_stmt* statement, int index) { sqlite3_bind_double(statement, index, value); });
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    Database* store = database();
    if (!store) return dropped(key);
    store->write(key, [&value](sqlite3_stmt* statement, int index) {
        sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    });
}

} // namespace engine
