#include "PackBuilder.h"

#include "Mp3Encoder.h"
#include "ParticleRecipe.h"
#include "PictureRecipe.h"
#include "RecipeJson.h"
#include "SoundRecipe.h"
#include "TextRecipe.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace contentgen {

namespace fs = std::filesystem;

namespace {

struct SourceKind {
    const char* folder;
    const char* extension; // of the generated file
    std::vector<uint8_t> (*make)(const std::string& source);
};

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> makeSound(const std::string& source) {
    const SoundRecipe::Sound sound = SoundRecipe::synthesize(source);
    return Mp3Encoder::encode(sound.samples, sound.sampleRate, sound.bitrate);
}

// Layout sources are already in the engine's format; the build checks what it can without the
// engine (the content check loads them with the real loader) and copies them as they are.
std::vector<uint8_t> makeLayout(const std::string& source) {
    rapidjson::Document document;
    parseRecipe(source, document);
    const Field top(document, "");
    if (!top.isObject()) top.fail("expected a layout object");
    if (top["format"].integer(1, 1) != 1) top["format"].fail("format 1");
    const Field root = top["root"];
    if (root["name"].string().empty())
        root["name"].fail("the root needs a name (the content check tells a loaded file by it)");
    return bytesOf(source);
}

const SourceKind KINDS[] = {
    {"pictures", ".png", PictureRecipe::render},
    {"sounds", ".mp3", makeSound},
    {"particles", ".plist", [](const std::string& source) { return bytesOf(ParticleRecipe::toPropertyList(source)); }},
    {"layouts", ".csb", makeLayout},
    {"texts", ".xml", [](const std::string& source) { return bytesOf(TextRecipe::toPropertyList(source)); }},
};

bool readFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Leaves an unchanged file alone, so its time stamp tells what really changed.
bool writeIfChanged(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::string old;
    if (readFile(path, old) && old.size() == bytes.size() && std::memcmp(old.data(), bytes.data(), bytes.size()) == 0)
        return true;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out.flush());
}

// The demo script that ./run plays lives beside the sources but is not part of the pack.
const char* const DEMO_SCRIPT = "demo";

bool hidden(const fs::path& relative) {
    if (relative == DEMO_SCRIPT) return true;
    for (const fs::path& part : relative)
        if (!part.empty() && part.string()[0] == '.') return true;
    return false;
}

// Removes the pack's file `name` and the folders it leaves empty.
void removeWithEmptyFolders(const fs::path& pack, const std::string& name) {
    std::error_code error;
    fs::remove(pack / name, error);
    for (fs::path folder = fs::path(name).parent_path(); !folder.empty(); folder = folder.parent_path())
        if (!fs::is_empty(pack / folder, error) || error || !fs::remove(pack / folder, error)) return;
}

} // namespace

std::vector<std::string> PackBuilder::build(const std::string& sourceDir, const std::string& packDir) {
    std::vector<std::string> problems;
    std::error_code error;
    if (!fs::is_directory(sourceDir, error)) return {sourceDir + ": no such folder"};

    std::vector<fs::path> sources;
    for (auto it = fs::recursive_directory_iterator(sourceDir, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file(error)) sources.push_back(it->path());
    if (error) return {sourceDir + ": " + error.message()};
    // Directory order differs between machines; the pack must not.
    std::sort(sources.begin(), sources.end());

    std::map<std::string, std::vector<uint8_t>> pack;
    for (const fs::path& path : sources) {
        const fs::path relative = path.lexically_relative(sourceDir);
        if (hidden(relative)) continue;
        const std::string shown = relative.generic_string();
        const std::string folder = relative.begin()->string();
        const SourceKind* kind = nullptr;
        for (const SourceKind& k : KINDS)
            if (folder == k.folder) kind = &k;
        if (!kind || std::distance(relative.begin(), relative.end()) < 2) {
            problems.push_back(shown + ": not in a folder of pictures, sounds, particles or layouts");
            continue;
        }
        if (relative.extension() != ".json") {
            problems.push_back(shown + ": sources are .json files");
            continue;
        }
        const fs::path name = relative.lexically_relative(folder);
        std::string text;
        if (!readFile(path, text)) {
            problems.push_back(shown + ": cannot be read");
            continue;
        }
        // A picture source may be a series: its pictures are named by the source's name
        // followed by each picture's own.
        const std::string stem = (name.parent_path() / name.stem()).generic_string();
        try {
            if (kind->make == PictureRecipe::render) {
                for (auto& [suffix, bytes] : PictureRecipe::renderAll(text)) {
                    const std::string picture = stem + suffix + kind->extension;
                    if (pack.count(picture)) throw RecipeError(picture + " is made by two sources");
                    pack[picture] = std::move(bytes);
                }
            } else {
                pack[stem + kind->extension] = kind->make(text);
            }
        } catch (const std::exception& e) {
            problems.push_back(shown + ": " + e.what());
        }
    }
    if (!problems.empty()) return problems;

    const fs::path out(packDir);
    for (const auto& [name, bytes] : pack)
        if (!writeIfChanged(out / name, bytes)) problems.push_back((out / name).string() + ": cannot be written");
    if (!problems.empty()) return problems;

    // What an earlier run made from sources that have since gone.
    std::string previous;
    if (readFile(out / MANIFEST, previous)) {
        std::istringstream lines(previous);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line.find("..") == std::string::npos && !pack.count(line))
                removeWithEmptyFolders(out, line);
    }
    std::string manifest;
    for (const auto& entry : pack) manifest += entry.first + "\n";
    // Always rewritten: its time stamp tells the build that this run happened.
    fs::create_directories(out, error);
    std::ofstream file(out / MANIFEST, std::ios::binary | std::ios::trunc);
    file << manifest;
    if (!file.flush()) problems.push_back((out / MANIFEST).string() + ": cannot be written");
    return problems;
}

} // namespace contentgen
