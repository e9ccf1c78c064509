/*
 * Turns each user, presence and channel operation into one HTTP request and returns the task that
 * sends it. makeRequest takes the method and path, the operation adds query values or a form where
 * it has them, and fetchRecord reads the answer into the DTO named in the return type; sendOnly
 * serves the call that returns no data. The methods are plain functions, not coroutines, so the
 * request is complete before they return, and an exception thrown while building it leaves the
 * call itself, not the awaited task.
 */
#include "data/users/users_api_client.h"

#include "data/common/api_call.h"

// Each operation builds its request and hands it to a task that owns a reference to the HTTP
// client, so a task in flight does not depend on this object staying alive.

namespace {
// Segments that several paths share; the others are written where they are used.
const QString kUsers = QStringLiteral("users");
const QString kMe = QStringLiteral("me");
const QString kStreams = QStringLiteral("streams");
}  // namespace

UsersApiClient::UsersApiClient(std::shared_ptr<HttpClient> client) : m_client(std::move(client)) {}

QCoro::Task<UsersResponseDto> UsersApiClient::getUsers(std::optional<QString> userIds) {
    HttpRequest request = makeRequest("GET", pathOf({kUsers}));
    // This assignment replaces the whole query, so user_ids has to be added after it; in the other
    // order it would be lost.
    request.query = {{QStringLiteral("client_gravatar"), false},
                     {QStringLiteral("include_custom_profile_fields"), true}};
    addQuery(request, QStringLiteral("user_ids"), userIds);
    return fetchRecord<UsersResponseDto>(m_client, std::move(request));
}

QCoro::Task<UserByIdResponseDto> UsersApiClient::getUserById(qint64 userId) {
    // pathOf takes texts and numbers in one list: for userId 42 the segments are users and 42.
    HttpRequest request = makeRequest("GET", pathOf({kUsers, userId}));
    request.query = {{QStringLiteral("include_custom_profile_fields"), true}};
    return fetchRecord<UserByIdResponseDto>(m_client, std::move(request));
}

QCoro::Task<OwnUserResponseDto> UsersApiClient::getOwnUser() {
    // The segment me stands where getUserById puts a number, so the caller need not know its own
    // id.
    return fetchRecord<OwnUserResponseDto>(m_client, makeRequest("GET", pathOf({kUsers, kMe})));
}

QCoro::Task<UserStatusResponseDto> UsersApiClient::getUserStatus(qint64 userId) {
    return fetchRecord<UserStatusResponseDto>(
        m_client, makeRequest("GET", pathOf({kUsers, userId, QStringLiteral("status")})));
}

QCoro::Task<> UsersApiClient::updateMyStatus(std::optional<QString> statusText,
                                             std::optional<QString> emojiName,
                                             std::optional<QString> emojiCode) {
    HttpRequest request = makeRequest("POST", pathOf({kUsers, kMe, QStringLiteral("status")}));
    FormBody form;
    addForm(form, QStringLiteral("status_text"), statusText);
    addForm(form, QStringLiteral("emoji_name"), emojiName);
    addForm(form, QStringLiteral("emoji_code"), emojiCode);
    // The form is moved into the request, so every field has to be added before this line.
    request.body = std::move(form);
    return sendOnly(m_client, std::move(request));
}

QCoro::Task<UserPresenceResponseDto> UsersApiClient::getUserPresence(qint64 userId) {
    return fetchRecord<UserPresenceResponseDto>(
        m_client, makeRequest("GET", pathOf({kUsers, userId, QStringLiteral("presence")})));
}

QCoro::Task<PresencesResponseDto> UsersApiClient::getAllPresences() {
    return fetchRecord<PresencesResponseDto>(
        m_client,
        makeRequest("GET", pathOf({QStringLiteral("realm"), QStringLiteral("presence")})));
}

QCoro::Task<UpdatePresenceResponseDto> UsersApiClient::updatePresence(
    std::optional<qint64> lastUpdateId, std::optional<bool> newUserInput,
    std::optional<PresenceStatus> status, std::optional<bool> pingOnly) {
    HttpRequest request = makeRequest("POST", pathOf({kUsers, kMe, QStringLiteral("presence")}));
    // Although this is a POST, its values travel in the query and no body is set.
    addQuery(request, QStringLiteral("last_update_id"), lastUpdateId);
    addQuery(request, QStringLiteral("new_user_input"), newUserInput);
    // The enum has to pass through queryEnum first, so the optional is tested here before it is
    // dereferenced. With only pingOnly set, the query holds ping_only and nothing else.
    if (status) addQuery(request, QStringLiteral("status"), queryEnum(*status));
    addQuery(request, QStringLiteral("ping_only"), pingOnly);
    return fetchRecord<UpdatePresenceResponseDto>(m_client, std::move(request));
}

QCoro::Task<SubscriptionsResponseDto> UsersApiClient::getSubscribedChannels() {
    HttpRequest request =
        makeRequest("GET", pathOf({kUsers, kMe, QStringLiteral("subscriptions")}));
    // Leaves the subscriber lists out of the answer; getChannelMembers asks for the members of one
    // channel.
    request.query = {{QStringLiteral("include_subscribers"), false}};
    return fetchRecord<SubscriptionsResponseDto>(m_client, std::move(request));
}

QCoro::Task<TopicsResponseDto> UsersApiClient::getChannelTopics(qint64 channelId) {
    // Topics are addressed below the own user, not below streams: channel 7 gives the segments
    // users, me, 7 and topics.
    return fetchRecord<TopicsResponseDto>(
        m_client, makeRequest("GET", pathOf({kUsers, kMe, channelId, QStringLiteral("topics")})));
}

QCoro::Task<ChannelByIdResponseDto> UsersApiClient::getChannelById(qint64 channelId) {
    return fetchRecord<ChannelByIdResponseDto>(m_client,
                                               makeRequest("GET", pathOf({kStreams, channelId})));
}

QCoro::Task<ChannelMembersResponseDto> UsersApiClient::getChannelMembers(qint64 channelId) {
    // Channel 7 gives the segments streams, 7 and members.
    return fetchRecord<ChannelMembersResponseDto>(
        m_client, makeRequest("GET", pathOf({kStreams, channelId, QStringLiteral("members")})));
}

QCoro::Task<UpdateSubscriptionSettingsResponseDto> UsersApiClient::updateSubscriptionSettings(
    QString subscriptionData) {
    HttpRequest request = makeRequest("POST", pathOf({kUsers, kMe, QStringLiteral("subscriptions"),
                                                      QStringLiteral("properties")}));
    // The form has a single field, whose value is text the caller has already encoded; it is moved
    // because it is not used again.
    request.body = FormBody{{{QStringLiteral("subscription_data"), std::move(subscriptionData)}}};
    return fetchRecord<UpdateSubscriptionSettingsResponseDto>(m_client, std::move(request));
}
