// Decodes and encodes PNG pictures on background threads (one per core, at most four), so that
// no large picture holds up a frame; each result comes back on the main thread through
// MainThreadQueue, in a later frame step, in the order the work was asked for. Where there
// are no threads (the browser build) that step does the work.
#pragma once

#include "engine/resources/Image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ImageDecoder {
public:
    // The picture, autoreleased, or nullptr when the data is no readable PNG.
    using Done = std::function<void(Image* image)>;
    using Saved = std::function<void(bool saved)>;

    static constexpr unsigned MOST_WORKERS = 4;

    static ImageDecoder* getInstance();

    // All main thread only. `done` runs on the main thread, never inside these calls, in the
    // order the work was asked for.
    void decode(std::vector<uint8_t> png, Done done);
    // The file at `path` (resolved already), read and decoded off the main thread; a picture
    // for a texture also comes with its premultiplied copy for the upload.
    void decodeFile(const std::string& path, bool forTexture, Done done);
    // Encodes `picture` and writes it through the atomic write, so the file at `path` is
    // either the old one or the whole new one. The picture is retained until `done`, and must
    // not change meanwhile (a render texture's content is replaced, never changed).
    void save(Image* picture, const std::string& path, bool withAlpha, Image::PngCompression compression, Saved done);

    // Work asked for and not yet done by a worker: a scripted run waits for it, so every
    // result arrives in the same frame step on every run.
    bool isBusy() const;
    // Waits for every piece of work asked for so far and runs each `done` now, in order.
    void finishAll();

    // Finishes all work and lets the workers go; the next work starts new ones, which see the
    // files as the calling thread does (a test that mounts a disk of its own needs that).
    void restartWorkers();

    // The workers a machine of `cores` cores gets.
    static unsigned workersFor(unsigned cores);

    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

private:
    ImageDecoder();
    ~ImageDecoder();

    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
