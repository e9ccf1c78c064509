#pragma once

#include <memory>

#include "core/http/http_client.h"
#include "data/messages/data_sources/messages_data_source.h"
#include "data/messages/messages_api_client.h"

// Calls the messages REST client over the main HTTP client, which it also holds for the steps
// of the resumable upload the REST client does not declare.
class MessagesDataSourceImpl : public MessagesDataSource {
public:
    // Files up to this size go as one multipart request; larger ones resumably.
    static constexpr qint64 kSingleRequestLimit = 15'728'640;

    explicit MessagesDataSourceImpl(std::shared_ptr<HttpClient> client);

    QCoro::Task<MessagesResponseDto> getMessages(MessagesRequestDto request) override;
    QCoro::Task<SingleMessageResponseDto> getMessageById(SingleMessageRequestDto request) override;
    QCoro::Task<> sendMessage(SendMessageRequestDto request) override;
    QCoro::Task<UpdateMessageResponseDto> updateMessage(UpdateMessageRequestDto request) override;
    QCoro::Task<DeleteMessageResponseDto> deleteMessage(DeleteMessageRequestDto request) override;
    QCoro::Task<> updateMessagesFlags(UpdateMessagesFlagsRequestDto request) override;
    QCoro::Task<UpdateMessagesFlagsNarrowResponseDto> updateMessagesFlagsNarrow(
        UpdateMessagesFlagsNarrowRequestDto request) override;
    QCoro::Task<EmojiReactionResponseDto> addEmojiReaction(
        EmojiReactionRequestDto request) override;
    QCoro::Task<EmojiReactionResponseDto> removeEmojiReaction(
        EmojiReactionRequestDto request) override;
    QCoro::Task<UploadFileResponseDto> uploadFile(UploadFileRequestDto request,
                                                  std::shared_ptr<CancelToken> cancelToken,
                                                  UploadProgress onProgress) override;
    QCoro::Task<MessageReadersResponse> getMessageReaders(qint64 messageId) override;

private:
    QCoro::Task<UploadFileResponseDto> uploadResumably(UploadFileRequestDto request,
                                                       std::shared_ptr<CancelToken> cancelToken,
                                                       UploadProgress onProgress);

    MessagesApiClient m_api;
    std::shared_ptr<HttpClient> m_client;
};
