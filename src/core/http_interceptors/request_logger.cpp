#include "core/http_interceptors/request_logger.h"

#include <QJsonDocument>

#include "core/utils/app_logger.h"
#include "core/utils/secret_mask.h"

namespace {
QString titleOf(const HttpRequest& request, const QUrl& url) {
    return QString::fromLatin1(request.method.toUpper()) + QLatin1Char(' ') + maskUrl(url);
}
}  // namespace

RequestLogger::RequestLogger(std::shared_ptr<AppLogger> logger) : m_logger(std::move(logger)) {}

QCoro::Task<> RequestLogger::onRequest(HttpRequest& request) {
    try {
        const QUrl url = request.url();
        m_logger->add({{}, AppLogger::Kind::request, titleOf(request, url), {}, maskUrl(url), {}});
    } catch (...) {
    }
    co_return;
}

QCoro::Task<> RequestLogger::onResponse(HttpResponse& response) {
    try {
        const QString body = maskBody(response.body);
        m_logger->add({{},
                       AppLogger::Kind::response,
                       titleOf(response.request, response.url),
                       QStringLiteral("Status: %1\n%2").arg(response.status).arg(body),
                       maskUrl(response.url),
                       body});
    } catch (...) {
    }
    co_return;
}

QCoro::Task<> RequestLogger::onError(HttpError& error) {
    try {
        const auto& response = error.response();
        const QUrl url = response ? response->url : error.request().url();
        QString text =
            QStringLiteral("Status: %1\nError: %2").arg(error.status()).arg(error.message());
        if (response) {
            text += QStringLiteral("\nHeaders: ") +
                    QString::fromUtf8(QJsonDocument(maskHeaders(response->headers)).toJson());
        }
        m_logger->add(
            {{}, AppLogger::Kind::error, titleOf(error.request(), url), text, maskUrl(url), {}});
    } catch (...) {
    }
    co_return;
}
