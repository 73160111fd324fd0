#include "engine/network/HttpClient.h"

#include "engine/base/Log.h"
#include "engine/network/HttpAnswer.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

#include <string>
#include <unordered_set>

namespace engine {
namespace {

// Addresses whose last request failed: a service that stays down, asked again and again, is
// named once and not at every retry. Forgotten wholesale when too many pile up.
constexpr size_t MOST_FAILING_ADDRESSES = 256;

std::unordered_set<std::string>& failingAddresses() {
    static auto* addresses = new std::unordered_set<std::string>();
    return *addresses;
}

void noteOutcome(const HttpRequest* request, const HttpAnswer& answer) {
    std::unordered_set<std::string>& failing = failingAddresses();
    if (answer.succeed) {
        failing.erase(request->getUrl());
        return;
    }
    if (failing.size() >= MOST_FAILING_ADDRESSES) failing.clear();
    if (!failing.insert(request->getUrl()).second) return;
    diagnostic("HTTP request to \"%s\" failed: %s (its next failures are not named until it answers)",
               request->getUrl().c_str(), answer.error.c_str());
}

} // namespace

HttpClient* HttpClient::getInstance() {
    // Created on the first call and never deleted, so no destructor runs at exit.
    static HttpClient* client = new HttpClient();
    return client;
}

void HttpClient::setTimeoutForConnect(std::chrono::milliseconds timeout) { _limits.connectTimeout = timeout; }
std::chrono::milliseconds HttpClient::getTimeoutForConnect() const { return _limits.connectTimeout; }
void HttpClient::setTimeoutForRead(std::chrono::milliseconds timeout) { _limits.readTimeout = timeout; }
std::chrono::milliseconds HttpClient::getTimeoutForRead() const { return _limits.readTimeout; }
void HttpClient::setMaxResponseSize(size_t bytes) { _limits.maxResponseSize = bytes; }
size_t HttpClient::getMaxResponseSize() const { return _limits.maxResponseSize; }

HttpAnswer refusedAnswer(HttpRequest* request, unsigned generation, std::string error) {
    HttpAnswer answer;
    answer.request = request;
    answer.generation = generation;
    answer.error = std::move(error);
    return answer;
}

void deliverHttpAnswer(HttpClient* client, unsigned generation, HttpAnswer& answer) {
    HttpRequest* request = answer.request;
    if (answer.generation != generation) {
        request->release();
        return;
    }
    noteOutcome(request, answer);
    auto* response =
        new HttpResponse(request, answer.succeed, answer.responseCode, std::move(answer.data), std::move(answer.error));
    request->release(); // the response holds it now
    // A copy, so a handler may replace its request's handler while it runs.
    HttpRequest::ResponseCallback callback = request->getResponseCallback();
    if (callback) callback(client, response);
    response->release();
}

} // namespace engine
