/*
 * Moves the body and error text into the response and takes a counted hold on the request.
 */
#include "engine/network/HttpResponse.h"

namespace engine {

HttpResponse::HttpResponse(HttpRequest* request, bool succeed, long responseCode, std::vector<char> data,
                           std::string errorBuffer)
    : _request(request),
      _succeed(succeed),
      _responseCode(responseCode),
      _data(std::move(data)),
      _errorBuffer(std::move(errorBuffer)) {}

} // namespace engine
