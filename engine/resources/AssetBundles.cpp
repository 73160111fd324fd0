/*
 * Forwards bundle requests to one process-wide source, with fixed answers when none is set, and
 * keeps a counter that tells holders of already read files to read again.
 */
#include "engine/resources/AssetBundles.h"

#include <utility>

namespace engine {

namespace {

struct Shared {
    std::unique_ptr<AssetBundles::Source> source;
    unsigned generation = 0;
};

// Never deleted, so calls made while statics are being destroyed still find it; the last source's
// destructor does not run at exit.
Shared& shared() {
    static Shared* instance = new Shared;
    return *instance;
}

} // namespace

// Destroys the previous source but keeps the generation, so counts remembered earlier stay
// comparable.
void AssetBundles::setSource(std::unique_ptr<Source> source) { shared().source = std::move(source); }

bool AssetBundles::isReady(const std::string& group) {
    Source* source = shared().source.get();
    return !source || source->isReady(group);
}

void AssetBundles::prefetch(const std::string& group) {
    if (Source* source = shared().source.get()) source->prefetch(group);
}

bool AssetBundles::fetchNow(const std::string& path) {
    Source* source = shared().source.get();
    return source && source->fetchNow(path);
}

void AssetBundles::askForFuller(const std::string& path) {
    if (Source* source = shared().source.get()) source->askForFuller(path);
}

unsigned AssetBundles::generation() { return shared().generation; }

// Compare for inequality, not order: the unsigned count wraps to 0.
void AssetBundles::fullerArrived() { ++shared().generation; }

} // namespace engine
