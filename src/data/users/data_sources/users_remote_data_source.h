/*
 * Declares the asynchronous boundary through which callers reach the server's user, presence and
 * channel data. Each call hands back a QCoro task, so its result or exception reaches the caller
 * when the task is awaited. Inputs are transfer requests or bare ids and outputs are transfer
 * records, which leaves conversion to domain entities to the caller.
 */
#pragma once

#include <QCoroTask>

#include "data/channels/dto/channel_members_response_dto.h"
#include "data/channels/dto/stream_dto.h"
#include "data/channels/dto/subscription_dto.h"
#include "data/channels/dto/subscription_property_update_dto.h"
#include "data/channels/dto/topic_dto.h"
#include "data/channels/dto/update_subscription_settings_response_dto.h"
#include "data/users/data_sources/users_request_dtos.h"
#include "data/users/dto/own_user_response_dto.h"
#include "data/users/dto/presence_response_dto.h"
#include "data/users/dto/user_status_dto.h"
#include "data/users/dto/users_request_dto.h"
#include "data/users/dto/users_response_dto.h"

// Users, statuses, presences, subscriptions, topics and channels as transfer records.
// updateMyStatus throws ServerExceptionDto for a JSON error body; every other failure passes
// unchanged.
class UsersRemoteDataSource {
public:
    // Lets an implementation be destroyed correctly through a pointer to this interface.
    virtual ~UsersRemoteDataSource() = default;

    virtual QCoro::Task<UsersResponseDto> getUsers(UsersRequestDto request) = 0;
    virtual QCoro::Task<UserByIdResponseDto> getUserById(qint64 userId) = 0;
    virtual QCoro::Task<OwnUserResponseDto> getOwnUser() = 0;
    // Yields the status object alone, without the msg and result that surround it in the server's
    // answer.
    virtual QCoro::Task<UserStatusDto> getUserStatus(UserStatusRequestDto request) = 0;
    // Yields no value, so an await that returns normally is the only sign of success.
    virtual QCoro::Task<> updateMyStatus(UpdateMyStatusRequestDto request) = 0;
    virtual QCoro::Task<UserPresenceResponseDto> getUserPresence(
        UserPresenceRequestDto request) = 0;
    virtual QCoro::Task<PresencesResponseDto> getAllPresences() = 0;
    virtual QCoro::Task<UpdatePresenceResponseDto> updatePresence(
        UpdatePresenceRequestDto request) = 0;
    virtual QCoro::Task<SubscriptionsResponseDto> getSubscribedChannels() = 0;
    virtual QCoro::Task<TopicsResponseDto> getChannelTopics(qint64 channelId) = 0;
    virtual QCoro::Task<ChannelByIdResponseDto> getChannelById(ChannelByIdRequestDto request) = 0;
    virtual QCoro::Task<ChannelMembersResponseDto> getChannelMembers(
        ChannelMembersRequestDto request) = 0;
    virtual QCoro::Task<UpdateSubscriptionSettingsResponseDto> updateSubscriptionSettings(
        UpdateSubscriptionSettingsRequestDto request) = 0;
};
