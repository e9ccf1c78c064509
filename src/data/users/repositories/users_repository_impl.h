/*
 * Implements the domain's UsersRepository over a UsersRemoteDataSource, so that code holding the
 * interface receives entities instead of response DTOs. Each method returns a coroutine task that
 * finishes once the data source has answered. The data source is the sole state and is not
 * replaced after construction, so this class sets no order of calls.
 */
#pragma once

#include <memory>

#include "data/users/data_sources/users_remote_data_source.h"
#include "domain/users/repositories/users_repository.h"

class UsersRepositoryImpl : public UsersRepository {
public:
    /* dataSource must not be null: the methods call through it without a check. */
    explicit UsersRepositoryImpl(std::shared_ptr<UsersRemoteDataSource> dataSource);

    QCoro::Task<QList<UserEntity>> getUsers(UsersRequestEntity request) override;
    QCoro::Task<UserEntity> getUserById(qint64 userId) override;
    QCoro::Task<UserEntity> getOwnUser() override;
    QCoro::Task<UserStatusEntity> getUserStatus(UserStatusRequestEntity request) override;
    QCoro::Task<> updateMyStatus(UpdateMyStatusRequestEntity request) override;
    QCoro::Task<UserPresenceResponseEntity> getUserPresence(
        UserPresenceRequestEntity request) override;
    QCoro::Task<PresencesResponseEntity> getAllPresences() override;
    QCoro::Task<UpdatePresenceResponseEntity> updatePresence(
        UpdatePresenceRequestEntity request) override;
    QCoro::Task<QList<SubscriptionEntity>> getSubscribedChannels() override;
    QCoro::Task<QList<TopicEntity>> getChannelTopics(qint64 channelId) override;
    QCoro::Task<ChannelByIdResponseEntity> getChannelById(
        ChannelByIdRequestEntity request) override;
    QCoro::Task<ChannelMembersResponseEntity> getChannelMembers(
        ChannelMembersRequestEntity request) override;
    QCoro::Task<UpdateSubscriptionResponseEntity> updateSubscriptionSettings(
        UpdateSubscriptionRequestEntity request) override;

private:
    /* Shared ownership keeps the data source alive at least as long as this repository. */
    std::shared_ptr<UsersRemoteDataSource> m_dataSource;
};
