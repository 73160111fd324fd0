// What an HTTP transfer ends with, and how it reaches the request's handler: the part that the
// two back ends of HttpClient (libcurl on the desktop, the browser's fetch) share.
#pragma once

#include <string>
#include <vector>

namespace engine {

class HttpClient;
class HttpRequest;

struct HttpAnswer {
    HttpRequest* request = nullptr; // retained by the client's send()
    unsigned generation = 0;        // the client's when the request was sent
    bool succeed = false;
    long responseCode = 0;
    std::vector<char> data;
    std::string error;
};

// The answer to a request that could not even start.
HttpAnswer refusedAnswer(HttpRequest* request, unsigned generation, std::string error);

// On the main thread: an answer sent before the client's last shutdown (`generation` has moved
// on since) is dropped; any other runs the request's handler. The request is released either way.
void deliverHttpAnswer(HttpClient* client, unsigned generation, HttpAnswer& answer);

} // namespace engine
