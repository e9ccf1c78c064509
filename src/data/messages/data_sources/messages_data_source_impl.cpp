/*
 * Unpacks request records into arguments for the messages REST client and awaits the answers. Most
 * methods are that one step; getMessages also stamps the page with the address it came from.
 * Uploads branch by size: small files go through the REST client in one request, larger ones
 * through a chunk reader and TusUpload. Requests are by-value parameters, so they live in the
 * coroutine frame until the call ends.
 */
#include "data/messages/data_sources/messages_data_source_impl.h"

#include <QFileInfo>

#include <QCoroFuture>
#include <QtConcurrent>

#include <exception>
#include <utility>

#include "data/common/api_call.h"
#include "data/messages/uploads/mime_lookup.h"
#include "data/messages/uploads/platform_chunk_reader.h"
#include "data/messages/uploads/tus_upload.h"

// The client is copied into m_api before it is moved into m_client. Members are initialized in
// declaration order, so m_api must stay declared first or it would receive an empty pointer.
MessagesDataSourceImpl::MessagesDataSourceImpl(std::shared_ptr<HttpClient> client)
    : m_api(client), m_client(std::move(client)) {}

QCoro::Task<MessagesResponseDto> MessagesDataSourceImpl::getMessages(MessagesRequestDto request) {
    auto call =
        m_api.getMessages(request.anchor, request.narrowJson(), request.numBefore, request.numAfter,
                          request.renderHtml, request.includeAnchor, request.idListJson());
    auto [page, response] = co_await call;
    // The base address the request went to tells which organization answered.
    page.baseUrl = response.request.baseUrl;
    // The move is needed: page is a structured binding, which a return does not move from by
    // itself.
    co_return std::move(page);
}

QCoro::Task<SingleMessageResponseDto> MessagesDataSourceImpl::getMessageById(
    SingleMessageRequestDto request) {
    auto call = m_api.getMessageById(request.messageId);
    co_return co_await call;
}

QCoro::Task<> MessagesDataSourceImpl::sendMessage(SendMessageRequestDto request) {
    // The recipients are sent as the text idsJson makes of them, while the other fields are passed
    // as they are.
    auto call = m_api.sendMessage(request.type, idsJson(request.to), request.content,
                                  request.streamId, request.topic);
    co_await call;
}

QCoro::Task<UpdateMessageResponseDto> MessagesDataSourceImpl::updateMessage(
    UpdateMessageRequestDto request) {
    auto call = m_api.updateMessage(request.messageId, request.content);
    co_return co_await call;
}

QCoro::Task<DeleteMessageResponseDto> MessagesDataSourceImpl::deleteMessage(
    DeleteMessageRequestDto request) {
    auto call = m_api.deleteMessage(request.messageId);
    co_return co_await call;
}

QCoro::Task<> MessagesDataSourceImpl::updateMessagesFlags(UpdateMessagesFlagsRequestDto request) {
    auto call = m_api.updateMessagesFlags(idsJson(request.messages), request.op, request.flag);
    co_await call;
}

QCoro::Task<UpdateMessagesFlagsNarrowResponseDto> MessagesDataSourceImpl::updateMessagesFlagsNarrow(
    UpdateMessagesFlagsNarrowRequestDto request) {
    auto call = m_api.updateMessagesFlagsNarrow(request.anchor, request.narrowJson());
    co_return co_await call;
}

QCoro::Task<EmojiReactionResponseDto> MessagesDataSourceImpl::addEmojiReaction(
    EmojiReactionRequestDto request) {
    auto call = m_api.addEmojiReaction(request.messageId, request.emojiName);
    co_return co_await call;
}

QCoro::Task<EmojiReactionResponseDto> MessagesDataSourceImpl::removeEmojiReaction(
    EmojiReactionRequestDto request) {
    auto call = m_api.removeEmojiReaction(request.messageId, request.emojiName);
    co_return co_await call;
}

QCoro::Task<MessageReadersResponse> MessagesDataSourceImpl::getMessageReaders(qint64 messageId) {
    auto call = m_api.getMessageReaders(messageId);
    co_return co_await call;
}

QCoro::Task<UploadFileResponseDto> MessagesDataSourceImpl::uploadFile(
    UploadFileRequestDto request, std::shared_ptr<CancelToken> cancelToken,
    UploadProgress onProgress) {
    const PickedFile& file = request.file;
    // A non-empty path wins over bytes when both are given; an empty path counts as no path.
    const bool fromDisk = file.path && !file.path->isEmpty();
    // This check also guards the reads of file.bytes below, which happen only when there is no
    // usable path.
    if (!fromDisk && !file.bytes)
        throw UploadStateError("PlatformChunkReader: neither bytes nor path provided");
    // QFileInfo reports size 0 for a file that does not exist, so such a path takes the
    // single-request branch.
    const qint64 partLength = fromDisk ? QFileInfo(*file.path).size() : file.bytes->size();
    // The limit is 15 * 1024 * 1024 bytes and is inclusive: a file of exactly 15,728,640 bytes
    // goes as one request, one byte more goes resumably. After the move, file refers to a
    // moved-from request, so nothing may read it past this point in the branch.
    if (partLength > kSingleRequestLimit)
        co_return co_await uploadResumably(std::move(request), std::move(cancelToken),
                                           std::move(onProgress));

    // A name with no known type is sent as application/octet-stream.
    const QByteArray contentType = mimeTypeForFileName(file.name)
                                       .value_or(QStringLiteral("application/octet-stream"))
                                       .toUtf8();
    // Named, not conditional temporaries: g++ 12 destroys those twice inside co_await.
    QByteArray bytes;
    QString path;
    // Only one of the two is filled; the other stays empty.
    if (fromDisk) {
        path = *file.path;
    } else {
        bytes = *file.bytes;
    }
    auto upload = m_api.uploadFile(file.name, contentType, std::move(bytes), std::move(path),
                                   std::move(cancelToken), std::move(onProgress));
    co_return co_await upload;
}

// Opens a reader over the file, runs the chunked upload with the length the reader reports, and
// closes the reader whether or not that worked. It uses m_client and m_api after the first
// suspension, so this object must outlive the task.
QCoro::Task<UploadFileResponseDto> MessagesDataSourceImpl::uploadResumably(
    UploadFileRequestDto request, std::shared_ptr<CancelToken> cancelToken,
    UploadProgress onProgress) {
    const std::unique_ptr<PlatformChunkReader> reader = createPlatformChunkReader(request);
    std::optional<UploadFileResponseDto> result;
    // C++ does not allow co_await inside a catch handler, so the exception is kept here and the
    // close is awaited after the try block.
    std::exception_ptr failure;
    try {
        co_await reader->open();
        const qint64 total = co_await reader->length();
        // Lives inside the try block, so it is destroyed before the reader it works on is closed.
        TusUpload upload(m_client, m_api, *reader, std::move(cancelToken), std::move(onProgress));
        auto running = upload.run(request.file.name, total);
        result = co_await running;
    } catch (...) {
        failure = std::current_exception();
    }
    // Closed on every path before the failure goes on.
    co_await reader->close();
    if (failure) std::rethrow_exception(failure);
    // With no failure stored, the try block ran to its end, so result holds a value.
    co_return std::move(*result);
}
