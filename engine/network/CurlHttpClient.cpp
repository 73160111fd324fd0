#include "engine/network/HttpClient.h"

#include "engine/base/MainThreadQueue.h"
#include "engine/network/HttpAnswer.h"
#include "engine/network/HttpRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {
namespace {

constexpr long kMaxRedirects = 3;

// What the handler gets, built on the background thread and delivered on the main thread.
using Outcome = HttpAnswer;

// Everything a transfer needs, copied from the request on the main thread: reference counts are
// not atomic, so the background thread never retains, releases or reads a request.
struct Job {
    HttpRequest* request = nullptr; // retained by send(), released on the main thread
    unsigned generation = 0;
    std::string url;
    bool post = false;
    std::string body;
    std::vector<std::string> headers;
    long connectTimeoutMs = 0;
    long totalTimeoutMs = 0;
    size_t maxResponseSize = 0;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::vector<char> data;
    bool oversized = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Job() = default;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    ~Job() { closeTransfer(); }

    void closeTransfer() {
        if (easy) curl_easy_cleanup(easy);
        easy = nullptr;
        curl_slist_free_all(headerList);
        headerList = nullptr;
    }
};

size_t collectBody(char* bytes, size_t size, size_t count, void* userData) {
    auto* job = static_cast<Job*>(userData);
    const size_t length = size * count;
    if (length > job->maxResponseSize - job->data.size()) {
        job->oversized = true;
        return 0; // a short count makes libcurl abort the transfer
    }
    job->data.insert(job->data.end(), bytes, bytes + length);
    return length;
}

} // namespace

struct HttpClient::Impl {
    explicit Impl(HttpClient* owner) : client(owner) {}

    void send(HttpRequest* request);
    bool startWorker();
    void stopWorker();
    void run();
    bool beginTransfer(Job& job);
    void finishTransfer(Job& job, CURLcode result);
    void post(Outcome outcome);
    void deliver(Outcome& outcome);
    void forgetUnanswered();

    HttpClient* const client;

    // Main thread only.
    unsigned generation = 0; // bumped by shutdown(); answers of older generations are dropped

    // Shared with the background thread.
    std::mutex mutex;
    std::deque<std::unique_ptr<Job>> incoming;
    bool stopping = false;

    // The background thread's own while it runs; the main thread's once it has been joined.
    std::thread worker;
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Job>> active;
};

HttpClient::HttpClient() : _impl(std::make_unique<Impl>(this)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Registered after libcurl (and its TLS library) set up their own exit handlers, so this runs
    // first: no transfer is still running while they tear down.
    std::atexit([] { HttpClient::getInstance()->_impl->stopWorker(); });
}

HttpClient::~HttpClient() = default;

void HttpClient::send(HttpRequest* request) { _impl->send(request); }

const char* HttpClient::redirectProtocolsFor(const std::string& url) {
    // Only a plain http start may be redirected to plain http; anything else that libcurl might
    // still take for https (another case, a scheme it guesses) stays on https.
    const std::string plain = "http://";
    const bool startsPlain = url.size() >= plain.size() &&
        std::equal(plain.begin(), plain.end(), url.begin(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    return startsPlain ? "http,https" : "https";
}

void HttpClient::shutdown() {
    _impl->stopWorker();
    _impl->forgetUnanswered();
}

void HttpClient::Impl::send(HttpRequest* request) {
    if (!request) return;
    request->retain();

    auto job = std::make_unique<Job>();
    job->request = request;
    job->generation = generation;
    job->url = request->getUrl();
    job->post = request->getRequestType() == HttpRequest::Type::POST;
    job->body = request->getRequestData();
    job->headers = request->getHeaders();
    job->connectTimeoutMs = static_cast<long>(client->_limits.connectTimeout.count());
    job->totalTimeoutMs = static_cast<long>(client->_limits.readTimeout.count());
    job->maxResponseSize = client->_limits.maxResponseSize;

    if (!startWorker()) {
        post(refusedAnswer(request, generation, "the HTTP thread could not start"));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        incoming.push_back(std::move(job));
    }
    curl_multi_wakeup(multi);
}

bool HttpClient::Impl::startWorker() {
    if (worker.joinable()) return true;
    multi = curl_multi_init();
    if (!multi) return false;
    stopping = false;
    try {
        worker = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        curl_multi_cleanup(multi);
        multi = nullptr;
        return false;
    }
    return true;
}

void HttpClient::Impl::stopWorker() {
    if (!worker.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    curl_multi_wakeup(multi);
    worker.join();
    // The jobs themselves stay until forgetUnanswered(): their requests may only be released on
    // the main thread, and at process exit they are simply left behind.
    for (auto& job : active) {
        curl_multi_remove_handle(multi, job->easy);
        job->closeTransfer();
    }
    curl_multi_cleanup(multi);
    multi = nullptr;
}

void HttpClient::Impl::forgetUnanswered() {
    std::deque<std::unique_ptr<Job>> waiting;
    {
        std::lock_guard<std::mutex> lock(mutex);
        waiting.swap(incoming);
    }
    for (auto& job : waiting) job->request->release();
    for (auto& job : active) job->request->release();
    active.clear();
    ++generation;
}

void HttpClient::Impl::run() {
    for (;;) {
        std::deque<std::unique_ptr<Job>> arrived;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping) return;
            arrived.swap(incoming);
        }
        for (auto& job : arrived) {
            if (beginTransfer(*job)) {
                active.push_back(std::move(job));
            } else {
                finishTransfer(*job, CURLE_FAILED_INIT);
            }
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            auto found = std::find_if(active.begin(), active.end(),
                                      [easy](const std::unique_ptr<Job>& job) { return job->easy == easy; });
            if (found == active.end()) continue;
            finishTransfer(**found, result);
            curl_multi_remove_handle(multi, easy);
            active.erase(found);
        }
        // Returns early for network activity, libcurl's own timers and curl_multi_wakeup().
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

bool HttpClient::Impl::beginTransfer(Job& job) {
    job.easy = curl_easy_init();
    if (!job.easy) return false;
    CURL* easy = job.easy;

    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxResponseSize));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, job.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);

    // Refuse the transfer rather than run it with other protocols or unchecked certificates.
    CURLcode guard = CURLE_OK;
    const char* redirects = HttpClient::redirectProtocolsFor(job.url);
#if LIBCURL_VERSION_NUM >= 0x075500
    if (guard == CURLE_OK) guard = curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    if (guard == CURLE_OK) guard = curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirects);
#else
    const long redirectMask = std::strcmp(redirects, "https") == 0 ? CURLPROTO_HTTPS : CURLPROTO_HTTP | CURLPROTO_HTTPS;
    if (guard == CURLE_OK) guard = curl_easy_setopt(easy, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
    if (guard == CURLE_OK) guard = curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, redirectMask);
#endif
    if (guard == CURLE_OK) guard = curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    if (guard == CURLE_OK) guard = curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (guard != CURLE_OK) return false;

    if (job.post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job.body.data());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    for (const std::string& header : job.headers) {
        curl_slist* extended = curl_slist_append(job.headerList, header.c_str());
        if (!extended) return false;
        job.headerList = extended;
    }
    if (job.headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job.headerList);

    return curl_multi_add_handle(multi, easy) == CURLM_OK;
}

void HttpClient::Impl::finishTransfer(Job& job, CURLcode result) {
    Outcome outcome;
    outcome.request = job.request;
    outcome.generation = job.generation;
    if (job.easy) curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &outcome.responseCode);
    outcome.succeed = result == CURLE_OK && outcome.responseCode >= 200 && outcome.responseCode <= 299;
    if (result != CURLE_OK) {
        if (job.oversized) {
            outcome.error = "answer longer than " + std::to_string(job.maxResponseSize) + " bytes";
        } else {
            outcome.error = job.errorBuffer[0] ? job.errorBuffer : curl_easy_strerror(result);
        }
    } else if (!outcome.succeed) {
        outcome.error = "HTTP status " + std::to_string(outcome.responseCode);
    }
    outcome.data = std::move(job.data);
    post(std::move(outcome));
}

void HttpClient::Impl::post(Outcome outcome) {
    MainThreadQueue::getInstance()->post([this, outcome = std::move(outcome)]() mutable { deliver(outcome); });
}

void HttpClient::Impl::deliver(Outcome& outcome) { deliverHttpAnswer(client, generation, outcome); }

} // namespace engine
