/*
 * Sends the message operations over a shared HttpClient, one coroutine per endpoint. Each builds a
 * request, adds its query values or body, and awaits the answer; most then decode it into a
 * response DTO through fetchRecord. The exceptions are getMessages, which decodes on a worker
 * thread and also returns the raw response, createUpload, which returns only the raw response, and
 * the calls that use sendOnly and yield no value. Parameters are taken by value on purpose: a
 * coroutine keeps its own copies across suspension, where references could dangle.
 */
#include "data/messages/messages_api_client.h"

#include <QCoroFuture>
#include <QtConcurrent>

#include "core/utils/freed_memory.h"
#include "data/common/api_call.h"

namespace {
// A page this large leaves megabytes of freed buffers behind once it is decoded.
constexpr qsizetype kLargeAnswerBytes = 1024 * 1024;

// Carries none through as none, so a missing parameter stays distinct from one that is false, 0 or
// "".
template <typename T>
std::optional<QueryValue> queryValue(const std::optional<T>& value) {
    if (!value) return std::nullopt;
    return QueryValue(*value);
}

// Form fields are texts, so an id such as 42 becomes "42"; none stays none.
std::optional<QString> formNumber(const std::optional<qint64>& value) {
    if (!value) return std::nullopt;
    return QString::number(*value);
}

// Shared by reading, editing and deleting one message; the reaction and receipt calls add a third
// path part themselves.
QString messagePath(qint64 messageId) {
    return pathOf({QStringLiteral("messages"), messageId});
}
}  // namespace

MessagesApiClient::MessagesApiClient(std::shared_ptr<HttpClient> client)
    : m_client(std::move(client)) {}

// Fetches either a range around an anchor or a set of ids, and messageIds decides which. With
// messageIds "[5,7]" and numBefore 50, the 50 is not sent; narrow, apply_markdown and
// client_gravatar go out in both cases.
QCoro::Task<std::pair<MessagesResponseDto, HttpResponse>> MessagesApiClient::getMessages(
    std::optional<QString> anchor, std::optional<QString> narrow, std::optional<qint64> numBefore,
    std::optional<qint64> numAfter, std::optional<bool> applyMarkdown,
    std::optional<bool> includeAnchor, std::optional<QString> messageIds) {
    HttpRequest request = makeRequest("GET", QStringLiteral("/messages"));
    // The server refuses a list of ids together with any part of a range.
    const bool range = !messageIds.has_value();
    if (range) addQuery(request, QStringLiteral("anchor"), queryValue(anchor));
    addQuery(request, QStringLiteral("narrow"), queryValue(narrow));
    if (range) {
        addQuery(request, QStringLiteral("num_before"), queryValue(numBefore));
        addQuery(request, QStringLiteral("num_after"), queryValue(numAfter));
    }
    addQuery(request, QStringLiteral("apply_markdown"), queryValue(applyMarkdown));
    addQuery(request, QStringLiteral("client_gravatar"), QueryValue(false));
    if (range) addQuery(request, QStringLiteral("include_anchor"), queryValue(includeAnchor));
    addQuery(request, QStringLiteral("message_ids"), queryValue(messageIds));
    auto sending = m_client->send(std::move(request));
    HttpResponse response = co_await sending;
    // A page can hold thousands of messages: decode it off the GUI thread.
    // QtConcurrent would turn a reading error into QUnhandledException: carry it back as is.
    using Decoded = std::pair<std::optional<MessagesResponseDto>, std::exception_ptr>;
    // The worker gets the body as an argument and captures nothing, so it never touches this
    // coroutine's frame. The QByteArray shares its data, so no megabytes are copied.
    QFuture<Decoded> decoding = QtConcurrent::run(
        [](QByteArray body) {
            try {
                // Exactly one half of the pair is set: a page with a null exception, or no page
                // with the exception.
                return Decoded(readObjectBody<MessagesResponseDto>(body), nullptr);
            } catch (...) {
                return Decoded(std::nullopt, std::current_exception());
            }
        },
        response.body);
    Decoded page = co_await decoding;
    // Must come before page.first is dereferenced, as that is empty after a failure. The caller
    // sees the original exception type.
    if (page.second) std::rethrow_exception(page.second);
    // The threshold is inclusive: a body of exactly 1048576 bytes triggers the release. Smaller
    // answers skip it.
    if (response.body.size() >= kLargeAnswerBytes) releaseFreedMemorySoon();
    co_return std::pair<MessagesResponseDto, HttpResponse>(std::move(*page.first),
                                                           std::move(response));
}

// Always asks for the unrendered text; there is no parameter to change that.
QCoro::Task<SingleMessageResponseDto> MessagesApiClient::getMessageById(qint64 messageId) {
    HttpRequest request = makeRequest("GET", messagePath(messageId));
    addQuery(request, QStringLiteral("apply_markdown"), QueryValue(false));
    co_return co_await fetchRecord<SingleMessageResponseDto>(m_client, std::move(request));
}

// The recipients arrive as finished text, for example "[1,2]" from idsJson. Nothing of the answer
// is handed back, so a caller does not learn the new message's id here.
QCoro::Task<> MessagesApiClient::sendMessage(SendMessageType type, QString to, QString content,
                                             std::optional<qint64> streamId,
                                             std::optional<QString> topic) {
    HttpRequest request = makeRequest("POST", QStringLiteral("/messages"));
    FormBody form;
    addForm(form, QStringLiteral("type"), memberName(type));
    addForm(form, QStringLiteral("to"), to);
    addForm(form, QStringLiteral("content"), content);
    addForm(form, QStringLiteral("stream_id"), formNumber(streamId));
    addForm(form, QStringLiteral("topic"), topic);
    // Sent with every message, so that the sender's own message does not count as unread for them.
    addForm(form, QStringLiteral("read_by_sender"), QStringLiteral("true"));
    request.body = std::move(form);
    co_await sendOnly(m_client, std::move(request));
}

// Both msg and result may be missing from the answer, since UpdateMessageResponseDto supplies
// defaults for them.
QCoro::Task<UpdateMessageResponseDto> MessagesApiClient::updateMessage(qint64 messageId,
                                                                       QString content) {
    HttpRequest request = makeRequest("PATCH", messagePath(messageId));
    request.body = FormBody{{{QStringLiteral("content"), content}}};
    co_return co_await fetchRecord<UpdateMessageResponseDto>(m_client, std::move(request));
}

QCoro::Task<DeleteMessageResponseDto> MessagesApiClient::deleteMessage(qint64 messageId) {
    HttpRequest request = makeRequest("DELETE", messagePath(messageId));
    co_return co_await fetchRecord<DeleteMessageResponseDto>(m_client, std::move(request));
}

// Expects the ids as JSON text, as idsJson makes it, and sends everything in the query although
// this is a POST.
QCoro::Task<> MessagesApiClient::updateMessagesFlags(QString messages, UpdateMessageFlagsOp op,
                                                     MessageFlag flag) {
    HttpRequest request = makeRequest("POST", QStringLiteral("/messages/flags"));
    addQuery(request, QStringLiteral("messages"), QueryValue(messages));
    addQuery(request, QStringLiteral("op"), queryEnum(op));
    addQuery(request, QStringLiteral("flag"), queryEnum(flag));
    co_await sendOnly(m_client, std::move(request));
}

// The range, op and flag repeat the constants of UpdateMessagesFlagsNarrowRequestDto as literals,
// so a change there has no effect unless it is made here too. One call covers at most 1000
// messages. As the anchor is excluded, the last processed id can serve as the next call's anchor
// without marking that message twice.
QCoro::Task<UpdateMessagesFlagsNarrowResponseDto> MessagesApiClient::updateMessagesFlagsNarrow(
    std::optional<QString> anchor, std::optional<QString> narrow) {
    HttpRequest request = makeRequest("POST", QStringLiteral("/messages/flags/narrow"));
    addQuery(request, QStringLiteral("anchor"), queryValue(anchor));
    addQuery(request, QStringLiteral("include_anchor"), QueryValue(false));
    addQuery(request, QStringLiteral("num_before"), QueryValue(qint64(0)));
    addQuery(request, QStringLiteral("num_after"), QueryValue(qint64(1000)));
    addQuery(request, QStringLiteral("narrow"), queryValue(narrow));
    addQuery(request, QStringLiteral("op"), queryEnum(UpdateMessageFlagsOp::add));
    addQuery(request, QStringLiteral("flag"), queryEnum(MessageFlag::read));
    co_return co_await fetchRecord<UpdateMessagesFlagsNarrowResponseDto>(m_client,
                                                                         std::move(request));
}

// Adding and removing use the same path and query; only the HTTP method tells them apart.
QCoro::Task<EmojiReactionResponseDto> MessagesApiClient::addEmojiReaction(qint64 messageId,
                                                                          QString emojiName) {
    HttpRequest request = makeRequest(
        "POST", pathOf({QStringLiteral("messages"), messageId, QStringLiteral("reactions")}));
    addQuery(request, QStringLiteral("emoji_name"), QueryValue(emojiName));
    co_return co_await fetchRecord<EmojiReactionResponseDto>(m_client, std::move(request));
}

// The emoji name stays in the query, so the DELETE needs no body.
QCoro::Task<EmojiReactionResponseDto> MessagesApiClient::removeEmojiReaction(qint64 messageId,
                                                                             QString emojiName) {
    HttpRequest request = makeRequest(
        "DELETE", pathOf({QStringLiteral("messages"), messageId, QStringLiteral("reactions")}));
    addQuery(request, QStringLiteral("emoji_name"), QueryValue(emojiName));
    co_return co_await fetchRecord<EmojiReactionResponseDto>(m_client, std::move(request));
}

// Sends the file as a single multipart part named "file". Both the bytes and the path are passed
// on, and the choice between them is not made here. The cancel token is shared, so the caller can
// keep its own handle while the upload runs.
QCoro::Task<UploadFileResponseDto> MessagesApiClient::uploadFile(
    QString fileName, QByteArray contentType, QByteArray bytes, QString filePath,
    std::shared_ptr<CancelToken> cancelToken, SendProgress onSendProgress) {
    HttpRequest request = makeRequest("POST", QStringLiteral("/user_uploads"));
    request.body = MultipartBody{
        {MultipartFile{QStringLiteral("file"), std::move(fileName), std::move(contentType),
                       std::move(bytes), std::move(filePath)}}};
    request.cancelToken = std::move(cancelToken);
    request.onSendProgress = std::move(onSendProgress);
    co_return co_await fetchRecord<UploadFileResponseDto>(m_client, std::move(request));
}

// Opens a resumable upload under the tus protocol, which gives the new upload's address in a
// response header, not in a JSON record. That is why the whole response is returned undecoded.
QCoro::Task<HttpResponse> MessagesApiClient::createUpload(std::optional<QString> uploadLength,
                                                          std::optional<QString> uploadMetadata) {
    HttpRequest request = makeRequest("POST", QStringLiteral("/tus"));
    request.setHeader("Tus-Resumable", "1.0.0");
    // Absent values add no header at all, rather than an empty one.
    if (uploadLength) request.setHeader("Upload-Length", uploadLength->toUtf8());
    if (uploadMetadata) request.setHeader("Upload-Metadata", uploadMetadata->toUtf8());
    co_return co_await m_client->send(std::move(request));
}

// Takes no paging parameters: the ids come back in one list.
QCoro::Task<MessageReadersResponse> MessagesApiClient::getMessageReaders(qint64 messageId) {
    HttpRequest request = makeRequest(
        "GET", pathOf({QStringLiteral("messages"), messageId, QStringLiteral("read_receipts")}));
    co_return co_await fetchRecord<MessageReadersResponse>(m_client, std::move(request));
}
