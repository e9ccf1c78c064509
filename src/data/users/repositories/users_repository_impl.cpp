/*
 * Answers the domain layer's user, status, presence and channel calls by passing each one to the
 * shared remote data source. A request entity goes through toDto, the response DTO is awaited, and
 * its contents are converted with toEntity, so the results callers get are entities. Nothing is
 * cached here: each call goes to the data source again. Request parameters are taken by value, so
 * they stay in the coroutine's frame while it is suspended, and no member is read after the await.
 */
#include "data/users/repositories/users_repository_impl.h"

#include <utility>

#include "data/common/dto/exception_dto.h"

UsersRepositoryImpl::UsersRepositoryImpl(std::shared_ptr<UsersRemoteDataSource> dataSource)
    : m_dataSource(std::move(dataSource)) {}

// The result keeps the order and length of answer.members: no members gives an empty list, and a
// user listed twice stays listed twice.
QCoro::Task<QList<UserEntity>> UsersRepositoryImpl::getUsers(UsersRequestEntity request) {
    const UsersResponseDto answer = co_await m_dataSource->getUsers(toDto(request));
    QList<UserEntity> users;
    // The final size is known, so the appends below need not grow the list step by step.
    users.reserve(answer.members.size());
    for (const UserDto& member : answer.members) users.append(member.toEntity());
    co_return users;
}

QCoro::Task<UserEntity> UsersRepositoryImpl::getUserById(qint64 userId) {
    const UserByIdResponseDto answer = co_await m_dataSource->getUserById(userId);
    // This answer wraps the record in a field, so the conversion is called on answer.user; in
    // getOwnUser the answer itself is converted.
    co_return answer.user.toEntity();
}

QCoro::Task<UserEntity> UsersRepositoryImpl::getOwnUser() {
    const OwnUserResponseDto answer = co_await m_dataSource->getOwnUser();
    co_return answer.toEntity();
}

QCoro::Task<UserStatusEntity> UsersRepositoryImpl::getUserStatus(UserStatusRequestEntity request) {
    const UserStatusDto answer = co_await m_dataSource->getUserStatus(toDto(request));
    co_return answer.toEntity();
}

// Yields no value; a caller has to await the task to learn whether the update succeeded or failed.
QCoro::Task<> UsersRepositoryImpl::updateMyStatus(UpdateMyStatusRequestEntity request) {
    try {
        co_await m_dataSource->updateMyStatus(toDto(request));
    } catch (const ServerExceptionDto& error) {
        // Replaces the data layer's exception by the entity made from it, so a caller can catch
        // the failure without knowing the DTO type. Exceptions of other types do not match this
        // handler and reach the caller as they were thrown.
        throw error.toEntity();
    }
}

QCoro::Task<UserPresenceResponseEntity> UsersRepositoryImpl::getUserPresence(
    UserPresenceRequestEntity request) {
    const UserPresenceResponseDto answer = co_await m_dataSource->getUserPresence(toDto(request));
    co_return answer.toEntity();
}

QCoro::Task<PresencesResponseEntity> UsersRepositoryImpl::getAllPresences() {
    const PresencesResponseDto answer = co_await m_dataSource->getAllPresences();
    co_return answer.toEntity();
}

QCoro::Task<UpdatePresenceResponseEntity> UsersRepositoryImpl::updatePresence(
    UpdatePresenceRequestEntity request) {
    const UpdatePresenceResponseDto answer = co_await m_dataSource->updatePresence(toDto(request));
    co_return answer.toEntity();
}

// Takes just the list out of the response, and like getUsers converts item by item in the order
// received.
QCoro::Task<QList<SubscriptionEntity>> UsersRepositoryImpl::getSubscribedChannels() {
    const SubscriptionsResponseDto answer = co_await m_dataSource->getSubscribedChannels();
    QList<SubscriptionEntity> subscriptions;
    subscriptions.reserve(answer.subscriptions.size());
    for (const SubscriptionDto& dto : answer.subscriptions) subscriptions.append(dto.toEntity());
    co_return subscriptions;
}

QCoro::Task<QList<TopicEntity>> UsersRepositoryImpl::getChannelTopics(qint64 channelId) {
    const TopicsResponseDto answer = co_await m_dataSource->getChannelTopics(channelId);
    QList<TopicEntity> topics;
    topics.reserve(answer.topics.size());
    for (const TopicDto& dto : answer.topics) topics.append(dto.toEntity());
    co_return topics;
}

QCoro::Task<ChannelByIdResponseEntity> UsersRepositoryImpl::getChannelById(
    ChannelByIdRequestEntity request) {
    const ChannelByIdResponseDto answer = co_await m_dataSource->getChannelById(toDto(request));
    co_return answer.toEntity();
}

QCoro::Task<ChannelMembersResponseEntity> UsersRepositoryImpl::getChannelMembers(
    ChannelMembersRequestEntity request) {
    const ChannelMembersResponseDto answer =
        co_await m_dataSource->getChannelMembers(toDto(request));
    co_return answer.toEntity();
}

QCoro::Task<UpdateSubscriptionResponseEntity> UsersRepositoryImpl::updateSubscriptionSettings(
    UpdateSubscriptionRequestEntity request) {
    const UpdateSubscriptionSettingsResponseDto answer =
        co_await m_dataSource->updateSubscriptionSettings(toDto(request));
    co_return answer.toEntity();
}
