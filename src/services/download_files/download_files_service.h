#pragma once

#include <QIODevice>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

#include "core/http/http_response.h"

class CancelToken;
class HttpClient;
class PreferencesStore;

// A download that was not sent: no server chosen, or a link that is not one of its uploads.
class DownloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fetches the attachments of the selected organization's messages, their bytes streamed into
// a device as they arrive, with the main HTTP client and so with its credentials.
class DownloadFilesService {
public:
    using Progress = std::function<void(qint64 received, qint64 total)>;

    // A file may be large and arrive slowly: no bound on the whole transfer, only on a stall.
    static constexpr qint64 kMaxFileBytes = 2LL * 1024 * 1024 * 1024;
    static constexpr std::chrono::milliseconds kStallTimeout = std::chrono::seconds(60);

    DownloadFilesService(std::shared_ptr<HttpClient> client,
                         std::shared_ptr<PreferencesStore> preferences);

    // GETs the stored base address + href (a path under "/user_uploads/") and writes the body
    // into `destination`, reporting (received, total) as it arrives; the response comes back
    // with an empty body. Throws DownloadError "Base URL is not set." without a base address,
    // and DownloadError when the address is not a plain upload path of that server (the
    // credentials go only there); HttpError when the request fails or answers 400 or above.
    QCoro::Task<HttpResponse> download(QString href, Progress progress, QIODevice* destination,
                                       std::shared_ptr<CancelToken> cancelToken = nullptr);

private:
    std::shared_ptr<HttpClient> m_client;
    std::shared_ptr<PreferencesStore> m_preferences;
};
