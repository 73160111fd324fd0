// Generates the content pack from its text sources. Each kind of source has a folder of its
// own (pictures, sounds, particles, layouts); a source's path below that folder, with the
// extension of its kind, is its name in the pack. Writes only files whose bytes changed,
// removes what earlier runs made from sources that are gone, and lists the pack in a manifest.
#pragma once

#include <string>
#include <vector>

namespace contentgen {

class PackBuilder {
public:
    // Pack-relative names of the generated files, sorted, one per line.
    static constexpr const char* MANIFEST = "manifest.txt";

    // The problems found, each "source: field: why"; when there is any, the manifest and the
    // stale files are left alone.
    static std::vector<std::string> build(const std::string& sourceDir, const std::string& packDir);

    PackBuilder() = delete;
};

} // namespace contentgen
