/*
 * Builds two POST requests and hands them to shared helpers along with the HTTP client. Channel
 * creation puts its fields in a form body and reads the answer into a record, while the topic
 * policy travels in the query and yields no record.
 */
#include "data/channels/channels_api_client.h"

#include "data/common/api_call.h"

namespace {
// Form values are text, so a flag is sent as a word.
QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
}  // namespace

ChannelsApiClient::ChannelsApiClient(std::shared_ptr<HttpClient> client)
    : m_client(std::move(client)) {}

QCoro::Task<CreateChannelResponseDto> ChannelsApiClient::createChannel(
    QString name, QString subscribers, std::optional<QString> description, bool inviteOnly,
    bool announce) {
    HttpRequest request =
        makeRequest("POST", pathOf({QStringLiteral("channels"), QStringLiteral("create")}));
    FormBody form;
    form.fields = {{QStringLiteral("name"), std::move(name)},
                   {QStringLiteral("subscribers"), std::move(subscribers)}};
    addForm(form, QStringLiteral("description"), description);
    // Both flags are sent even when false, so the outcome does not depend on a server default.
    form.fields.append({QStringLiteral("invite_only"), boolText(inviteOnly)});
    form.fields.append({QStringLiteral("announce"), boolText(announce)});
    // Moved in last, once every field is in place; form must not be used after this.
    request.body = std::move(form);
    return fetchRecord<CreateChannelResponseDto>(m_client, std::move(request));
}

QCoro::Task<> ChannelsApiClient::changeTopicVisibilityPolicy(qint64 streamId, QString topic,
                                                             qint64 visibilityPolicy) {
    HttpRequest request = makeRequest("POST", pathOf({QStringLiteral("user_topics")}));
    request.query = {{QStringLiteral("stream_id"), streamId},
                     {QStringLiteral("topic"), std::move(topic)},
                     {QStringLiteral("visibility_policy"), visibilityPolicy}};
    return sendOnly(m_client, std::move(request));
}
