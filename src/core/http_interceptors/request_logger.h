#pragma once

#include <memory>

#include "core/http/interceptor.h"

class AppLogger;

// Records every request, answer and failure in the application log, credentials masked.
// Recording never fails a request.
class RequestLogger : public Interceptor {
public:
    explicit RequestLogger(std::shared_ptr<AppLogger> logger);
    QCoro::Task<> onRequest(HttpRequest& request) override;
    QCoro::Task<> onResponse(HttpResponse& response) override;
    QCoro::Task<> onError(HttpError& error) override;

private:
    std::shared_ptr<AppLogger> m_logger;
};
