/*
 * Runs ChannelsApiClient against a local fake server and checks both sides of each call: the
 * request that arrives and the value or error that comes back. A data row holds a Call, which goes
 * from request entity to DTO to client and returns a short text, plus the canned answer and the
 * expected path, query and form. The two operations differ in where their parameters travel:
 * channel creation sends them as form fields, a topic policy change in the query of a POST with an
 * empty form.
 */
#include <QTest>

#include <functional>
#include <memory>

#include "await_task.h"
#include "core/http/http_client.h"
#include "core/http_interceptors/enum_interceptor.h"
#include "data/channels/channels_api_client.h"
#include "data/channels/dto/create_channel_dto.h"
#include "data/channels/dto/update_topic_muting_request_dto.h"
#include "domain/channels/entities/create_channel_entity.h"
#include "domain/channels/entities/update_topic_muting_request_entity.h"
#include "fake_chat_server.h"
#include "test_registry.h"

using test_support::await;

namespace {
using Call = std::function<QString(ChannelsApiClient&)>;

// Keeps order and duplicates, so the comparisons also fix the order of the parameters. The text is
// for comparing only: an "=" inside a value is not escaped.
QStringList pairs(const QList<QPair<QString, QString>>& items) {
    QStringList out;
    for (const auto& [key, value] : items) out.append(key + QLatin1Char('=') + value);
    return out;
}

// What the channel data source does with a creation request: the subscriber ids as JSON text.
QString create(ChannelsApiClient& client, const CreateChannelRequestEntity& request) {
    const CreateChannelRequestDto dto = toDto(request);
    QStringList ids;
    for (qint64 id : dto.subscribers) ids.append(QString::number(id));
    // The ids are joined by hand into compact JSON text, so 4, 7 and 12 become [4,7,12] in a
    // single form field.
    const auto answer = await(client.createChannel(dto.name, "[" + ids.join(',') + "]",
                                                   dto.description, dto.inviteOnly, dto.announce));
    return QStringLiteral("id ") + QString::number(answer.toEntity().id);
}

// Sends the policy as its wire number, which the rows show as 1 for muted, 2 for unmuted and 3 for
// followed. The answer holds nothing to decode, so an empty string is returned, which equals the
// "" in those rows.
QString changePolicy(ChannelsApiClient& client, const UpdateTopicMutingRequestEntity& request) {
    const UpdateTopicMutingRequestDto dto = toDto(request);
    await(client.changeTopicVisibilityPolicy(dto.streamId, dto.topicName,
                                             toWire(dto.visibilityPolicy).toLongLong()));
    return {};
}

const QByteArray kSuccess = R"({"result": "success", "msg": ""})";
}  // namespace

// Needed for the call column. The rows wrap their lambdas in Call(...) because QTest checks a
// value's type against the column's, and a bare lambda has a type of its own.
Q_DECLARE_METATYPE(Call)

class ChannelsApiClientTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void operations_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("query");
        QTest::addColumn<QStringList>("form");
        QTest::addColumn<QString>("decoded");
        QTest::addColumn<QString>("failure");

        const QStringList none;
        QTest::newRow("private channel with a description")
            << Call([](auto& c) {
                   // The last two flags are in the opposite order to those of createChannel: the
                   // fourth value ends up as announce and the fifth as invite_only, so false, true
                   // gives a private channel that is not announced.
                   return create(c, {"design", "Mockups & plans", {4, 7, 12}, false, true});
               })
            << 200 << QByteArray(R"({"result": "success", "msg": "", "id": 17})")
            << "/api/v1/channels/create" << none
            << QStringList{"name=design", "subscribers=[4,7,12]", "description=Mockups & plans",
                           "invite_only=true", "announce=false"}
            << "id 17"
            << "";
        QTest::newRow("announced public channel without a description")
            << Call([](auto& c) {
                   // With no description the field is left out of the form, not sent empty.
                   return create(c, {"news", std::nullopt, {1}, true, false});
               })
            << 200 << QByteArray(R"({"result": "success", "msg": "", "id": 18})")
            << "/api/v1/channels/create" << none
            << QStringList{"name=news", "subscribers=[1]", "invite_only=false", "announce=true"}
            << "id 18"
            << "";

        QTest::newRow("rejected creation passes the server error on")
            << Call([](auto& c) {
                   return create(c, {"design", std::nullopt, {1}, false, false});
               })
            << 400
            << QByteArray(R"({"result": "error", "msg": "A channel named design already exists",)"
                          R"( "code": "CHANNEL_ALREADY_EXISTS"})")
            << "/api/v1/channels/create" << none
            << QStringList{"name=design", "subscribers=[1]", "invite_only=false", "announce=false"}
            << ""
            << "HttpError 400 CHANNEL_ALREADY_EXISTS";

        QTest::newRow("mute a topic")
            << Call([](auto& c) {
                   return changePolicy(c, {12, "release", TopicVisibilityPolicy::muted});
               })
            << 200 << kSuccess << "/api/v1/user_topics"
            << QStringList{"stream_id=12", "topic=release", "visibility_policy=1"} << none << ""
            << "";
        QTest::newRow("unmute a topic")
            << Call([](auto& c) {
                   return changePolicy(c, {12, "release", TopicVisibilityPolicy::unmuted});
               })
            << 200 << kSuccess << "/api/v1/user_topics"
            << QStringList{"stream_id=12", "topic=release", "visibility_policy=2"} << none << ""
            << "";
        QTest::newRow("follow a topic whose name looks like a query")
            << Call([](auto& c) {
                   // The "&", "=" and "%" must reach the server inside one topic parameter; sent
                   // unescaped, the name would split into several.
                   return changePolicy(c, {3, "Q&A = 100%", TopicVisibilityPolicy::followed});
               })
            << 200 << kSuccess << "/api/v1/user_topics"
            << QStringList{"stream_id=3", "topic=Q&A = 100%", "visibility_policy=3"} << none << ""
            << "";
    }

    void operations() {
        QFETCH(Call, call);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, path);
        QFETCH(QStringList, query);
        QFETCH(QStringList, form);
        QFETCH(QString, decoded);
        QFETCH(QString, failure);

        FakeChatServer server;
        // Accepts a POST on any path, so a wrong path shows up in the comparison below with its
        // actual text. The handler refers to the fetched status and answer, which are declared
        // before the server and so outlive it.
        server.onPattern(QStringLiteral("POST"), QStringLiteral(".*"), [&](const RecordedRequest&) {
            FakeResponse response;
            response.status = status;
            response.body = answer;
            return response;
        });
        HttpClientOptions options;
        options.baseUrl = server.baseUrl() + QStringLiteral("/api/v1");
        auto http = std::make_shared<HttpClient>(options);
        http->addInterceptor(std::make_shared<EnumInterceptor>());
        ChannelsApiClient client(http);

        QString actualDecoded;
        QString actualFailure;
        // One of the two strings is filled and the other stays empty, so success rows also prove
        // that no error was raised. A body that is not a JSON object gives an empty code.
        try {
            actualDecoded = call(client);
        } catch (const HttpError& error) {
            actualFailure = QStringLiteral("HttpError %1 %2")
                                .arg(error.status())
                                .arg(error.jsonObjectBody()
                                         .value_or(QJsonObject())
                                         .value(QStringLiteral("code"))
                                         .toString());
        }

        // Exactly one request also means that the 400 answer is not retried. It comes first
        // because lastRequest() needs a request to return.
        QCOMPARE(server.requestCount(), 1);
        const RecordedRequest request = server.lastRequest();
        QCOMPARE(request.method, QStringLiteral("POST"));
        QCOMPARE(request.path, path);
        QCOMPARE(pairs(request.query), query);
        QCOMPARE(pairs(request.form()), form);
        QCOMPARE(actualFailure, failure);
        QCOMPARE(actualDecoded, decoded);
    }
};

CORVALUND_TEST(ChannelsApiClientTest)
#include "channels_api_client_test.moc"
