// Where the content pack arrives in parts, one bundle per group of screens (the browser fetches
// them on demand): the game asks whether a screen group has arrived and asks for it ahead of
// time, and a file read before its bundle has come is fetched there and then. Without a source
// (the desktop, the tests) the whole pack is on disk: every group is ready and nothing is fetched.
#pragma once

#include <memory>
#include <string>

namespace engine {

class AssetBundles {
public:
    // The host's side of it. Main thread only, like the rest of the engine.
    class Source {
    public:
        virtual ~Source() = default;
        virtual bool isReady(const std::string& group) = 0;
        virtual void prefetch(const std::string& group) = 0;
        // `path` (absolute) is needed now and is not on disk: true when a bundle that has not
        // arrived yet holds it and the file is there on return.
        virtual bool fetchNow(const std::string& path) = 0;
        // A fuller file than `path` exists (the whole font after its cut): fetched in the
        // background; the source calls fullerArrived() once it has replaced `path`.
        virtual void askForFuller(const std::string& path) = 0;
    };

    // Null: the whole pack is local again.
    static void setSource(std::unique_ptr<Source> source);

    static bool isReady(const std::string& group);
    static void prefetch(const std::string& group);
    static bool fetchNow(const std::string& path);
    static void askForFuller(const std::string& path);

    // Grows each time a file already read has been replaced by a fuller one: whoever keeps what
    // it read (open fonts, laid-out text) reads it again once this has changed.
    static unsigned generation();
    static void fullerArrived();
};

} // namespace engine
