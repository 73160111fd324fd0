/*
 * Walks the source tree, picks the #include lines out of the C and C++ files by their text, and
 * compares where they lead with a fixed table of folder rules. run() drives it: it sorts the
 * files, includeLines() extracts the names, resolve() turns a name into a path relative to the
 * root, and brokenRule() looks for a rule against that path. The tables of layers and rules are
 * built once, on first use, and then shared. readPending() has to come before run() if crossings
 * are to be let through, since run() consults the list it leaves behind.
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
    // A path prefix relative to the root. The closing slash matters: "game/" covers game/app/X.cpp
    // but not gamepad/X.cpp.
    std::string from;
    std::vector<std::string> forbidden;
    std::vector<std::string> allowed;
    // brokenRule() hands out a pointer into this string, so a rule must stay put once the table is
    // built.
    std::string says;
};

// The layers of the game, as game/CMakeLists.txt links them: each folder sees itself and the
// folders it links, directly or through another, and nothing else of the game.
struct GameLayer {
    const char* folder;
    // Must also name the layers reached through another, because layerRule() copies this list as
    // it stands and follows no links. Its order is the order of the names in the rule's message.
    std::vector<const char*> sees;
};

const std::vector<GameLayer>& gameLayers() {
    static const std::vector<GameLayer> layers = {
        {"state", {}},
        {"framework", {"state"}},
        {"stage", {"framework", "state"}},
        {"effects", {"stage", "framework", "state"}},
        {"paint", {}},
        {"toolkit", {"effects", "stage", "framework", "state"}},
        {"services", {"effects", "stage", "framework", "state"}},
        {"meta", {"services", "toolkit", "effects", "stage", "framework", "state"}},
        {"levels", {"meta", "services", "toolkit", "paint", "effects", "stage", "framework", "state"}},
        {"app", {"levels", "meta", "services", "toolkit", "paint", "effects", "stage", "framework", "state"}},
    };
    return layers;
}

// Forbids the whole of game/, then allows back the layer's own folder and those it sees. For
// framework, which sees state, that allows game/framework/ and game/state/ and the message ends
// "but itself and state"; for paint, which sees nothing, it ends "but itself".
Rule layerRule(const GameLayer& layer) {
    Rule rule{std::string("game/") + layer.folder + "/", {"game/"}, {std::string("game/") + layer.folder + "/"}, ""};
    std::string seen;
    for (const char* below : layer.sees) {
        rule.allowed.push_back(std::string("game/") + below + "/");
        seen += std::string(seen.empty() ? "" : ", ") + below;
    }
    rule.says = "game/" + std::string(layer.folder) + " includes nothing of the game " +
        (seen.empty() ? std::string("but itself") : "but itself and " + seen);
    return rule;
}

const std::vector<Rule>& rules() {
    static const std::vector<Rule> table = [] {
        std::vector<Rule> all = {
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
        };
        for (const GameLayer& layer : gameLayers()) all.push_back(layerRule(layer));
        // The layer rule for levels allows all of game/levels/, so this one separates the folders
        // inside it. For a file in game/levels/salon/ the star is "salon":
        // game/levels/party/Photo.h is forbidden and not allowed back, while
        // game/levels/LevelNames.h lies in no subfolder and so is not forbidden.
        all.push_back({"game/levels/*/",
                       {"game/levels/*/"},
                       {"game/levels/*/"},
                       "no folder under game/levels includes another's"});
        return all;
    }();
    return table;
}

const char* const ESCAPE_RULE = "no #include climbs out of its folder with \"../\"";
const char* const MACRO_RULE = "an #include names a macro this file does not define as a header name";

// The include roots the build gives, by their first folder name, and where they are here.
const std::vector<std::pair<std::string, std::string>>& includeRoots() {
    // The spelling and the place can differ: "support/TempDir.h" becomes tests/support/TempDir.h,
    // which is how the rules against tests/ catch it.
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
    if (end == std::string::npos || end == wild) return false;
    // For game/levels/salon/Makeup.cpp the star is at 12 and the next slash at 17, which gives
    // "salon"; the rest, "/Makeup.cpp", must then start with what follows the star, "/".
    star = path.substr(wild, end - wild);
    return startsWith(path.substr(end), folder.substr(wild + 1));
}

// A folder without a star comes back unchanged, so plain rules can pass through here with an empty
// `star`.
std::string withStar(std::string folder, const std::string& star) {
    const size_t wild = folder.find('*');
    if (wild != std::string::npos) folder.replace(wild, 1, star);
    return folder;
}

// The rule an include from `file` of `target` breaks, or null.
const char* brokenRule(const std::string& file, const std::string& target) {
    // Several rules can cover one file: a file in game/meta/ is held to the rule for game/ and to
    // its layer's. The first one broken, in table order, is the one reported.
    for (const Rule& rule : rules()) {
        std::string star;
        if (!under(file, rule.from, star)) continue;
        const bool forbidden =
            std::any_of(rule.forbidden.begin(), rule.forbidden.end(), [&](const std::string& folder) {
                // The matched name is dropped, since a forbidden star stands for any folder; the
                // file's own folder is let back in by the allowed list below.
                std::string any;
                return under(target, folder, any);
            });
        const bool allowed = std::any_of(rule.allowed.begin(), rule.allowed.end(), [&](const std::string& folder) {
            return startsWith(target, withStar(folder, star));
        });
        if (forbidden && !allowed) return rule.says.c_str();
    }
    return nullptr;
}

// Judges the spelling, not where the path ends up, so an include that climbs and lands in a
// permitted folder is caught too. "fixtures/../../Runner.h" is found by its inner "/../".
bool climbsOut(const std::string& include) {
    return startsWith(include, "../") || include.find("/../") != std::string::npos;
}

bool isSource(const fs::path& path) {
    static const char* const extensions[] = {".h", ".hpp", ".c", ".cc", ".cpp"};
    const std::string extension = path.extension().string();
    return std::any_of(std::begin(extensions), std::end(extensions), [&](const char* e) { return extension == e; });
}

// Hidden folders (.git, editors' state) and build trees hold nothing of ours to check.
bool skipped(const fs::directory_entry& folder) {
    std::error_code error;
    return folder.path().filename().string().front() == '.' || fs::exists(folder.path() / "CMakeCache.txt", error);
}

struct Line {
    int number;
    char opening; // '"' or '<'; 0 for a macro the check cannot follow
    std::string include;
};

// The logical lines of a file as the preprocessor joins them: a backslash at the end of a line
// continues it on the next. Each keeps the number of the line it starts on.
std::vector<std::pair<int, std::string>> logicalLines(const fs::path& path) {
    std::vector<std::pair<int, std::string>> lines;
    std::ifstream in(path);
    std::string text;
    bool continued = false;
    for (int number = 1; std::getline(in, text); ++number) {
        // The carriage return goes first: in a file with CRLF line ends, a continuing backslash
        // would otherwise not be the last character.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const bool continues = !text.empty() && text.back() == '\\';
        if (continues) text.pop_back();
        // There is a line to append to here, because `continued` starts false and becomes true
        // only after a line has been stored.
        if (continued)
            lines.back().second += text;
        else
            lines.emplace_back(number, text);
        continued = continues;
    }
    return lines;
}

// After "#" and the directive's name, or npos when the line is not that directive.
size_t afterDirective(const std::string& text, const char* directive) {
    size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos || text[at] != '#') return std::string::npos;
    at = text.find_first_not_of(" \t", at + 1);
    const size_t length = std::char_traits<char>::length(directive);
    if (at == std::string::npos || text.compare(at, length, directive) != 0) return std::string::npos;
    // No blank is demanded after the name, so #include"x.h" gives the position of the quote. When
    // nothing follows, this is npos as well, which headerName() accepts.
    return text.find_first_not_of(" \t", at + length);
}

// A quoted or bracketed header name at `at`, as (opening, name); opening 0 when there is none.
std::pair<char, std::string> headerName(const std::string& text, size_t at) {
    if (at == std::string::npos || (text[at] != '"' && text[at] != '<')) return {0, ""};
    const size_t end = text.find(text[at] == '"' ? '"' : '>', at + 1);
    if (end == std::string::npos) return {0, ""};
    return {text[at], text.substr(at + 1, end - at - 1)};
}

// The #include lines of a file, read without a preprocessor: a commented-out include counts,
// and an include through a macro is followed to the header name the file defines it as.
std::vector<Line> includeLines(const fs::path& path) {
    std::vector<Line> lines;
    std::vector<std::pair<std::string, std::pair<char, std::string>>> macros;
    for (const auto& [number, text] : logicalLines(path)) {
        size_t at = afterDirective(text, "define");
        if (at != std::string::npos) {
            const size_t end = text.find_first_of(" \t(", at);
            // A '(' straight after the name means a macro with parameters, which is not recorded;
            // neither is one whose value is not a header name.
            if (end != std::string::npos && text[end] != '(') {
                const auto name = headerName(text, text.find_first_not_of(" \t", end));
                if (name.first) macros.emplace_back(text.substr(at, end - at), name);
            }
            continue;
        }
        at = afterDirective(text, "include");
        if (at == std::string::npos) continue;
        const auto name = headerName(text, at);
        if (name.first) {
            lines.push_back({number, name.first, name.second});
            continue;
        }
        // The name ends at a blank or at the slash of a trailing comment. With neither, the count
        // exceeds what is left and substr takes the rest of the line.
        const std::string macro = text.substr(at, text.find_first_of(" \t/", at) - at);
        // Searching from the back makes the latest definition above the include win.
        auto defined = std::find_if(macros.rbegin(), macros.rend(), [&](const auto& m) { return m.first == macro; });
        if (defined != macros.rend())
            lines.push_back({number, defined->second.first, defined->second.second});
        else
            lines.push_back({number, 0, macro});
    }
    return lines;
}

} // namespace

LayeringCheck::LayeringCheck(std::string root) : _root(std::move(root)) {
    // Paths are joined to the root by plain concatenation. An empty root stays empty, as a slash
    // would turn it into the top of the file system.
    if (!_root.empty() && _root.back() != '/') _root += '/';
}

bool LayeringCheck::readPending(const std::string& path, std::string& error) {
    std::ifstream in(_root + path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    _pendingPath = path;
    // A second call replaces the list instead of adding to it.
    _pending.clear();
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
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
    // The path is normalised because the rules compare prefixes. A file found here is judged by
    // its real place: "game/Helper.h" beside engine/scene/Node.cpp is engine/scene/game/Helper.h,
    // not part of the game.
    if (quoted && fs::exists(_root / folder / include, error))
        return (folder / include).lexically_normal().generic_string();
    for (const auto& [spelled, here] : includeRoots()) {
        // Whether the header exists is not asked, so an include of a missing file is still judged
        // by its spelling.
        if (startsWith(include, spelled)) return here + include.substr(spelled.size());
    }
    return "";
}

std::vector<Crossing> LayeringCheck::run() const {
    std::vector<std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(_root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->is_directory(error)) {
            // Has to be set before the loop's increment, which is the step that would go down into
            // the folder.
            if (skipped(*it)) it.disable_recursion_pending();
        } else if (it->is_regular_file(error) && isSource(it->path())) {
            files.push_back(it->path().lexically_relative(_root).generic_string());
        }
    }
    // A directory walk promises no order; sorting keeps the report the same from one run to the
    // next.
    std::sort(files.begin(), files.end());

    std::vector<Crossing> crossings = misplacedGameFolders();
    std::vector<bool> pendingSeen(_pending.size(), false);
    for (const std::string& file : files) {
        for (const Line& line : includeLines(_root + file)) {
            const char* rule = nullptr;
            if (!line.opening) {
                rule = MACRO_RULE;
            } else if (climbsOut(line.include)) {
                rule = ESCAPE_RULE;
            } else {
                const std::string target = resolve(file, line.include, line.opening == '"');
                if (!target.empty()) rule = brokenRule(file, target);
            }
            if (!rule) continue;
            // Matched on the text as written, so one listed line covers every include of that name
            // in the file, while another spelling needs its own line. Only the first match is
            // marked, so a line listed twice has its second copy reported as stale.
            auto pending = std::find_if(_pending.begin(), _pending.end(),
                                        [&](const Pending& p) { return p.file == file && p.include == line.include; });
            if (pending != _pending.end()) {
                pendingSeen[size_t(pending - _pending.begin())] = true;
                continue;
            }
            crossings.push_back({file, line.number, line.include, rule});
        }
    }
    // An entry is seen only when its include broke a rule, so one that the rules now permit counts
    // as stale too.
    for (size_t i = 0; i < _pending.size(); ++i) {
        if (pendingSeen[i]) continue;
        crossings.push_back({_pendingPath, _pending[i].line, _pending[i].include,
                             _pending[i].file + " no longer makes this crossing: remove the line"});
    }
    return crossings;
}

std::vector<Crossing> LayeringCheck::misplacedGameFolders() const {
    std::vector<Crossing> misplaced;
    std::error_code error;
    // A root without a game/ folder has no layers to miss, so nothing is reported.
    if (!fs::is_directory(_root + "game", error)) return misplaced;
    std::vector<std::string> present;
    for (const auto& entry : fs::directory_iterator(_root + "game", error))
        if (entry.is_directory(error)) present.push_back(entry.path().filename().string());
    std::sort(present.begin(), present.end());
    for (const GameLayer& layer : gameLayers()) {
        if (std::find(present.begin(), present.end(), layer.folder) == present.end())
            misplaced.push_back({std::string("game/") + layer.folder + "/", 0, "",
                                 "a layer of the game is missing: the rules would check nothing there"});
    }
    for (const std::string& folder : present) {
        const bool known = std::any_of(gameLayers().begin(), gameLayers().end(),
                                       [&](const GameLayer& layer) { return folder == layer.folder; });
        if (!known)
            misplaced.push_back({"game/" + folder + "/", 0, "",
                                 "a folder of the game that is no layer: give it its place among the layers"});
    }
    return misplaced;
}

std::string describe(const Crossing& crossing) {
    if (crossing.line == 0) return crossing.file + ": " + crossing.rule;
    return crossing.file + ":" + std::to_string(crossing.line) + ": #include \"" + crossing.include +
        "\": " + crossing.rule;
}

} // namespace layering
