/*
 * Forwards calls to the UsersApiClient, unpacking request records into the arguments that client
 * takes. Most methods are plain functions that return the client's task as it is, so its failures
 * reach the awaiting caller untouched. getUserStatus and updateMyStatus are coroutines because
 * they must act once the answer is there: one unwraps it, the other translates errors.
 */
#include "data/users/data_sources/users_remote_data_source_impl.h"

#include <utility>

#include "data/users/data_sources/server_exception_mapping.h"

UsersRemoteDataSourceImpl::UsersRemoteDataSourceImpl(std::shared_ptr<HttpClient> client)
    : m_api(std::move(client)) {}

QCoro::Task<UsersResponseDto> UsersRemoteDataSourceImpl::getUsers(UsersRequestDto request) {
    // A request without a list gives an empty optional here, whereas an empty list gives a text,
    // so the two stay distinct.
    return m_api.getUsers(request.userIdsString());
}

QCoro::Task<UserByIdResponseDto> UsersRemoteDataSourceImpl::getUserById(qint64 userId) {
    return m_api.getUserById(userId);
}

QCoro::Task<OwnUserResponseDto> UsersRemoteDataSourceImpl::getOwnUser() {
    return m_api.getOwnUser();
}

QCoro::Task<UserStatusDto> UsersRemoteDataSourceImpl::getUserStatus(UserStatusRequestDto request) {
    auto answer = co_await m_api.getUserStatus(request.userId);
    co_return answer.status;
}

QCoro::Task<> UsersRemoteDataSourceImpl::updateMyStatus(UpdateMyStatusRequestDto request) {
    try {
        // The await has to sit inside the try: returning the task instead would let its failure
        // bypass the handler. The emoji name goes before the code here, the reverse of the record,
        // and both have the same type, so a swap would compile.
        co_await m_api.updateMyStatus(request.statusText, request.emojiName, request.emojiCode);
    } catch (const HttpError& error) {
        throwServerExceptionFromBody(error);
        // Reached only when the body held no server error; the bare throw passes on the original
        // exception object.
        throw;
    }
}

QCoro::Task<UserPresenceResponseDto> UsersRemoteDataSourceImpl::getUserPresence(
    UserPresenceRequestDto request) {
    return m_api.getUserPresence(request.userId);
}

QCoro::Task<PresencesResponseDto> UsersRemoteDataSourceImpl::getAllPresences() {
    return m_api.getAllPresences();
}

QCoro::Task<UpdatePresenceResponseDto> UsersRemoteDataSourceImpl::updatePresence(
    UpdatePresenceRequestDto request) {
    // The status comes before pingOnly here, unlike in the record.
    return m_api.updatePresence(request.lastUpdateId, request.newUserInput, request.status,
                                request.pingOnly);
}

QCoro::Task<SubscriptionsResponseDto> UsersRemoteDataSourceImpl::getSubscribedChannels() {
    return m_api.getSubscribedChannels();
}

QCoro::Task<TopicsResponseDto> UsersRemoteDataSourceImpl::getChannelTopics(qint64 channelId) {
    return m_api.getChannelTopics(channelId);
}

QCoro::Task<ChannelByIdResponseDto> UsersRemoteDataSourceImpl::getChannelById(
    ChannelByIdRequestDto request) {
    return m_api.getChannelById(request.channelId);
}

QCoro::Task<ChannelMembersResponseDto> UsersRemoteDataSourceImpl::getChannelMembers(
    ChannelMembersRequestDto request) {
    return m_api.getChannelMembers(request.channelId);
}

QCoro::Task<UpdateSubscriptionSettingsResponseDto>
UsersRemoteDataSourceImpl::updateSubscriptionSettings(
    UpdateSubscriptionSettingsRequestDto request) {
    return m_api.updateSubscriptionSettings(request.toForm());
}
