/*
 * Sends one file to a tus server in chunks and returns the record of the stored file. run() drives
 * it: it creates the upload, asks the server for its offset, sends PATCH requests until the offset
 * reaches the total, then takes the record from the last answer or, failing that, from the
 * attachment list. The offset ties the steps together: it grows by a chunk after a success and is
 * asked of the server again after a dropped request.
 */
#include "data/messages/uploads/tus_upload.h"

#include <QTimer>
#include <QUrl>

#include <QCoroTimer>

#include "core/http/cancel_token.h"
#include "core/http/http_client.h"
#include "core/http/origin.h"
#include "core/utils/helpers.h"
#include "core/utils/json_reader.h"
#include "data/common/api_call.h"
#include "data/messages/messages_api_client.h"
#include "data/messages/uploads/mime_lookup.h"
#include "data/messages/uploads/platform_chunk_reader.h"

namespace {
constexpr auto kTusVersion = "1.0.0";

// These failures leave open how much of a chunk arrived, so asking for the offset and going on
// makes sense. Among bad responses a 503 is resumable, while a 404 would be the same on the next
// try and ends the upload.
bool resumable(const HttpError& error) {
    switch (error.kind()) {
        case HttpError::Kind::connection:
        case HttpError::Kind::receiveTimeout:
        case HttpError::Kind::deadline:
            return true;
        case HttpError::Kind::badResponse:
            return error.status() >= 500;
        default:
            return false;
    }
}

// A request to the upload's own address, which the base-address interceptor must keep.
HttpRequest uploadRequest(QByteArray method, const QUrl& uploadUrl,
                          std::shared_ptr<CancelToken> token) {
    HttpRequest request;
    request.method = std::move(method);
    // The encoded form keeps the percent escapes of the address as the server gave them.
    request.path = QString::fromUtf8(uploadUrl.toEncoded());
    request.extra.insert(QString::fromLatin1(kSkipBaseUrlInterceptor), true);
    // The tus protocol requires this header on the HEAD and PATCH requests built here.
    request.setHeader("Tus-Resumable", kTusVersion);
    request.cancelToken = std::move(token);
    return request;
}

// A zero-interval timer fires once control is back in the event loop, so awaiting it lets pending
// events run. The timer lives in the coroutine's frame and therefore outlasts the suspension.
QCoro::Task<> nextEventLoopTurn() {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
}

struct AttachmentMatch {
    QString name;
    QString pathId;
    qint64 createTime = 0;
};

// One element of the attachment list; absent keys take neutral values, wrong types fail.
struct AttachmentRow {
    QString name;
    // A row without a size gets -1, which equals no real file length, so it cannot match.
    qint64 size = -1;
    QString pathId;
    qint64 createTime = 0;

    static AttachmentRow fromJson(const JsonValue& value) {
        const JsonReader r(value);
        // The values fill the members in declaration order. Swapping the two qint64 fields in the
        // struct without changing this line would still compile.
        return {r.optionalOr<QString>("name", QString()), r.optionalOr<qint64>("size", -1),
                r.optionalOr<QString>("path_id", QString()),
                r.optionalOr<qint64>("create_time", 0)};
    }
};

// Finds the upload by exact name and size, since the same file may have been sent before. Matching
// rows with times 100, 120 and 120 give the second one.
std::optional<AttachmentMatch> newestMatch(const QByteArray& body, const QString& fileName,
                                           qint64 total) {
    // A blank body means no match here, not a parse error.
    if (body.trimmed().isEmpty()) return std::nullopt;
    const JsonDocument document = JsonDocument::parse(body);
    const auto rows =
        JsonReader(document.root()).optionalOr<QList<AttachmentRow>>("attachments", {});
    std::optional<AttachmentMatch> chosen;
    for (const AttachmentRow& row : rows) {
        if (row.name != fileName || row.size != total) continue;
        // Only a strictly newer one replaces the chosen: among equal times the first stays.
        if (!chosen || row.createTime > chosen->createTime)
            chosen = AttachmentMatch{row.name, row.pathId, row.createTime};
    }
    return chosen;
}
}  // namespace

// Base64 lets names with spaces, commas or non-ASCII letters travel in a header where those
// characters separate pairs. "a.png" gives "filename YS5wbmc=,type aW1hZ2UvcG5n".
QString tusMetadata(const QString& fileName) {
    QString metadata = QStringLiteral("filename ") + b64(fileName);
    if (const auto type = mimeTypeForFileName(fileName))
        metadata += QStringLiteral(",type ") + b64(*type);
    return metadata;
}

std::optional<UploadFileResponseDto> uploadedFileFromPatchAnswer(const QByteArray& body,
                                                                 const QString& fileName) {
    // A PATCH answer may well have no body, so anything that does not start like a JSON object is
    // turned away before parsing.
    if (!body.trimmed().startsWith('{')) return std::nullopt;
    try {
        const JsonDocument document = JsonDocument::parse(body);
        const JsonReader answer(document.root());
        const auto url = answer.optional<QString>("url");
        if (!url || url->isEmpty()) return std::nullopt;
        UploadFileResponseDto dto;
        dto.url = *url;
        // The local name stands in when the answer has none.
        dto.filename = answer.optionalOr<QString>("filename", fileName);
        dto.msg = QString();
        dto.result = QStringLiteral("success");
        return dto;
    } catch (const JsonFormatError&) {
        // Not the server's file record: the attachment list is asked instead.
        return std::nullopt;
    }
}

// The API client and the reader are held by reference, so both must outlive a running upload. The
// progress callback may be empty and is tested before use.
TusUpload::TusUpload(std::shared_ptr<HttpClient> client, MessagesApiClient& api,
                     PlatformChunkReader& reader, std::shared_ptr<CancelToken> cancelToken,
                     Progress onProgress)
    : m_client(std::move(client))
    , m_api(api)
    , m_reader(reader)
    , m_cancelToken(std::move(cancelToken))
    , m_onProgress(std::move(onProgress)) {}

// fileName is a reference used in a coroutine: run() keeps the string alive in its own frame while
// it awaits this.
QCoro::Task<QUrl> TusUpload::create(const QString& fileName, qint64 total) {
    // Arguments bound to names: g++ 12 mishandles temporaries inside co_await.
    std::optional<QString> length = QString::number(total);
    std::optional<QString> metadata = tusMetadata(fileName);
    auto creating = m_api.createUpload(std::move(length), std::move(metadata));
    const HttpResponse created = co_await creating;
    QByteArray location = created.header("location");
    if (location.isEmpty()) location = created.header("Location");
    if (location.isEmpty()) throw UploadStateError("TUS: Location header is missing");
    // Resolved against the address that answered, but kept on the organization's own origin,
    // where the creation was sent, whatever it was redirected to: the PATCHes carry the
    // organization's credentials and the file.
    const QUrl uploadUrl =
        created.url.resolved(QUrl::fromEncoded(location.trimmed(), QUrl::StrictMode));
    // A relative Location such as "/files/1" takes its host from the answering address, while an
    // absolute one brings its own; both must pass this check.
    if (!uploadUrl.isValid() || !sameOrigin(uploadUrl, created.request.url()))
        throw UploadStateError("TUS: upload address is not on the organization's server");
    co_return uploadUrl;
}

QCoro::Task<qint64> TusUpload::serverOffset(const QUrl& uploadUrl, qint64 total) {
    HttpRequest request = uploadRequest("HEAD", uploadUrl, m_cancelToken);
    const HttpResponse answer = co_await m_client->send(std::move(request));
    QByteArray text = answer.header("Upload-Offset");
    if (text.isEmpty()) text = answer.header("upload-offset");
    // Without the header the upload starts from the first byte.
    if (text.isEmpty()) co_return 0;
    bool ok = false;
    const qint64 offset = text.trimmed().toLongLong(&ok);
    // toLongLong accepts a sign, so "+5" and "-0" would otherwise pass as 5 and 0. An offset equal
    // to the total is valid and means that nothing is left to send.
    const bool decimal = ok && !text.trimmed().startsWith('+') && !text.trimmed().startsWith('-');
    if (!decimal || offset < 0 || offset > total)
        throw UploadFormatError("TUS: invalid Upload-Offset: " + text.left(64).toStdString());
    co_return offset;
}

QCoro::Task<HttpResponse> TusUpload::patch(const QUrl& uploadUrl, qint64 offset, QByteArray chunk,
                                           qint64 total) {
    HttpRequest request = uploadRequest("PATCH", uploadUrl, m_cancelToken);
    request.setHeader("Upload-Offset", QByteArray::number(offset));
    request.setHeader("Content-Type", "application/offset+octet-stream");
    // The size must be read before the chunk is moved into the body on the next line.
    request.setHeader("Content-Length", QByteArray::number(chunk.size()));
    request.body = BytesBody{std::move(chunk), "application/offset+octet-stream"};
    if (m_onProgress) {
        // The request counts the bytes of its own chunk, so the offset is added: 1,000 bytes into
        // the second full chunk are reported as 5,243,880. After a dropped chunk the reported
        // number can therefore go back.
        request.onSendProgress = [progress = m_onProgress, offset, total](qint64 sent, qint64) {
            progress(offset + sent, total);
        };
    }
    co_return co_await m_client->send(std::move(request));
}

// A file of 12,000,000 bytes goes out as chunks of 5,242,880, 5,242,880 and 1,514,240. An empty
// file skips the loop and is looked up in the attachment list. Only PATCH failures are retried; an
// error from creating the upload or asking for the offset ends it.
QCoro::Task<UploadFileResponseDto> TusUpload::run(QString fileName, qint64 total) {
    const QUrl uploadUrl = co_await create(fileName, total);
    qint64 offset = co_await serverOffset(uploadUrl, total);
    std::optional<UploadFileResponseDto> fromServer;
    int failures = 0;
    while (offset < total) {
        // The total was announced at creation and the offsets count within it, so the length is
        // compared again before each chunk.
        const qint64 length = co_await m_reader.length();
        if (length != total) throw UploadStateError("The file changed size during the upload");
        QByteArray chunk = co_await m_reader.read(offset, std::min(total - offset, kChunkSize));
        // A file that shrank gives nothing: never send an empty chunk.
        if (chunk.isEmpty()) throw UploadStateError("The file changed size during the upload");
        // Taken now because the chunk is moved into patch() below.
        const qint64 chunkSize = chunk.size();
        bool dropped = false;
        try {
            const HttpResponse answer = co_await patch(uploadUrl, offset, std::move(chunk), total);
            // A normal return counts the whole chunk as stored; on an exception the offset stays
            // as it was.
            offset += chunkSize;
            failures = 0;
            if (m_onProgress) m_onProgress(offset, total);
            if (offset >= total) fromServer = uploadedFileFromPatchAnswer(answer.body, fileName);
        } catch (const HttpError& error) {
            // The first and second resumable failures in a row are retried, and the third is
            // rethrown as it came. Other failures leave at once without being counted.
            if (!resumable(error) || ++failures >= kMaxAttemptsWithoutProgress) throw;
            // C++ allows no co_await inside a catch handler, so the flag carries the failure to
            // the code after it.
            dropped = true;
        }
        // The finished request frees its chunk on the event loop's next turn (deferred delete):
        // let it, so two chunks are never held at once.
        co_await nextEventLoopTurn();
        // After a dropped chunk the server says how much of it arrived.
        if (dropped) offset = co_await serverOffset(uploadUrl, total);
    }
    // This stays empty when the last PATCH was dropped but the server turns out to hold all the
    // bytes: the loop then ends without an answer to read.
    if (fromServer) co_return *fromServer;
    co_return co_await findAttachment(std::move(fileName), total);
}

// Reached after the bytes are stored, so an exception here means that the file's record was not
// obtained, not that sending failed.
QCoro::Task<UploadFileResponseDto> TusUpload::findAttachment(QString fileName, qint64 total) {
    // Unlike the upload's own address, this path is relative and gets the base address from the
    // client's interceptors.
    HttpRequest request = makeRequest("GET", QStringLiteral("/attachments"));
    request.cancelToken = m_cancelToken;
    const HttpResponse answer = co_await m_client->send(std::move(request));
    const auto match = newestMatch(answer.body, fileName, total);
    if (!match) throw UploadStateError("TUS: uploaded file not found in attachments");
    UploadFileResponseDto dto;
    dto.url = QStringLiteral("/user_uploads/") + match->pathId;
    dto.filename = match->name;
    dto.msg = QString();
    dto.result = QStringLiteral("success");
    co_return dto;
}
