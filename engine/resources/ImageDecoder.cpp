#include "engine/resources/ImageDecoder.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/resources/Image.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define PS_IMAGE_DECODER_THREAD 0
#else
#define PS_IMAGE_DECODER_THREAD 1
#endif

namespace engine {
namespace {

struct Job {
    std::vector<uint8_t> png;
    ImageDecoder::Done done;
};

struct Result {
    Image* image = nullptr; // owned until it is handed over
    std::string whyNot;
};

// On any thread: the picture is new and seen by no one else until it is handed over, and
// nothing here logs (the log is the main thread's).
Result decodeQuietly(const std::vector<uint8_t>& png) {
    Result result;
    result.image = new Image();
    if (!result.image->initWithImageData(png.data(), png.size(), result.whyNot)) {
        delete result.image;
        result.image = nullptr;
    }
    return result;
}

// On the main thread.
void handOver(Result& result, const ImageDecoder::Done& done) {
    if (result.image)
        result.image->autorelease();
    else
        diagnostic("Image: %s", result.whyNot.c_str());
    if (done) done(result.image);
}

// The decoding itself waits for the next drain, so that `done` never runs inside decode().
void decodeInNextStep(Job job) {
    MainThreadQueue::getInstance()->post([job = std::move(job)] {
        Result result = decodeQuietly(job.png);
        handOver(result, job.done);
    });
}

} // namespace

struct ImageDecoder::Impl {
    void decode(Job job);
    bool startWorker();
    void run();
    void stopWorker();

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    std::thread worker;
};

ImageDecoder::ImageDecoder() : _impl(std::make_unique<Impl>()) {}

ImageDecoder::~ImageDecoder() = default;

ImageDecoder* ImageDecoder::getInstance() {
    static ImageDecoder* decoder = [] {
        auto* made = new ImageDecoder();
        // A decode still running at exit finishes before the libraries it uses are torn down.
        std::atexit([] { getInstance()->_impl->stopWorker(); });
        return made;
    }();
    return decoder;
}

void ImageDecoder::decode(std::vector<uint8_t> png, Done done) { _impl->decode({std::move(png), std::move(done)}); }

void ImageDecoder::Impl::decode(Job job) {
    if (!PS_IMAGE_DECODER_THREAD || !startWorker()) {
        decodeInNextStep(std::move(job));
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        jobs.push_back(std::move(job));
    }
    wake.notify_one();
}

bool ImageDecoder::Impl::startWorker() {
    if (worker.joinable()) return true;
    const std::lock_guard<std::mutex> lock(mutex);
    if (stopping) return false;
    try {
        worker = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void ImageDecoder::Impl::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        MainThreadQueue::getInstance()->post(
            [result = decodeQuietly(job.png), done = std::move(job.done)]() mutable { handOver(result, done); });
    }
}

void ImageDecoder::Impl::stopWorker() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    if (worker.joinable()) worker.join();
}

} // namespace engine
