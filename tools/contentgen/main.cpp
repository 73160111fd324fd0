// contentgen SOURCES PACK: generates the content pack from the text sources in SOURCES into the
// folder PACK. Silent when all is well; otherwise names every broken source and fails, so the
// build stops.
#include "PackBuilder.h"
#include "PictureRecipe.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: contentgen SOURCES PACK\n");
        return 2;
    }
    const std::vector<std::string> problems = contentgen::PackBuilder::build(argv[1], argv[2]);
    for (const std::string& problem : problems) std::fprintf(stderr, "contentgen: %s\n", problem.c_str());
    contentgen::PictureRecipe::releaseCaches();
    return problems.empty() ? 0 : 1;
}
