// The user-default store: typed values by key, kept in one SQLite file in the writable directory.
// Every set is committed at once, alone or with the others of its batch in one transaction, so
// progress survives a killed process; a value that cannot be written (a full disk, a read-only
// folder) is kept and goes with the next commit that succeeds. A file that holds no store of
// ours is kept aside for inspection and replaced by a fresh one.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// A value keeps the type it was set with (bools as the integers 0 and 1). Reading a key under
// another type converts where the meaning is plain, and gives the default where it is not:
// - as bool: a number is true when nonzero; text "true"/"false", or text holding a number;
// - as integer: a real is truncated toward zero; text must be a decimal integer in full;
// - as float: an integer converts; text must be a decimal number in full;
// - as string: numbers are written in decimal, so a bool reads as "0" or "1".
// Text such as "abc" read as a number, or a number out of the int range, gives the default.
//
// Used from the main thread only.
class UserDefault {
public:
    // The game's store, opened on first use at the path given to setStorePath().
    static UserDefault* getInstance();

    // Where getInstance() opens the store; unless set (or set to ""), "UserDefault.sqlite" in
    // the writable directory, following it when it changes. A store open elsewhere is closed,
    // so the next get or set opens it at the new path.
    static void setStorePath(const std::string& directoryOrFilePath);

    UserDefault();
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    // Opens the store, closing any other first. A path ending in ".sqlite" names the file itself;
    // any other path is a directory that holds "UserDefault.sqlite". Returns false when no store
    // could be opened or created there: gets then return their defaults or what was set since.
    // Only a file that is not a database, is damaged or holds other tables is moved aside (as
    // "UserDefault.sqlite.corrupt-N") for a fresh store. A store that merely cannot be opened
    // now (no file descriptors, no permission, a hot journal beside a read-only file, a lock
    // held longer than kLockWaitMilliseconds) is left as it is, so a later open finds it intact:
    // nothing set in this run is written into it. Where there was no store yet, every commit
    // tries again to create it. A link to nothing in place of the file is moved aside, never
    // followed.
    bool open(const std::string& directoryOrFilePath);
    // Closes the store; values that could not be written yet are dropped with it.
    void close();
    bool isOpen() const;
    // The store file in use, or the one that open() last tried; empty before any open.
    const std::string& getFilePath() const;

    // Gets see every value set, written or not.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = std::string());

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);

    // While a batch of a store lives, its sets wait; when the outermost batch ends they are
    // committed in one transaction, so a kill keeps all of them or none. One action of the
    // player that changes several keys holds a batch around them.
    class Batch {
    public:
        explicit Batch(UserDefault* store = UserDefault::getInstance());
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        UserDefault* _store;
    };

    // Runs after every commit, with nothing else of the store's in flight: where the file lives
    // in memory (the browser), the host copies it to lasting storage there. nullptr for none.
    using CommitHook = void (*)();
    static void setCommitHook(CommitHook hook);

    // Why values could not be written.
    enum class SaveFailure { DiskFull, ReadOnly, Unavailable };
    // "disk full", "read-only", "store unavailable".
    static const char* describe(SaveFailure failure);
    // Runs once when commits start failing, and again only when a commit has succeeded in
    // between or they fail for another reason, never once per value: the host tells the player
    // their progress is not being kept. nullptr for none.
    using SaveFailureHook = std::function<void(SaveFailure)>;
    static void setSaveFailureHook(SaveFailureHook hook);

    static constexpr const char* kFileName = "UserDefault.sqlite";
    // How long a store locked by another process is waited for, at open and at every get or set.
    static constexpr int kLockWaitMilliseconds = 3000;

private:
    struct Database;
    struct Value;
    struct Unsaved;

    // Opens lazily at the store path when this is the shared instance and nothing is open yet.
    Database* database();
    // Opens the file without dropping the values still to be written.
    bool openFile(const std::string& filePath);
    Value lookup(const std::string& key);
    void set(const std::string& key, Value value);
    // Writes every unsaved value in one transaction, or keeps them all for the next commit.
    void commit();
    void reopen();
    void failed(SaveFailure failure, const char* why);

    std::unique_ptr<Database> _database;
    std::unique_ptr<Unsaved> _unsaved;
    std::string _filePath;
    bool _opensLazily = false; // only the shared instance
    bool _lazyOpenTried = false;
    // The next commit opens the file again: no store of the player's was there to keep intact,
    // or the one open was opened read-only.
    bool _reopenAtCommit = false;
};

} // namespace engine
