/*
 * Declares the asynchronous message operations, covering reading, sending, changing, flagging,
 * reactions, uploads and readers, in terms of transfer records. Most take a request record by
 * value, which lets an implementation written as a coroutine keep it for as long as it runs.
 */
#pragma once

#include <QCoroTask>

#include <functional>
#include <memory>

#include "data/messages/data_sources/messages_request_dtos.h"
#include "data/messages/dto/message_operation_response_dtos.h"
#include "data/messages/dto/message_readers_response.h"
#include "data/messages/dto/messages_request_dto.h"
#include "data/messages/dto/messages_response_dto.h"
#include "data/messages/dto/single_message_response_dto.h"
#include "data/messages/dto/update_messages_flags_narrow_request_dto.h"
#include "data/messages/dto/upload_file_response_dto.h"

// A forward declaration is enough, since the token appears here only inside a shared_ptr.
class CancelToken;

// The message operations on transfer records. Failures pass unchanged.
class MessagesDataSource {
public:
    using UploadProgress = std::function<void(qint64 sent, qint64 total)>;

    virtual ~MessagesDataSource() = default;

    // The answer's baseUrl is the base address the sent request carried.
    virtual QCoro::Task<MessagesResponseDto> getMessages(MessagesRequestDto request) = 0;
    virtual QCoro::Task<SingleMessageResponseDto> getMessageById(
        SingleMessageRequestDto request) = 0;
    // Yields no value: the task finishing without an exception is the only sign of success.
    virtual QCoro::Task<> sendMessage(SendMessageRequestDto request) = 0;
    virtual QCoro::Task<UpdateMessageResponseDto> updateMessage(
        UpdateMessageRequestDto request) = 0;
    virtual QCoro::Task<DeleteMessageResponseDto> deleteMessage(
        DeleteMessageRequestDto request) = 0;
    virtual QCoro::Task<> updateMessagesFlags(UpdateMessagesFlagsRequestDto request) = 0;
    // Selects messages by an anchor and a narrow, where updateMessagesFlags takes an explicit list
    // of ids.
    virtual QCoro::Task<UpdateMessagesFlagsNarrowResponseDto> updateMessagesFlagsNarrow(
        UpdateMessagesFlagsNarrowRequestDto request) = 0;
    virtual QCoro::Task<EmojiReactionResponseDto> addEmojiReaction(
        EmojiReactionRequestDto request) = 0;
    virtual QCoro::Task<EmojiReactionResponseDto> removeEmojiReaction(
        EmojiReactionRequestDto request) = 0;
    // The token and the callback belong to this one upload and are handed over with the request.
    virtual QCoro::Task<UploadFileResponseDto> uploadFile(UploadFileRequestDto request,
                                                          std::shared_ptr<CancelToken> cancelToken,
                                                          UploadProgress onProgress) = 0;
    virtual QCoro::Task<MessageReadersResponse> getMessageReaders(qint64 messageId) = 0;
};
