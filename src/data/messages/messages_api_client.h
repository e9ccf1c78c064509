#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/enums/message_flag.h"
#include "core/enums/send_message_type.h"
#include "core/enums/update_message_flags_op.h"
#include "core/http/http_client.h"
#include "data/messages/dto/message_operation_response_dtos.h"
#include "data/messages/dto/message_readers_response.h"
#include "data/messages/dto/messages_response_dto.h"
#include "data/messages/dto/single_message_response_dto.h"
#include "data/messages/dto/upload_file_response_dto.h"

class CancelToken;

// The typed client of the server's message operations. Paths are relative: the main client's
// interceptors put the selected organization's base address in front. Failures of the HTTP
// client and reading errors of the answers pass through unchanged.
class MessagesApiClient {
public:
    using SendProgress = std::function<void(qint64 sent, qint64 total)>;

    explicit MessagesApiClient(std::shared_ptr<HttpClient> client);

    // GET /messages. Absent values are left out of the query; client_gravatar is always false.
    // Gives the raw answer too: its request shows the base address that was used.
    QCoro::Task<std::pair<MessagesResponseDto, HttpResponse>> getMessages(
        std::optional<QString> anchor, std::optional<QString> narrow,
        std::optional<qint64> numBefore, std::optional<qint64> numAfter,
        std::optional<bool> applyMarkdown, std::optional<bool> includeAnchor,
        std::optional<QString> messageIds);

    // GET /messages/<id>, as Markdown.
    QCoro::Task<SingleMessageResponseDto> getMessageById(qint64 messageId);

    // POST /messages; `to` is the JSON text of the recipient ids. The answer is not read.
    QCoro::Task<> sendMessage(SendMessageType type, QString to, QString content,
                              std::optional<qint64> streamId, std::optional<QString> topic);

    QCoro::Task<UpdateMessageResponseDto> updateMessage(qint64 messageId, QString content);
    QCoro::Task<DeleteMessageResponseDto> deleteMessage(qint64 messageId);

    // POST /messages/flags; `messages` is the JSON text of the ids. The answer is not read.
    QCoro::Task<> updateMessagesFlags(QString messages, UpdateMessageFlagsOp op, MessageFlag flag);

    // POST /messages/flags/narrow: marks read up to 1000 messages after the anchor.
    QCoro::Task<UpdateMessagesFlagsNarrowResponseDto> updateMessagesFlagsNarrow(
        std::optional<QString> anchor, std::optional<QString> narrow);

    QCoro::Task<EmojiReactionResponseDto> addEmojiReaction(qint64 messageId, QString emojiName);
    QCoro::Task<EmojiReactionResponseDto> removeEmojiReaction(qint64 messageId, QString emojiName);

    // POST /user_uploads with one multipart part named "file": the bytes, or the file at
    // filePath streamed from disk when it is not empty.
    QCoro::Task<UploadFileResponseDto> uploadFile(QString fileName, QByteArray contentType,
                                                  QByteArray bytes, QString filePath,
                                                  std::shared_ptr<CancelToken> cancelToken,
                                                  SendProgress onSendProgress);

    // POST /tus: starts a resumable upload. Gives the raw answer, whose Location header is the
    // upload's address.
    QCoro::Task<HttpResponse> createUpload(std::optional<QString> uploadLength,
                                           std::optional<QString> uploadMetadata);

    QCoro::Task<MessageReadersResponse> getMessageReaders(qint64 messageId);

private:
    std::shared_ptr<HttpClient> m_client;
};
