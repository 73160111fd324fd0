// The answer to one HttpRequest, handed to the request's handler on the main thread.
// It keeps its request alive, so the handler can read the tag through getHttpRequest().
#pragma once

#include "engine/base/Ref.h"
#include "engine/network/HttpRequest.h"

#include <string>
#include <vector>

namespace engine {

class HttpResponse : public Ref {
public:
    HttpResponse(HttpRequest* request, bool succeed, long responseCode, std::vector<char> data,
                 std::string errorBuffer);

    HttpRequest* getHttpRequest() const { return _request.get(); }
    // A completed transfer with a status from 200 to 299.
    bool isSucceed() const { return _succeed; }
    // The last HTTP status received; 0 when no answer came at all.
    long getResponseCode() const { return _responseCode; }
    // The body as received, also for failed statuses.
    const std::vector<char>& getResponseData() const { return _data; }
    // Why it failed, for diagnostics; empty on success.
    const std::string& getErrorBuffer() const { return _errorBuffer; }

private:
    RefPtr<HttpRequest> _request;
    bool _succeed;
    long _responseCode;
    std::vector<char> _data;
    std::string _errorBuffer;
};

} // namespace engine
