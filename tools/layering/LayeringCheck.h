// Which folders of the repository may include which: the engine knows nothing of the game, the
// game nothing of the runner, each layer of the game nothing of the layers above it, and so on.
// The check reads every #include of the sources and names each one that goes a forbidden way.
#pragma once

#include <string>
#include <vector>

namespace layering {

// An include that breaks a rule, or a folder of the game that is not where the rules expect
// (line 0, no include). Paths are relative to the repository root, with '/'.
struct Crossing {
    std::string file;
    int line = 0;
    std::string include; // as written between the quotes or brackets
    std::string rule;
};

class LayeringCheck {
public:
    explicit LayeringCheck(std::string root);

    // The list at `path` (relative to the root) of crossings let through until the change that
    // removes them, one "FILE INCLUDE" a line, '#' starting a comment. A listed crossing that is
    // no longer there is reported too, so the list only ever shrinks. False, with `error` set,
    // when the list cannot be read or a line is not two words.
    bool readPending(const std::string& path, std::string& error);

    // Every source under the root (C and C++ files, outside hidden folders and build trees),
    // read once; first the game's folders that are missing from its layers or not one of them
    // (when the root holds a game/), then the crossings in file and line order, then the stale
    // pending lines. An include through a macro is followed to the header name the file
    // defines it as, and a line continued with a backslash is read whole.
    std::vector<Crossing> run() const;

private:
    struct Pending {
        std::string file;
        std::string include;
        int line; // in the pending list
    };

    // The file an include of `file` names, relative to the root, or "" when it is not one of
    // ours (a system or library header).
    std::vector<Crossing> misplacedGameFolders() const;

    std::string resolve(const std::string& file, const std::string& include, bool quoted) const;

    std::string _root;
    std::string _pendingPath;
    std::vector<Pending> _pending;
};

// "file:line: #include "x": rule", the form compilers use, so editors jump to the line.
std::string describe(const Crossing& crossing);

} // namespace layering
