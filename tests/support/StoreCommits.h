// What the game's store file holds after each of its commits, for the keys a test names: the
// states a later launch may find after a kill at any moment. Read from the file by a second
// connection, as that launch would read it.
#pragma once

#include "engine/store/UserDefault.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class StoreCommits {
public:
    // The keys' values as text, "" for a key the file does not hold.
    using Seen = std::vector<std::vector<std::string>>;

    explicit StoreCommits(std::vector<std::string> keys) : _keys(std::move(keys)) {
        current() = this;
        engine::UserDefault::setCommitHook(record);
    }
    ~StoreCommits() {
        engine::UserDefault::setCommitHook(nullptr);
        current() = nullptr;
    }
    StoreCommits(const StoreCommits&) = delete;
    StoreCommits& operator=(const StoreCommits&) = delete;

    const Seen& seen() const { return _seen; }

private:
    static StoreCommits*& current() {
        static StoreCommits* recording = nullptr;
        return recording;
    }

    static void record() {
        StoreCommits* self = current();
        engine::UserDefault file;
        if (!self || !file.open(engine::UserDefault::getInstance()->getFilePath())) return;
        std::vector<std::string> values;
        for (const std::string& key : self->_keys) values.push_back(file.getStringForKey(key));
        self->_seen.push_back(std::move(values));
    }

    std::vector<std::string> _keys;
    Seen _seen;
};

} // namespace testsupport
