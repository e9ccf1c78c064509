#pragma once

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

#include <QUrl>

#include <optional>

#include "core/http/http_response.h"
#include "data/messages/dto/upload_file_response_dto.h"

class CancelToken;
class HttpClient;
class MessagesApiClient;
class PlatformChunkReader;

// The tus 1.0.0 resumable upload of one file, read chunk by chunk from its reader.
class TusUpload {
public:
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    static constexpr qint64 kChunkSize = 5'242'880;
    // Failed PATCHes in a row, with no progress between them, before the upload gives up.
    static constexpr int kMaxAttemptsWithoutProgress = 3;

    TusUpload(std::shared_ptr<HttpClient> client, MessagesApiClient& api,
              PlatformChunkReader& reader, std::shared_ptr<CancelToken> cancelToken,
              Progress onProgress);

    QCoro::Task<UploadFileResponseDto> run(QString fileName, qint64 total);

private:
    QCoro::Task<QUrl> create(const QString& fileName, qint64 total);
    QCoro::Task<qint64> serverOffset(const QUrl& uploadUrl, qint64 total);
    QCoro::Task<HttpResponse> patch(const QUrl& uploadUrl, qint64 offset, QByteArray chunk,
                                    qint64 total);
    QCoro::Task<UploadFileResponseDto> findAttachment(QString fileName, qint64 total);

    std::shared_ptr<HttpClient> m_client;
    MessagesApiClient& m_api;
    PlatformChunkReader& m_reader;
    std::shared_ptr<CancelToken> m_cancelToken;
    Progress m_onProgress;
};

// "filename <base64>" and, when the type is known, ",type <base64>".
QString tusMetadata(const QString& fileName);

// The file's address from the last PATCH answer when it carries one as JSON ({"url": ...}).
std::optional<UploadFileResponseDto> uploadedFileFromPatchAnswer(const QByteArray& body,
                                                                 const QString& fileName);
