#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "core/http/http_request.h"

class CancelToken;

// What a caller may ask of one request beyond its content: a way to cancel it, and longer or
// shorter waits for the answer than the client's own.
struct RequestControl {
    std::shared_ptr<CancelToken> cancelToken;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    std::optional<std::chrono::milliseconds> deadline;

    void applyTo(HttpRequest& request) const {
        if (cancelToken) request.cancelToken = cancelToken;
        if (receiveTimeout) request.receiveTimeout = receiveTimeout;
        if (deadline) request.deadline = deadline;
    }
};
