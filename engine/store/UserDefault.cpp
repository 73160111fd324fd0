#include "engine/store/UserDefault.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/resources/FileUtils.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <system_error>

#include <unistd.h>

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
// a journal left behind would be played back into the fresh store. Returns why it could not.
std::error_code setAside(const std::string& file) {
    std::string aside;
    for (int n = 1;; ++n) {
        aside = file + ".corrupt-" + std::to_string(n);
        if (!pathExists(aside)) break;
    }
    std::error_code error;
    fs::rename(file, aside, error);
    if (error) {
        diagnostic("user defaults: cannot move %s aside: %s", file.c_str(), error.message().c_str());
        return error;
    }
    diagnostic("user defaults: %s kept as %s; starting with defaults", file.c_str(), aside.c_str());
    for (const char* sidecar : {"-journal", "-wal", "-shm"}) {
        const std::string from = file + sidecar;
        if (!pathExists(from)) continue;
        fs::rename(from, aside + sidecar, error);
        if (error) fs::remove_all(from, error);
    }
    return {};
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

UserDefault::SaveFailureHook& saveFailureHook() {
    static UserDefault::SaveFailureHook hook;
    return hook;
}

UserDefault::SaveFailure classify(int code, int systemError) {
    using SaveFailure = UserDefault::SaveFailure;
    if ((code & 0xff) == SQLITE_FULL || systemError == ENOSPC || systemError == EDQUOT) return SaveFailure::DiskFull;
    // A folder the process may not write in is as read-only to the player as a read-only disk.
    if ((code & 0xff) == SQLITE_READONLY || systemError == EROFS || systemError == EACCES || systemError == EPERM)
        return SaveFailure::ReadOnly;
    return SaveFailure::Unavailable;
}

// Why no store could be made at `file` where SQLite gives no reason of its own.
UserDefault::SaveFailure whyNotCreated(const std::string& file) {
    std::string folder = fs::path(file).parent_path().string();
    if (folder.empty()) folder = ".";
    if (::access(folder.c_str(), W_OK) == 0) return UserDefault::SaveFailure::Unavailable;
    return classify(SQLITE_OK, errno);
}

template <class Number>
std::string formatNumber(Number value) {
    char buffer[64];
    auto result = toChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

// What a key holds, as SQLite keeps it; type is SQLITE_NULL for none.
struct UserDefault::Value {
    int type = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string text;
};

struct UserDefault::Unsaved {
    // By key: a value set twice before it could be written is written once, as last set.
    std::map<std::string, Value> values;
    int batchDepth = 0;
    // The failure last told to the hook; none since the last commit that succeeded.
    std::optional<SaveFailure> reported;
    // Why the last open failed, for the commits made without a store.
    SaveFailure openFailure = SaveFailure::Unavailable;
};

struct UserDefault::Database {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    // What the last failed open or write left: SQLite's code, the system's error, the message.
    int failureCode = SQLITE_OK;
    int failureErrno = 0;
    std::string failureMessage;

    ~Database() {
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        sqlite3_close_v2(db);
    }

    // NotCreated: there was no file, and none could be made.
    enum class Outcome { Ok, Bad, Unavailable, NotCreated };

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
        noteFailure(rc);
        diagnostic("user defaults: cannot open %s: %s", file.c_str(), sqlite3_errstr(rc));
        if (!existed) return Outcome::NotCreated;
        if (meansBadFile(rc)) return Outcome::Bad;
        diagnostic("user defaults: %s left as it is; running on defaults, saving nothing", file.c_str());
        return Outcome::Unavailable;
    }

    void noteFailure(int rc) {
        failureCode = rc;
        failureErrno = db ? sqlite3_system_errno(db) : 0;
        failureMessage = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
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

    Value read(const std::string& key) {
        Value value;
        sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(select);
        if (rc == SQLITE_ROW) {
            value.type = sqlite3_column_type(select, 0);
            if (value.type == SQLITE_INTEGER) value.integer = sqlite3_column_int64(select, 0);
            if (value.type == SQLITE_FLOAT) value.real = sqlite3_column_double(select, 0);
            if (value.type == SQLITE_TEXT) {
                const unsigned char* text = sqlite3_column_text(select, 0);
                value.text.assign(reinterpret_cast<const char*>(text), sqlite3_column_bytes(select, 0));
            }
        } else if (rc != SQLITE_DONE) {
            diagnostic("user defaults: cannot read \"%s\": %s", key.c_str(), sqlite3_errmsg(db));
        }
        sqlite3_reset(select);
        sqlite3_clear_bindings(select);
        return value;
    }

    // All values in one transaction: SQLITE_OK, or the code of the step that failed, after
    // which nothing of them is in the file.
    int write(const std::map<std::string, Value>& values) {
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            noteFailure(rc);
            return rc;
        }
        for (auto entry = values.begin(); rc == SQLITE_OK && entry != values.end(); ++entry) {
            const std::string& key = entry->first;
            sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            bind(upsert, 2, entry->second);
            rc = sqlite3_step(upsert);
            if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
            } else {
                noteFailure(rc);
            }
            sqlite3_reset(upsert);
            sqlite3_clear_bindings(upsert);
        }
        if (rc == SQLITE_OK) {
            rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) return rc;
            noteFailure(rc);
        }
        // SQLite rolls some failures back by itself; the others are rolled back here.
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }

    static void bind(sqlite3_stmt* statement, int index, const Value& value) {
        switch (value.type) {
        case SQLITE_INTEGER: sqlite3_bind_int64(statement, index, value.integer); break;
        case SQLITE_FLOAT: sqlite3_bind_double(statement, index, value.real); break;
        case SQLITE_TEXT:
            sqlite3_bind_text(statement, index, value.text.data(), static_cast<int>(value.text.size()), SQLITE_STATIC);
            break;
        default: sqlite3_bind_null(statement, index); break;
        }
    }
};

void UserDefault::setCommitHook(CommitHook hook) { commitHook() = hook; }

void UserDefault::setSaveFailureHook(SaveFailureHook hook) { saveFailureHook() = std::move(hook); }

const char* UserDefault::describe(SaveFailure failure) {
    switch (failure) {
    case SaveFailure::DiskFull: return "disk full";
    case SaveFailure::ReadOnly: return "read-only";
    case SaveFailure::Unavailable: break;
    }
    return "store unavailable";
}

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

UserDefault::UserDefault() : _unsaved(std::make_unique<Unsaved>()) {}
UserDefault::~UserDefault() = default;

bool UserDefault::open(const std::string& directoryOrFilePath) {
    close();
    return openFile(resolveFilePath(directoryOrFilePath));
}

bool UserDefault::openFile(const std::string& filePath) {
    _database.reset();
    _lazyOpenTried = true;
    _filePath = filePath;
    const auto cannotSetAside = [this](const std::error_code& error) {
        _unsaved->openFailure = classify(SQLITE_OK, error.value());
        return false;
    };

    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(_filePath, error)) && !fs::exists(fs::status(_filePath, error))) {
        // Creating the store through it would put the progress wherever the link points.
        diagnostic("user defaults: %s links to nothing", _filePath.c_str());
        if (const std::error_code failed = setAside(_filePath)) return cannotSetAside(failed);
    }
    const fs::file_status status = fs::status(_filePath, error);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        diagnostic("user defaults: %s is not a file", _filePath.c_str());
        if (const std::error_code failed = setAside(_filePath)) return cannotSetAside(failed);
    }

    auto database = std::make_unique<Database>();
    Database::Outcome outcome = database->open(_filePath);
    if (outcome == Database::Outcome::Bad) {
        database.reset();
        if (const std::error_code failed = setAside(_filePath)) return cannotSetAside(failed);
        database = std::make_unique<Database>();
        outcome = database->open(_filePath);
    }
    if (outcome != Database::Outcome::Ok) {
        SaveFailure failure = classify(database->failureCode, database->failureErrno);
        if (outcome == Database::Outcome::NotCreated) {
            if (failure == SaveFailure::Unavailable) failure = whyNotCreated(_filePath);
            // Nothing of the player's can be overwritten where there was no store.
            _reopenAtCommit = true;
        }
        _unsaved->openFailure = failure;
        return false;
    }
    _database = std::move(database);
    _reopenAtCommit = false;
    return true;
}

void UserDefault::close() {
    _database.reset();
    _lazyOpenTried = false;
    _reopenAtCommit = false;
    _unsaved->values.clear();
    _unsaved->reported.reset();
    _unsaved->openFailure = SaveFailure::Unavailable;
}

bool UserDefault::isOpen() const { return _database != nullptr; }

const std::string& UserDefault::getFilePath() const { return _filePath; }

UserDefault::Database* UserDefault::database() {
    if (_opensLazily) {
        const std::string wanted =
            resolveFilePath(storePath().empty() ? FileUtils::getInstance()->getWritablePath() : storePath());
        if (wanted != _filePath) close();
        if (!_database && !_lazyOpenTried) openFile(wanted);
    }
    return _database.get();
}

UserDefault::Value UserDefault::lookup(const std::string& key) {
    Database* store = database();
    const auto unsaved = _unsaved->values.find(key);
    if (unsaved != _unsaved->values.end()) return unsaved->second;
    return store ? store->read(key) : Value();
}

void UserDefault::set(const std::string& key, Value value) {
    database(); // a change of the store path drops what was meant for the old store first
    _unsaved->values[key] = std::move(value);
    if (_unsaved->batchDepth == 0) commit();
}

void UserDefault::commit() {
    Unsaved& unsaved = *_unsaved;
    if (unsaved.values.empty()) return;
    database();
    if (_reopenAtCommit) reopen();
    Database* store = _database.get();
    if (!store) return failed(unsaved.openFailure, "no store open");
    if (store->write(unsaved.values) != SQLITE_OK) {
        const SaveFailure failure = classify(store->failureCode, store->failureErrno);
        // A store opened while its disk was read-only stays read-only: the next commit opens
        // it afresh. Its values are the ones this run started from, so nothing is overwritten.
        if (failure == SaveFailure::ReadOnly) _reopenAtCommit = true;
        return failed(failure, store->failureMessage.c_str());
    }
    unsaved.values.clear();
    unsaved.reported.reset();
    if (commitHook()) commitHook()();
}

// The connection in use keeps serving gets when no other can be opened.
void UserDefault::reopen() {
    std::unique_ptr<Database> current = std::move(_database);
    if (!openFile(_filePath)) _database = std::move(current);
}

void UserDefault::failed(SaveFailure failure, const char* why) {
    diagnostic("user defaults: %zu value(s) kept for a later commit (%s): %s", _unsaved->values.size(),
               describe(failure), why);
    if (_unsaved->reported == failure) return;
    _unsaved->reported = failure;
    if (saveFailureHook()) saveFailureHook()(failure);
}

UserDefault::Batch::Batch(UserDefault* store) : _store(store) { ++_store->_unsaved->batchDepth; }

UserDefault::Batch::~Batch() {
    if (--_store->_unsaved->batchDepth == 0) _store->commit();
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const Value value = lookup(key);
    switch (value.type) {
    case SQLITE_INTEGER: return value.integer != 0;
    case SQLITE_FLOAT: return value.real != 0.0;
    case SQLITE_TEXT: {
        if (value.text == "true") return true;
        if (value.text == "false") return false;
        double number = 0.0;
        return parseReal(value.text, number) ? number != 0.0 : defaultValue;
    }
    default: return defaultValue;
    }
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const Value value = lookup(key);
    std::int64_t number = 0;
    switch (value.type) {
    case SQLITE_INTEGER: number = value.integer; break;
    case SQLITE_FLOAT:
        // Checked as a double first: converting an out-of-range double to an integer is undefined.
        if (!(std::fabs(value.real) < 4294967296.0)) return defaultValue;
        number = static_cast<std::int64_t>(value.real);
        break;
    case SQLITE_TEXT:
        if (!parseInteger(value.text, number)) return defaultValue;
        break;
    default: return defaultValue;
    }
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(number);
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    const Value value = lookup(key);
    double number = 0.0;
    switch (value.type) {
    case SQLITE_INTEGER: return static_cast<float>(value.integer);
    case SQLITE_FLOAT: number = value.real; break;
    case SQLITE_TEXT:
        if (!parseReal(value.text, number)) return defaultValue;
        break;
    default: return defaultValue;
    }
    if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max()) return defaultValue;
    return static_cast<float>(number);
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    Value value = lookup(key);
    switch (value.type) {
    case SQLITE_TEXT: return std::move(value.text);
    case SQLITE_INTEGER: return formatNumber(value.integer);
    case SQLITE_FLOAT:
        // Reals come from setFloatForKey, so the float's shortest spelling is the exact one.
        return formatNumber(static_cast<float>(value.real));
    default: return defaultValue;
    }
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    Value stored;
    stored.type = SQLITE_INTEGER;
    stored.integer = value ? 1 : 0;
    set(key, std::move(stored));
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    Value stored;
    stored.type = SQLITE_INTEGER;
    stored.integer = value;
    set(key, std::move(stored));
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    Value stored;
    stored.type = SQLITE_FLOAT;
    stored.real = value;
    set(key, std::move(stored));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    Value stored;
    stored.type = SQLITE_TEXT;
    stored.text = value;
    set(key, std::move(stored));
}

} // namespace engine
