/*
 * Walks the sources under a root, turns each #include into a path relative to that root and holds
 * the pair of paths against a table of folder rules. run() drives this: it gathers and sorts the
 * files, reads their include lines, refuses climbing names outright and sends the others through
 * resolve() to brokenRule(). Crossings listed as pending are left out of the result, and list
 * entries that no include matched are added at its end. The list therefore has to be loaded with
 * readPending() before run() is called.
 */
#include "layering/LayeringCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace layering {
namespace {

// Files under `from` include nothing under the `forbidden` folders but what lies under the
// `allowed` ones. A '*' is any one folder name; in `allowed` it is the name it stood for in
// `from`.
struct Rule {
    // A prefix of the including file's path. It ends in '/' so that a folder whose name merely
    // begins the same way does not match.
    const char* from;
    std::vector<const char*> forbidden;
    std::vector<const char*> allowed;
    const char* says;
};

// A file is held to each rule whose `from` covers it, so one in game/framework/ answers to the
// game/ rule as well as to its own. The sentences are string literals, so the pointer brokenRule()
// hands out stays valid.
const std::vector<Rule>& rules() {
    static const char* const gameBase = "game/framework and game/state include nothing of the other game folders";
    static const char* const gameTools = "game/toolkit and game/paint include nothing of game/levels";
    static const std::vector<Rule> table = {
        {"engine/",
         {"game/", "desktop/", "browser/", "tools/", "tests/"},
         {},
         "engine includes nothing of game, desktop, browser, tools or tests"},
        {"game/",
         {"desktop/", "browser/", "tools/", "tests/"},
         {},
         "game includes nothing of desktop, browser, tools or tests"},
        {"desktop/", {"browser/", "tools/", "tests/"}, {}, "desktop includes nothing of browser, tools or tests"},
        {"browser/", {"tools/", "tests/"}, {}, "browser includes nothing of tools or tests"},
        {"examples/", {"game/", "desktop/", "browser/", "tools/", "tests/"}, {}, "examples use the engine alone"},
        {"game/framework/", {"game/"}, {"game/framework/", "game/state/"}, gameBase},
        {"game/state/", {"game/"}, {"game/framework/", "game/state/"}, gameBase},
        {"game/toolkit/", {"game/levels/"}, {}, gameTools},
        {"game/paint/", {"game/levels/"}, {}, gameTools},
        {"game/levels/*/", {"game/levels/*/"}, {"game/levels/*/"}, "no folder under game/levels includes another's"},
    };
    return table;
}

const char* const ESCAPE_RULE = "no #include climbs out of its folder with \"../\"";

// The include roots the build gives, by their first folder name, and where they are here.
const std::vector<std::pair<std::string, std::string>>& includeRoots() {
    // The rules speak of repository paths, so a name as spelled has to be mapped first:
    // support/TempDir.h becomes tests/support/TempDir.h and is then caught by the forbidden
    // tests/.
    static const std::vector<std::pair<std::string, std::string>> roots = {
        {"engine/", "engine/"},
        {"game/", "game/"},
        {"desktop/", "desktop/"},
        {"browser/", "browser/"},
        {"support/", "tests/support/"},
        {"layering/", "tools/layering/"},
        {"contentgen/", "tools/contentgen/"},
    };
    return roots;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Whether `path` lies under `folder`; a '*' in the folder matches one name, put in `star`.
bool under(const std::string& path, const std::string& folder, std::string& star) {
    const size_t wild = folder.find('*');
    if (wild == std::string::npos) return startsWith(path, folder);
    if (!startsWith(path, folder.substr(0, wild))) return false;
    const size_t end = path.find('/', wild);
    // A file lying directly in game/levels has no further '/' and belongs to no level, which is
    // why the levels may include game/levels/LevelNames.h.
    if (end == std::string::npos || end == wild) return false;
    star = path.substr(wild, end - wild);
    return startsWith(path.substr(end), folder.substr(wild + 1));
}

std::string withStar(std::string folder, const std::string& star) {
    const size_t wild = folder.find('*');
    if (wild != std::string::npos) folder.replace(wild, 1, star);
    return folder;
}

// The rule an include from `file` of `target` breaks, or null.
const char* brokenRule(const std::string& file, const std::string& target) {
    // The first broken rule in table order is the one reported, even when a later one is broken
    // too.
    for (const Rule& rule : rules()) {
        std::string star;
        if (!under(file, rule.from, star)) continue;
        // The name a forbidden star matches is thrown away, while the allowed folder below is
        // filled with the including file's own. From salon, game/levels/party/Photo.h is forbidden
        // and not under game/levels/salon/, so the rule is broken; game/levels/salon/Check.h is
        // forbidden but also allowed, and passes.
        const bool forbidden = std::any_of(rule.forbidden.begin(), rule.forbidden.end(), [&](const char* folder) {
            std::string any;
            return under(target, folder, any);
        });
        const bool allowed = std::any_of(rule.allowed.begin(), rule.allowed.end(), [&](const char* folder) {
            return startsWith(target, withStar(folder, star));
        });
        if (forbidden && !allowed) return rule.says;
    }
    return nullptr;
}

bool climbsOut(const std::string& include) {
    // A climb in the middle counts too, as in fixtures/../../Runner.h. The slashes keep a folder
    // name that merely contains two dots from matching.
    return startsWith(include, "../") || include.find("/../") != std::string::npos;
}

bool isSource(const fs::path& path) {
    static const char* const extensions[] = {".h", ".hpp", ".c", ".cc", ".cpp"};
    const std::string extension = path.extension().string();
    return std::any_of(std::begin(extensions), std::end(extensions), [&](const char* e) { return extension == e; });
}

// Hidden folders (.git, editors' state) and build trees hold nothing of ours to check.
bool skipped(const fs::directory_entry& folder) {
    // With an error code, exists() returns false instead of throwing when it cannot look, and the
    // folder is then walked like others.
    std::error_code error;
    return folder.path().filename().string().front() == '.' || fs::exists(folder.path() / "CMakeCache.txt", error);
}

struct Line {
    int number;
    char opening; // '"' or '<'
    std::string include;
};

// The #include lines of a file, read without a preprocessor: a commented-out include counts.
std::vector<Line> includeLines(const fs::path& path) {
    std::vector<Line> lines;
    std::ifstream in(path);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        size_t at = text.find_first_not_of(" \t");
        if (at == std::string::npos || text[at] != '#') continue;
        at = text.find_first_not_of(" \t", at + 1);
        // include_next gets past this comparison but is dropped two lines on, where a quote or
        // bracket has to follow; so is an include that names a macro.
        if (at == std::string::npos || text.compare(at, 7, "include") != 0) continue;
        at = text.find_first_not_of(" \t", at + 7);
        if (at == std::string::npos || (text[at] != '"' && text[at] != '<')) continue;
        const char closing = text[at] == '"' ? '"' : '>';
        const size_t end = text.find(closing, at + 1);
        if (end == std::string::npos) continue;
        // For #include <game/app/UiLayer.h> the bracket is at 9 and its partner at 28, so 18
        // characters from position 10 are kept.
        lines.push_back({number, text[at], text.substr(at + 1, end - at - 1)});
    }
    return lines;
}

} // namespace

LayeringCheck::LayeringCheck(std::string root) : _root(std::move(root)) {
    // Paths are later appended to the root by plain concatenation, so it has to end in '/'. An
    // empty root is left alone, since a lone '/' would mean the top of the file system.
    if (!_root.empty() && _root.back() != '/') _root += '/';
}

bool LayeringCheck::readPending(const std::string& path, std::string& error) {
    std::ifstream in(_root + path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    _pendingPath = path;
    _pending.clear();
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        // Without a '#', find() gives npos and the whole line is kept. A blank or comment-only
        // line then yields no first word and is passed over, but it is still counted, so the
        // numbers match the file.
        text = text.substr(0, text.find('#'));
        std::istringstream words(text);
        Pending pending{{}, {}, number};
        std::string extra;
        if (!(words >> pending.file)) continue;
        if (!(words >> pending.include) || (words >> extra)) {
            error = path + ":" + std::to_string(number) + ": not \"FILE INCLUDE\"";
            return false;
        }
        _pending.push_back(pending);
    }
    return true;
}

std::string LayeringCheck::resolve(const std::string& file, const std::string& include, bool quoted) const {
    // As the compiler looks: a quoted name in the including file's folder first.
    const fs::path folder = fs::path(file).parent_path();
    std::error_code error;
    // Looking beside the file has to come before the roots, or a local game/ folder would be taken
    // for the game itself. Normalizing drops "./" parts, which would otherwise keep the path from
    // matching a rule's prefix.
    if (quoted && fs::exists(_root / folder / include, error))
        return (folder / include).lexically_normal().generic_string();
    for (const auto& [spelled, here] : includeRoots()) {
        if (startsWith(include, spelled)) return here + include.substr(spelled.size());
    }
    return "";
}

std::vector<Crossing> LayeringCheck::run() const {
    std::vector<std::string> files;
    std::error_code error;
    // The root itself is not put to skipped(), only the folders found below it.
    for (auto it = fs::recursive_directory_iterator(_root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->is_directory(error)) {
            // This has to happen before the increment, which would otherwise step into the folder.
            if (skipped(*it)) it.disable_recursion_pending();
        } else if (it->is_regular_file(error) && isSource(it->path())) {
            files.push_back(it->path().lexically_relative(_root).generic_string());
        }
    }
    // Directories are listed in no fixed order; sorting keeps the report the same from one run to
    // the next.
    std::sort(files.begin(), files.end());

    std::vector<Crossing> crossings;
    std::vector<bool> pendingSeen(_pending.size(), false);
    for (const std::string& file : files) {
        for (const Line& line : includeLines(_root + file)) {
            const char* rule = nullptr;
            if (climbsOut(line.include)) {
                rule = ESCAPE_RULE;
            } else {
                const std::string target = resolve(file, line.include, line.opening == '"');
                if (!target.empty()) rule = brokenRule(file, target);
            }
            if (!rule) continue;
            // Compared by the include as written and without its line number, so one pending entry
            // covers a repeated include and still holds when edits move it.
            auto pending = std::find_if(_pending.begin(), _pending.end(),
                                        [&](const Pending& p) { return p.file == file && p.include == line.include; });
            if (pending != _pending.end()) {
                // Marked only where a rule is broken: an include that is still there but has
                // become allowed leaves its entry stale. Of two equal entries the first alone is
                // marked.
                pendingSeen[size_t(pending - _pending.begin())] = true;
                continue;
            }
            crossings.push_back({file, line.number, line.include, rule});
        }
    }
    for (size_t i = 0; i < _pending.size(); ++i) {
        if (pendingSeen[i]) continue;
        // File and line are those of the pending list, so the report leads to the entry to delete
        // and not to the source.
        crossings.push_back({_pendingPath, _pending[i].line, _pending[i].include,
                             _pending[i].file + " no longer makes this crossing: remove the line"});
    }
    return crossings;
}

std::string describe(const Crossing& crossing) {
    // The name is printed in quotes even when the source used brackets, as a Crossing does not
    // keep the opening mark.
    return crossing.file + ":" + std::to_string(crossing.line) + ": #include \"" + crossing.include +
        "\": " + crossing.rule;
}

} // namespace layering
