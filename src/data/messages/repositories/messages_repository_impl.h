/*
 * Declares the implementation of the domain's message repository on top of three data sources.
 * Callers see domain entities, while the DTOs stay behind the overrides. The messages source
 * serves every operation; the users source is needed for the readers of a message and the
 * organizations source for pages of messages.
 */
#pragma once

#include <memory>

#include "data/messages/data_sources/messages_data_source.h"
#include "domain/messages/repositories/messages_repository.h"

/* Forward declarations suffice because these classes appear here only inside shared_ptr; the .cpp
   includes their definitions to call them. */
class OrganizationsLocalDataSource;
class UsersRemoteDataSource;

class MessagesRepositoryImpl : public MessagesRepository {
public:
    /* The pointers are stored unchecked and dereferenced later, so none of them may be null. */
    MessagesRepositoryImpl(std::shared_ptr<MessagesDataSource> dataSource,
                           std::shared_ptr<UsersRemoteDataSource> usersDataSource,
                           std::shared_ptr<OrganizationsLocalDataSource> organizationsDataSource);

    QCoro::Task<MessagesResponseEntity> getMessages(MessagesRequestEntity request) override;
    QCoro::Task<SingleMessageResponseEntity> getMessageById(
        SingleMessageRequestEntity request) override;
    QCoro::Task<> sendMessage(SendMessageRequestEntity request) override;
    QCoro::Task<UpdateMessageResponseEntity> updateMessage(
        UpdateMessageRequestEntity request) override;
    QCoro::Task<DeleteMessageResponseEntity> deleteMessage(
        DeleteMessageRequestEntity request) override;
    QCoro::Task<> updateMessagesFlags(UpdateMessagesFlagsRequestEntity request) override;
    QCoro::Task<UpdateMessagesFlagsNarrowResponseEntity> updateMessagesFlagsNarrow(
        UpdateMessagesFlagsNarrowRequestEntity request) override;
    QCoro::Task<EmojiReactionResponseEntity> addEmojiReaction(
        EmojiReactionRequestEntity request) override;
    QCoro::Task<EmojiReactionResponseEntity> removeEmojiReaction(
        EmojiReactionRequestEntity request) override;
    QCoro::Task<UploadFileResponseEntity> uploadFile(UploadFileRequestEntity request,
                                                     std::shared_ptr<CancelToken> cancelToken,
                                                     UploadProgress onProgress) override;
    /* Gives full users rather than ids, at the cost of further requests that grow with the number
       of readers. */
    QCoro::Task<QList<UserEntity>> getMessageReaders(qint64 messageId) override;

private:
    std::shared_ptr<MessagesDataSource> m_dataSource;
    std::shared_ptr<UsersRemoteDataSource> m_usersDataSource;
    std::shared_ptr<OrganizationsLocalDataSource> m_organizationsDataSource;
};
