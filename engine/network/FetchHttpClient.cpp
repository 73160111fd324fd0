// HttpClient in the browser: every request goes through the browser's own HTTP stack
// (emscripten's fetch), whose answers come back on the main thread between frames; they are
// handed on through MainThreadQueue like the desktop's, so a handler always runs inside the
// frame step. The browser has no separate connect phase, so the read timeout bounds the whole
// request, connection included; the browser follows redirects under its own rules.
#include "engine/network/HttpClient.h"

#include "engine/base/MainThreadQueue.h"
#include "engine/network/HttpAnswer.h"
#include "engine/network/HttpRequest.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace engine {
namespace {

bool startsWithIgnoringCase(const std::string& text, const char* prefix) {
    const size_t length = std::strlen(prefix);
    return text.size() >= length && std::equal(prefix, prefix + length, text.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The fetch library leaves the request running when a fetch is closed early; only the
// request object itself stops it.
void abortRequest(emscripten_fetch_t* fetch) {
    EM_ASM(
        {
            var request = Fetch.xhrs[$0 - 1];
            if (request) request.abort();
        },
        fetch->id);
}

} // namespace

struct HttpClient::Impl {
    explicit Impl(HttpClient* owner) : client(owner) {}

    using Outcome = HttpAnswer;

    // One request in flight; it owns what the fetch reads while it runs.
    struct Transfer {
        Impl* impl = nullptr;
        HttpRequest* request = nullptr; // retained by send(), released when its answer is delivered
        unsigned generation = 0;
        size_t maxResponseSize = 0;
        std::string body;
        std::vector<std::string> headerStrings;
        std::vector<const char*> headers;
        emscripten_fetch_t* fetch = nullptr;
        bool finished = false;
    };

    void send(HttpRequest* request);
    void finish(Transfer* transfer, emscripten_fetch_t* fetch, Outcome outcome);
    void post(Outcome outcome);
    void deliver(Outcome& outcome);
    void forgetUnanswered();

    static void onSuccess(emscripten_fetch_t* fetch);
    static void onError(emscripten_fetch_t* fetch);
    static void onProgress(emscripten_fetch_t* fetch);

    HttpClient* const client;
    unsigned generation = 0; // bumped by shutdown(); answers of older generations are dropped
    std::vector<Transfer*> inFlight;
};

HttpClient::HttpClient() : _impl(std::make_unique<Impl>(this)) {}

HttpClient::~HttpClient() = default;

void HttpClient::send(HttpRequest* request) { _impl->send(request); }

// The browser keeps an https page's requests on https by itself.
const char* HttpClient::redirectProtocolsFor(const std::string& url) {
    return startsWithIgnoringCase(url, "http://") ? "http,https" : "https";
}

void HttpClient::shutdown() { _impl->forgetUnanswered(); }

void HttpClient::Impl::send(HttpRequest* request) {
    if (!request) return;
    request->retain();
    const std::string& url = request->getUrl();
    if (!startsWithIgnoringCase(url, "http://") && !startsWithIgnoringCase(url, "https://")) {
        post(refusedAnswer(request, generation, "only http and https are fetched"));
        return;
    }

    auto* transfer = new Transfer;
    transfer->impl = this;
    transfer->request = request;
    transfer->generation = generation;
    transfer->maxResponseSize = client->_limits.maxResponseSize;
    transfer->body = request->getRequestData();
    for (const std::string& line : request->getHeaders()) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        transfer->headerStrings.push_back(trimmed(line.substr(0, colon)));
        transfer->headerStrings.push_back(trimmed(line.substr(colon + 1)));
    }
    for (const std::string& text : transfer->headerStrings) transfer->headers.push_back(text.c_str());
    transfer->headers.push_back(nullptr);

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    const bool post = request->getRequestType() == HttpRequest::Type::POST;
    std::strcpy(attributes.requestMethod, post ? "POST" : "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = static_cast<unsigned long>(std::max<long long>(1, client->_limits.readTimeout.count()));
    attributes.requestHeaders = transfer->headers.data();
    if (post) {
        attributes.requestData = transfer->body.data();
        attributes.requestDataSize = transfer->body.size();
    }
    attributes.userData = transfer;
    attributes.onsuccess = onSuccess;
    attributes.onerror = onError;
    attributes.onprogress = onProgress;
    inFlight.push_back(transfer);
    emscripten_fetch_t* fetch = emscripten_fetch(&attributes, url.c_str());
    // A fetch refused at once has already answered, and its transfer is gone.
    if (std::find(inFlight.begin(), inFlight.end(), transfer) != inFlight.end()) transfer->fetch = fetch;
}

void HttpClient::Impl::onSuccess(emscripten_fetch_t* fetch) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    if (transfer->finished) return;
    Outcome outcome;
    outcome.responseCode = fetch->status;
    if (fetch->numBytes > transfer->maxResponseSize) {
        outcome.error = "answer longer than " + std::to_string(transfer->maxResponseSize) + " bytes";
    } else {
        outcome.succeed = fetch->status >= 200 && fetch->status <= 299;
        outcome.data.assign(fetch->data, fetch->data + fetch->numBytes);
        if (!outcome.succeed) outcome.error = "HTTP status " + std::to_string(fetch->status);
    }
    transfer->impl->finish(transfer, fetch, std::move(outcome));
}

void HttpClient::Impl::onError(emscripten_fetch_t* fetch) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    if (transfer->finished) return;
    Outcome outcome;
    // A status of 0 is a request that got no answer: no connection, a refused origin, the timeout.
    outcome.responseCode = fetch->status;
    if (fetch->status > 0) {
        outcome.data.assign(fetch->data, fetch->data + std::min<uint64_t>(fetch->numBytes, transfer->maxResponseSize));
        outcome.error = "HTTP status " + std::to_string(fetch->status);
    } else {
        outcome.error = "no answer from the server (unreachable, not allowed for this page, or too slow)";
    }
    transfer->impl->finish(transfer, fetch, std::move(outcome));
}

// A body that grows past the bound is cut off while it arrives.
void HttpClient::Impl::onProgress(emscripten_fetch_t* fetch) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    if (transfer->finished) return;
    const uint64_t arrived = std::max<uint64_t>(fetch->dataOffset + fetch->numBytes, fetch->totalBytes);
    if (arrived <= transfer->maxResponseSize) return;
    abortRequest(fetch);
    Outcome outcome;
    outcome.responseCode = fetch->status;
    outcome.error = "answer longer than " + std::to_string(transfer->maxResponseSize) + " bytes";
    transfer->impl->finish(transfer, fetch, std::move(outcome));
}

void HttpClient::Impl::finish(Transfer* transfer, emscripten_fetch_t* fetch, Outcome outcome) {
    transfer->finished = true;
    outcome.request = transfer->request;
    outcome.generation = transfer->generation;
    inFlight.erase(std::remove(inFlight.begin(), inFlight.end(), transfer), inFlight.end());
    post(std::move(outcome));
    emscripten_fetch_close(fetch);
    delete transfer;
}

void HttpClient::Impl::post(Outcome outcome) {
    MainThreadQueue::getInstance()->post([this, outcome = std::move(outcome)]() mutable { deliver(outcome); });
}

void HttpClient::Impl::deliver(Outcome& outcome) { deliverHttpAnswer(client, generation, outcome); }

void HttpClient::Impl::forgetUnanswered() {
    std::vector<Transfer*> running;
    running.swap(inFlight);
    for (Transfer* transfer : running) {
        transfer->finished = true;
        abortRequest(transfer->fetch);
        emscripten_fetch_close(transfer->fetch);
        transfer->request->release();
        delete transfer;
    }
    ++generation;
}

} // namespace engine
