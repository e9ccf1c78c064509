#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "core/enums/presence_status.h"
#include "core/http/http_client.h"
#include "data/channels/dto/channel_members_response_dto.h"
#include "data/channels/dto/stream_dto.h"
#include "data/channels/dto/subscription_dto.h"
#include "data/channels/dto/topic_dto.h"
#include "data/channels/dto/update_subscription_settings_response_dto.h"
#include "data/users/dto/own_user_response_dto.h"
#include "data/users/dto/presence_response_dto.h"
#include "data/users/dto/user_status_dto.h"
#include "data/users/dto/users_response_dto.h"

// The server's REST API for users, statuses, presence, subscriptions, topics and channels.
// Paths are relative: the main client's interceptors add the selected organization's base
// address and credentials. Failures are the HTTP client's HttpError or the readers'
// JsonFormatError, passed on unchanged.
class UsersApiClient {
public:
    explicit UsersApiClient(std::shared_ptr<HttpClient> client);

    // userIds: the JSON array text of UsersRequestDto::userIdsString; none asks for all users.
    QCoro::Task<UsersResponseDto> getUsers(std::optional<QString> userIds);
    QCoro::Task<UserByIdResponseDto> getUserById(qint64 userId);
    QCoro::Task<OwnUserResponseDto> getOwnUser();
    QCoro::Task<UserStatusResponseDto> getUserStatus(qint64 userId);
    // Absent values are left out of the form; the answer body is not read.
    QCoro::Task<> updateMyStatus(std::optional<QString> statusText,
                                 std::optional<QString> emojiName,
                                 std::optional<QString> emojiCode);
    QCoro::Task<UserPresenceResponseDto> getUserPresence(qint64 userId);
    QCoro::Task<PresencesResponseDto> getAllPresences();
    // Absent values are left out of the query.
    QCoro::Task<UpdatePresenceResponseDto> updatePresence(std::optional<qint64> lastUpdateId,
                                                          std::optional<bool> newUserInput,
                                                          std::optional<PresenceStatus> status,
                                                          std::optional<bool> pingOnly);
    QCoro::Task<SubscriptionsResponseDto> getSubscribedChannels();
    QCoro::Task<TopicsResponseDto> getChannelTopics(qint64 channelId);
    QCoro::Task<ChannelByIdResponseDto> getChannelById(qint64 channelId);
    QCoro::Task<ChannelMembersResponseDto> getChannelMembers(qint64 channelId);
    // subscriptionData: UpdateSubscriptionSettingsRequestDto::toForm.
    QCoro::Task<UpdateSubscriptionSettingsResponseDto> updateSubscriptionSettings(
        QString subscriptionData);

private:
    std::shared_ptr<HttpClient> m_client;
};
