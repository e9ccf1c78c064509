/*
 * Binds the remote data source interface to one UsersApiClient held by value. The HTTP client
 * given to the constructor goes into that member and every override works through it, so the
 * object keeps no other state and no cache of answers.
 */
#pragma once

#include <memory>

#include "core/http/http_client.h"
#include "data/users/data_sources/users_remote_data_source.h"
#include "data/users/users_api_client.h"

// Calls its own UsersApiClient over the given (main) HTTP client.
class UsersRemoteDataSourceImpl : public UsersRemoteDataSource {
public:
    // Takes the shared pointer by value so that it can be moved on; explicit keeps a bare pointer
    // from converting silently into a data source.
    explicit UsersRemoteDataSourceImpl(std::shared_ptr<HttpClient> client);

    QCoro::Task<UsersResponseDto> getUsers(UsersRequestDto request) override;
    QCoro::Task<UserByIdResponseDto> getUserById(qint64 userId) override;
    QCoro::Task<OwnUserResponseDto> getOwnUser() override;
    QCoro::Task<UserStatusDto> getUserStatus(UserStatusRequestDto request) override;
    QCoro::Task<> updateMyStatus(UpdateMyStatusRequestDto request) override;
    QCoro::Task<UserPresenceResponseDto> getUserPresence(UserPresenceRequestDto request) override;
    QCoro::Task<PresencesResponseDto> getAllPresences() override;
    QCoro::Task<UpdatePresenceResponseDto> updatePresence(
        UpdatePresenceRequestDto request) override;
    QCoro::Task<SubscriptionsResponseDto> getSubscribedChannels() override;
    QCoro::Task<TopicsResponseDto> getChannelTopics(qint64 channelId) override;
    QCoro::Task<ChannelByIdResponseDto> getChannelById(ChannelByIdRequestDto request) override;
    QCoro::Task<ChannelMembersResponseDto> getChannelMembers(
        ChannelMembersRequestDto request) override;
    QCoro::Task<UpdateSubscriptionSettingsResponseDto> updateSubscriptionSettings(
        UpdateSubscriptionSettingsRequestDto request) override;

private:
    // Built with the data source and destroyed with it.
    UsersApiClient m_api;
};
