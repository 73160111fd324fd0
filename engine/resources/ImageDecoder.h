// Decodes PNG data into pictures on a background thread of its own, so that a large picture
// never holds up a frame; each result comes back on the main thread through MainThreadQueue,
// in a later frame step. Where there are no threads (the browser build) that step decodes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Image;

class ImageDecoder {
public:
    // The picture, autoreleased, or nullptr when the data is no readable PNG.
    using Done = std::function<void(Image* image)>;

    static ImageDecoder* getInstance();

    // Main thread only. `done` runs on the main thread, never inside this call; decodes finish
    // in the order they were asked for.
    void decode(std::vector<uint8_t> png, Done done);

    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

private:
    ImageDecoder();
    ~ImageDecoder();

    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
