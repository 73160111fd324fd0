// One HTTP request for HttpClient: address, method, body, extra headers, a tag and the handler
// that hears the answer. The client reads it when it is sent; later changes do not reach that send.
#pragma once

#include "engine/base/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };
    using ResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

    static HttpRequest* create();

    void setUrl(std::string url) { _url = std::move(url); }
    const std::string& getUrl() const { return _url; }

    void setRequestType(Type type) { _type = type; }
    Type getRequestType() const { return _type; }

    // Sent as is (any bytes) with POST; ignored with GET.
    void setRequestData(std::string data) { _data = std::move(data); }
    const std::string& getRequestData() const { return _data; }

    // Whole header lines, e.g. "Content-Type: application/json".
    void setHeaders(std::vector<std::string> headers) { _headers = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return _headers; }

    void setTag(std::string tag) { _tag = std::move(tag); }
    const std::string& getTag() const { return _tag; }

    void setResponseCallback(ResponseCallback callback) { _callback = std::move(callback); }
    const ResponseCallback& getResponseCallback() const { return _callback; }

protected:
    HttpRequest() = default;

private:
    std::string _url;
    Type _type = Type::GET;
    std::string _data;
    std::vector<std::string> _headers;
    std::string _tag;
    ResponseCallback _callback;
};

} // namespace engine
