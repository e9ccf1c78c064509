/*
 * Declares the asynchronous interface through which the message use cases reach messages,
 * reactions, flags and uploads. Each operation takes its request by value and returns a QCoro
 * task, so a caller awaits it for the result or the exception.
 */
#pragma once

#include <QList>

#include <QCoroTask>

#include <functional>
#include <memory>

#include "domain/messages/entities/message_response_entities.h"
#include "domain/messages/entities/messages_request_entity.h"
#include "domain/messages/entities/messages_response_entity.h"
#include "domain/messages/entities/update_messages_flags_narrow_request_entity.h"
#include "domain/messages/entities/upload_file_response_entity.h"
#include "domain/messages/repositories/messages_request_entities.h"
#include "domain/users/entities/user_entity.h"

// A forward declaration is enough here, since the token is only passed on inside a shared_ptr.
class CancelToken;

// Bytes sent and total bytes of an upload.
using UploadProgress = std::function<void(qint64 sent, qint64 total)>;

// The message operations on domain records. Nothing is caught: failures reach the caller.
class MessagesRepository {
public:
    // Virtual, so that an implementation can be destroyed through a pointer to this interface.
    virtual ~MessagesRepository() = default;

    virtual QCoro::Task<MessagesResponseEntity> getMessages(MessagesRequestEntity request) = 0;
    virtual QCoro::Task<SingleMessageResponseEntity> getMessageById(
        SingleMessageRequestEntity request) = 0;
    // The task carries no value: finishing without an exception is the only sign of success the
    // caller gets.
    virtual QCoro::Task<> sendMessage(SendMessageRequestEntity request) = 0;
    virtual QCoro::Task<UpdateMessageResponseEntity> updateMessage(
        UpdateMessageRequestEntity request) = 0;
    virtual QCoro::Task<DeleteMessageResponseEntity> deleteMessage(
        DeleteMessageRequestEntity request) = 0;
    virtual QCoro::Task<> updateMessagesFlags(UpdateMessagesFlagsRequestEntity request) = 0;
    virtual QCoro::Task<UpdateMessagesFlagsNarrowResponseEntity> updateMessagesFlagsNarrow(
        UpdateMessagesFlagsNarrowRequestEntity request) = 0;
    virtual QCoro::Task<EmojiReactionResponseEntity> addEmojiReaction(
        EmojiReactionRequestEntity request) = 0;
    virtual QCoro::Task<EmojiReactionResponseEntity> removeEmojiReaction(
        EmojiReactionRequestEntity request) = 0;
    // The token is shared, so the caller can keep its own reference to it while the upload holds
    // another.
    virtual QCoro::Task<UploadFileResponseEntity> uploadFile(
        UploadFileRequestEntity request, std::shared_ptr<CancelToken> cancelToken,
        UploadProgress onProgress) = 0;
    virtual QCoro::Task<QList<UserEntity>> getMessageReaders(qint64 messageId) = 0;
};
