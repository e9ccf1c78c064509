#pragma once

#include <QCoroTask>

#include "core/http/http_error.h"
#include "core/http/http_response.h"

// One element of an HTTP client's chain. Requests pass the elements in order before they are
// sent; answers and failures pass them in the same order afterwards. A hook fails the request
// by throwing HttpError; a request failed in onRequest reaches the caller without passing the
// error hooks.
class Interceptor {
public:
    virtual ~Interceptor() = default;
    virtual QCoro::Task<> onRequest(HttpRequest& request);
    virtual QCoro::Task<> onResponse(HttpResponse& response);
    virtual QCoro::Task<> onError(HttpError& error);
};
