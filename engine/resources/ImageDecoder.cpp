#include "engine/resources/ImageDecoder.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/resources/FileUtils.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define PS_IMAGE_DECODER_THREADS 0
#else
#define PS_IMAGE_DECODER_THREADS 1
#endif

namespace engine {
namespace {

// One piece of work: done by a worker (or by the main thread where there is none), then
// finished on the main thread once everything asked for before it is finished.
struct Task {
    std::function<void()> work;
    std::function<void()> finish;
    bool worked = false;
};

struct Decoded {
    Image* image = nullptr; // owned until it is handed over
    std::string whyNot;
};

// On any thread: the picture is new and seen by no one else until it is handed over, and
// nothing here logs (the log is the main thread's).
void decodeQuietly(const std::vector<uint8_t>& png, Decoded& result) {
    result.image = new Image();
    if (!result.image->initWithImageData(png.data(), png.size(), result.whyNot)) {
        delete result.image;
        result.image = nullptr;
    }
}

// On the main thread.
void handOver(Decoded& result, const ImageDecoder::Done& done) {
    if (result.image)
        result.image->autorelease();
    else
        diagnostic("Image: %s", result.whyNot.c_str());
    if (done) done(result.image);
}

} // namespace

struct ImageDecoder::Impl {
    void submit(std::function<void()> work, std::function<void()> finish);
    bool startWorkers();
    void run();
    void workOne(std::unique_lock<std::mutex>& lock);
    void handOverWorked();
    void finishAll();
    void stopWorkers();
    void beforeFork();
    void inForkedChild();

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable worked;
    std::deque<std::shared_ptr<Task>> waiting;
    // Every task not yet finished, in the order asked for.
    std::deque<std::shared_ptr<Task>> unfinished;
    size_t unworked = 0;
    size_t inProgress = 0;
    bool stopping = false;
    std::vector<std::thread> workers;
};

ImageDecoder::ImageDecoder() : _impl(std::make_unique<Impl>()) {}

ImageDecoder::~ImageDecoder() = default;

ImageDecoder* ImageDecoder::getInstance() {
    static ImageDecoder* decoder = [] {
        auto* made = new ImageDecoder();
        // Work still running at exit finishes before the libraries it uses are torn down.
        std::atexit([] { getInstance()->_impl->stopWorkers(); });
#if PS_IMAGE_DECODER_THREADS
        // A process forked meanwhile (tests that play a fresh launch) gets the work that waits,
        // and workers of its own: no lock is held and no work is half done at the fork.
        pthread_atfork([] { getInstance()->_impl->beforeFork(); }, [] { getInstance()->_impl->mutex.unlock(); },
                       [] { getInstance()->_impl->inForkedChild(); });
#endif
        return made;
    }();
    return decoder;
}

unsigned ImageDecoder::workersFor(unsigned cores) { return std::clamp(cores, 1u, MOST_WORKERS); }

void ImageDecoder::decode(std::vector<uint8_t> png, Done done) {
    auto result = std::make_shared<Decoded>();
    _impl->submit([result, png = std::move(png)] { decodeQuietly(png, *result); },
                  [result, done = std::move(done)] { handOver(*result, done); });
}

void ImageDecoder::decodeFile(const std::string& path, bool forTexture, Done done) {
    auto result = std::make_shared<Decoded>();
    _impl->submit(
        [result, path, forTexture] {
            std::vector<uint8_t> png;
            if (!FileUtils::readFileAt(path, png)) {
                result->whyNot = "cannot read " + path;
                return;
            }
            decodeQuietly(png, *result);
            if (!result->image) {
                result->whyNot += " (" + path + ")";
                return;
            }
            if (forTexture) result->image->preparePremultiplied();
        },
        [result, done = std::move(done)] { handOver(*result, done); });
}

void ImageDecoder::save(Image* picture, const std::string& path, bool withAlpha, Image::PngCompression compression,
                        Saved done) {
    struct Outcome {
        bool saved = false;
        std::string whyNot;
    };
    auto outcome = std::make_shared<Outcome>();
    if (picture) picture->retain();
    _impl->submit(
        [picture, path, withAlpha, compression, outcome] {
            std::vector<uint8_t> png;
            outcome->saved = picture && picture->encodePng(png, withAlpha, compression, outcome->whyNot) &&
                FileUtils::writeFileAt(png, path, outcome->whyNot);
        },
        [picture, path, outcome, done = std::move(done)] {
            if (!outcome->saved) diagnostic("Image: cannot save \"%s\": %s", path.c_str(), outcome->whyNot.c_str());
            if (picture) picture->release();
            if (done) done(outcome->saved);
        });
}

bool ImageDecoder::isBusy() const {
    const std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->unworked > 0;
}

void ImageDecoder::finishAll() { _impl->finishAll(); }

void ImageDecoder::restartWorkers() {
    _impl->finishAll();
    _impl->stopWorkers();
    const std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->workers.clear();
    _impl->stopping = false;
}

void ImageDecoder::Impl::submit(std::function<void()> work, std::function<void()> finish) {
    auto task = std::make_shared<Task>();
    task->work = std::move(work);
    task->finish = std::move(finish);
    const bool threaded = PS_IMAGE_DECODER_THREADS && startWorkers();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        waiting.push_back(task);
        unfinished.push_back(task);
        ++unworked;
    }
    if (threaded) {
        wake.notify_one();
        return;
    }
    // The work waits for the next drain, so that nothing finishes inside the call that asked.
    MainThreadQueue::getInstance()->post([this] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!waiting.empty()) workOne(lock);
        lock.unlock();
        handOverWorked();
    });
}

bool ImageDecoder::Impl::startWorkers() {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!workers.empty()) return true;
    if (stopping) return false;
    const unsigned count = workersFor(std::thread::hardware_concurrency());
    try {
        while (workers.size() < count) workers.emplace_back([this] { run(); });
    } catch (const std::system_error&) {
        // Fewer workers than cores still decode; none at all leaves the work to the main thread.
    }
    return !workers.empty();
}

// Takes the first waiting task and does it with the lock released; called with the lock held.
void ImageDecoder::Impl::workOne(std::unique_lock<std::mutex>& lock) {
    std::shared_ptr<Task> task = std::move(waiting.front());
    waiting.pop_front();
    ++inProgress;
    lock.unlock();
    task->work();
    lock.lock();
    task->worked = true;
    --unworked;
    --inProgress;
    worked.notify_all();
}

void ImageDecoder::Impl::run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !waiting.empty(); });
        if (stopping) return;
        workOne(lock);
        lock.unlock();
        MainThreadQueue::getInstance()->post([this] { handOverWorked(); });
        lock.lock();
    }
}

void ImageDecoder::Impl::handOverWorked() {
    for (;;) {
        std::shared_ptr<Task> task;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (unfinished.empty() || !unfinished.front()->worked) return;
            task = std::move(unfinished.front());
            unfinished.pop_front();
        }
        task->finish();
    }
}

void ImageDecoder::Impl::finishAll() {
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The main thread helps rather than waits while work is still waiting for a worker.
        while (!waiting.empty()) workOne(lock);
        worked.wait(lock, [this] { return unworked == 0; });
    }
    handOverWorked();
}

void ImageDecoder::Impl::beforeFork() {
    std::unique_lock<std::mutex> lock(mutex);
    worked.wait(lock, [this] { return inProgress == 0; });
    lock.release(); // held through the fork, let go on both sides of it
}

void ImageDecoder::Impl::inForkedChild() {
    // The workers did not come along; their handles are never joined nor destroyed, and the
    // conditions they waited on are made anew (signalling one would wait for them for ever).
    new std::vector<std::thread>(std::move(workers));
    workers.clear();
    new (&wake) std::condition_variable();
    new (&worked) std::condition_variable();
    mutex.unlock();
}

void ImageDecoder::Impl::stopWorkers() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& worker : workers)
        if (worker.joinable()) worker.join();
}

} // namespace engine
