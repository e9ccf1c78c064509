/*
 * Asynchronous boundary between the user-related use cases and the server. Callers await a task
 * and get either the entity or an exception. Request entities are passed by value, so an
 * implementation written as a coroutine owns them in its frame and does not depend on a caller's
 * temporary across a wait.
 */
#pragma once

#include <QCoroTask>
#include <QList>

#include "domain/channels/entities/channel_response_entities.h"
#include "domain/channels/entities/subscription_entity.h"
#include "domain/channels/entities/topic_entity.h"
#include "domain/channels/entities/update_subscription_request_entity.h"
#include "domain/users/entities/presence_response_entities.h"
#include "domain/users/entities/user_entity.h"
#include "domain/users/entities/user_status_entity.h"
#include "domain/users/repositories/users_request_entities.h"

// Users, statuses, presences, subscriptions, topics and channels of the selected server.
// Nothing is cached. updateMyStatus throws ServerExceptionEntity for a server error body;
// other failures are HttpError or JsonFormatError.
class UsersRepository {
public:
    virtual ~UsersRepository() = default;

    // The request's optional id list decides between selected users and the whole organization.
    virtual QCoro::Task<QList<UserEntity>> getUsers(UsersRequestEntity request) = 0;
    virtual QCoro::Task<UserEntity> getUserById(qint64 userId) = 0;
    virtual QCoro::Task<UserEntity> getOwnUser() = 0;
    virtual QCoro::Task<UserStatusEntity> getUserStatus(UserStatusRequestEntity request) = 0;
    // Has no result to inspect: completion means success, and failure arrives only as an
    // exception.
    virtual QCoro::Task<> updateMyStatus(UpdateMyStatusRequestEntity request) = 0;
    virtual QCoro::Task<UserPresenceResponseEntity> getUserPresence(
        UserPresenceRequestEntity request) = 0;
    // The answer is keyed by e-mail address, not by user id, so matching it to users goes through
    // UserEntity::email.
    virtual QCoro::Task<PresencesResponseEntity> getAllPresences() = 0;
    // The id in the answer belongs in lastUpdateId of the following request.
    virtual QCoro::Task<UpdatePresenceResponseEntity> updatePresence(
        UpdatePresenceRequestEntity request) = 0;
    virtual QCoro::Task<QList<SubscriptionEntity>> getSubscribedChannels() = 0;
    virtual QCoro::Task<QList<TopicEntity>> getChannelTopics(qint64 channelId) = 0;
    virtual QCoro::Task<ChannelByIdResponseEntity> getChannelById(
        ChannelByIdRequestEntity request) = 0;
    virtual QCoro::Task<ChannelMembersResponseEntity> getChannelMembers(
        ChannelMembersRequestEntity request) = 0;
    virtual QCoro::Task<UpdateSubscriptionResponseEntity> updateSubscriptionSettings(
        UpdateSubscriptionRequestEntity request) = 0;
};
