// Sends HTTP requests on one background thread and hands every answer back on the main thread,
// inside the frame step, through MainThreadQueue. Failures of any kind arrive as answers too.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class HttpRequest;

class HttpClient {
public:
    static HttpClient* getInstance();

    // Main thread only. The request stays retained until its handler has run.
    void send(HttpRequest* request);

    // These apply to requests sent afterwards.
    void setTimeoutForConnect(std::chrono::milliseconds timeout);
    std::chrono::milliseconds getTimeoutForConnect() const;
    // Bounds the whole transfer, not just the wait for the first byte.
    void setTimeoutForRead(std::chrono::milliseconds timeout);
    std::chrono::milliseconds getTimeoutForRead() const;
    // A longer body aborts the transfer and gives a failed answer.
    void setMaxResponseSize(size_t bytes);
    size_t getMaxResponseSize() const;

    // The protocols that a redirect of a request to `url` may lead to, in libcurl's spelling:
    // "http,https" for a request that started on plain http; "https" for any other, so that a
    // request that started on https never has its answer come over plain text.
    static const char* redirectProtocolsFor(const std::string& url);

    // Main thread only. Stops the background thread and forgets every unanswered request,
    // answers already waiting for the next drain included: their handlers never run.
    // The next send starts afresh.
    void shutdown();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();
    ~HttpClient();

    // Read by the back end when a request is sent.
    struct Limits {
        std::chrono::milliseconds connectTimeout{10000};
        std::chrono::milliseconds readTimeout{30000};
        size_t maxResponseSize = size_t{4} * 1024 * 1024;
    };
    Limits _limits;

    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
