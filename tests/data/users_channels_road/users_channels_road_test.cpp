/*
 * Runs use cases through the real repositories, data sources and HTTP client down to a fake
 * server, and checks both ends: the request that arrived and the record that came back. Small
 * factory functions build operations, which the tables store and the test slots later run on a new
 * Road. One table covers successful calls against a fixed set of routes. The other, with a
 * separate slot, covers how errors come up, either as a server error record or as the HTTP
 * client's own error. Routes must be registered on the Road's server before the operation runs.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>
#include <memory>

#include "../users/user_fixtures.h"
#include "await_task.h"
#include "core/http/http_client.h"
#include "core/http_interceptors/enum_interceptor.h"
#include "core/utils/json_reader.h"
#include "data/channels/data_sources/channels_remote_data_source_impl.h"
#include "data/channels/repositories/channels_repository_impl.h"
#include "data/users/data_sources/users_remote_data_source_impl.h"
#include "data/users/repositories/users_repository_impl.h"
#include "domain/channels/use_cases/channels_use_cases.h"
#include "domain/common/entities/server_exception_entity.h"
#include "domain/users/use_cases/users_use_cases.h"
#include "fake_chat_server.h"
#include "test_registry.h"

using test_support::await;

namespace {
// Use case -> repository -> data source -> API client -> HTTP over loopback.
struct Road {
    // Declared first so that it is destroyed last: the repositories, and what they alone hold, are
    // released while the server still exists.
    FakeChatServer server;
    std::shared_ptr<UsersRepository> users;
    std::shared_ptr<ChannelsRepository> channels;

    Road() {
        HttpClientOptions options;
        options.baseUrl = server.baseUrl() + QStringLiteral("/api/v1");
        // Both repositories share this one client, so the base URL and the interceptor apply to
        // every operation alike. After the constructor, shared ownership keeps it alive.
        auto http = std::make_shared<HttpClient>(options);
        http->addInterceptor(std::make_shared<EnumInterceptor>());
        users = std::make_shared<UsersRepositoryImpl>(
            std::make_shared<UsersRemoteDataSourceImpl>(http));
        channels = std::make_shared<ChannelsRepositoryImpl>(
            std::make_shared<ChannelsRemoteDataSourceImpl>(http));
    }
};

// Each operation runs one use case and describes the record it returned.
using Operation = std::function<QString(Road&)>;

// An absent text prints as a dash, unlike an empty one, which prints as nothing.
QString opt(const std::optional<QString>& text) {
    return text.value_or(QStringLiteral("-"));
}

QString ids(const QList<qint64>& values) {
    QStringList texts;
    for (qint64 id : values) texts.append(QString::number(id));
    return texts.join(QLatin1Char(','));
}

// Id and name are enough here to show which users came back and in what order.
QString describe(const UserEntity& user) {
    return QStringLiteral("%1 %2").arg(user.userId).arg(user.fullName);
}

// Gives for example "active@1532697622", or a dash when there is no detail.
QString describe(const std::optional<PresenceDetailEntity>& detail) {
    if (!detail) return QStringLiteral("-");
    return memberName(detail->status) + QLatin1Char('@') + QString::number(detail->timestamp);
}

QString describeUsers(const QList<UserEntity>& users) {
    QStringList out;
    for (const auto& user : users) out.append(describe(user));
    return out.join(QStringLiteral("; "));
}

// Captures the ids by value, because the operation is stored in a table row and runs long after
// this function has returned. The factories below that take a request do the same.
Operation getUsers(std::optional<QList<qint64>> userIds) {
    return [userIds](Road& road) {
        return describeUsers(await(GetUsersUseCase(road.users).call(UsersRequestEntity{userIds})));
    };
}

Operation getUserById() {
    return [](Road& road) { return describe(await(GetUserByIdUseCase(road.users).call(10))); };
}

Operation getOwnUser() {
    return [](Road& road) {
        const UserEntity user = await(GetOwnUserUseCase(road.users).call());
        // The suffix appears if the user carries a status. The row expects the text without it, so
        // a status that turned up from nowhere would fail the comparison.
        return describe(user) + (user.status ? QStringLiteral(" status") : QString());
    };
}

Operation getUserStatus() {
    return [](Road& road) {
        // The id must match the route /api/v1/users/10/status in answerEverything(). The other
        // operations with a fixed id are tied to their routes in the same way.
        const auto status =
            await(GetUserStatusUseCase(road.users).call(UserStatusRequestEntity{10}));
        return QStringLiteral("%1 %2 %3")
            .arg(opt(status.emojiName), opt(status.emojiCode), opt(status.statusText));
    };
}

Operation updateMyStatus(UpdateMyStatusRequestEntity request) {
    return [request](Road& road) {
        // Nothing comes back to describe, so the row expects an empty record and relies on the
        // recorded form.
        await(UpdateMyStatusUseCase(road.users).call(request));
        return QString();
    };
}

Operation getUserPresence() {
    return [](Road& road) {
        const auto answer = await(GetUserPresenceUseCase(road.users).call(7));
        // Describes the aggregated presence alone; other parts of the answer don't affect the row.
        return describe(answer.presence.aggregated);
    };
}

Operation getAllPresences() {
    return [](Road& road) {
        const auto answer = await(GetAllPresencesUseCase(road.users).call());
        QStringList out;
        // Walks through the whole container, so an additional user in the answer would lengthen
        // the text and fail the row.
        for (auto it = answer.presences.cbegin(); it != answer.presences.cend(); ++it)
            out.append(it.key() + QLatin1Char('=') + describe(it.value().aggregated));
        return out.join(QStringLiteral("; "));
    };
}

Operation updatePresence(UpdatePresenceRequestEntity request) {
    return [request](Road& road) {
        const auto answer = await(UpdatePresenceUseCase(road.users).call(request));
        // -2 would show that the answer had no id. Both presence rows get the fixture's answer and
        // expect 1000, whatever id they send.
        return QString::number(answer.presenceLastUpdateId.value_or(-2));
    };
}

// Reading subscriptions, topics, channels and members, and changing subscription settings, all go
// through the users repository. Channel creation and topic muting use the channels repository.
Operation getSubscribedChannels() {
    return [](Road& road) {
        QStringList out;
        for (const auto& s : await(GetSubscribedChannelsUseCase(road.users).call()))
            out.append(QStringLiteral("%1 %2").arg(s.streamId).arg(s.name));
        return out.join(QStringLiteral("; "));
    };
}

Operation getTopics() {
    return [](Road& road) {
        QStringList out;
        for (const auto& topic : await(GetTopicsUseCase(road.users).call(12)))
            out.append(QStringLiteral("%1@%2").arg(topic.topicName).arg(topic.maxId));
        return out.join(QStringLiteral(", "));
    };
}

Operation getChannelById() {
    return [](Road& road) {
        const auto stream =
            await(GetChannelByIdUseCase(road.users).call(ChannelByIdRequestEntity{7})).stream;
        return QStringLiteral("%1 %2 %3")
            .arg(stream.streamId)
            .arg(stream.name)
            .arg(stream.subscriberCount.value_or(-1));
    };
}

Operation getChannelMembers() {
    return [](Road& road) {
        return ids(await(GetChannelMembersUseCase(road.users).call(ChannelMembersRequestEntity{12}))
                       .subscribers);
    };
}

Operation updateSubscriptionSettings() {
    return [](Road& road) {
        UpdateSubscriptionRequestEntity request;
        // A list with a single change: channel 3 is to be muted. It is sent as a JSON array with
        // one object, as the row's form text shows.
        request.updates = {SubscriptionUpdateEntity{3, true}};
        const auto answer = await(UpdateSubscriptionSettingsUseCase(road.users).call(request));
        return answer.msg;
    };
}

Operation createChannel(CreateChannelRequestEntity request) {
    return [request](Road& road) {
        // The id comes from the server's answer, here 42, and not from the request, so the row
        // proves that the answer was read.
        return QString::number(await(CreateChannelUseCase(road.channels).call(request)).id);
    };
}

Operation updateTopicMuting() {
    return [](Road& road) {
        // The topic contains a space, an ampersand and a plus sign, all of which have a meaning in
        // form encoding. They must arrive at the server as the same text.
        await(UpdateTopicMutingUseCase(road.channels)
                  .call(UpdateTopicMutingRequestEntity{12, QStringLiteral("a & b+c"),
                                                       TopicVisibilityPolicy::followed}));
        return QString();
    };
}

// What the server saw of a request besides its method and path: query, then form.
QString seen(const RecordedRequest& request) {
    // Pairs are joined as decoded text without escaping, so a value such as "a&b+c" shows its
    // ampersand as it is. The result is meant for comparison and can't be split back into pairs.
    QStringList out;
    for (const auto& [key, value] : request.query) out.append(key + QLatin1Char('=') + value);
    // The form is read when there is a body; a GET without one contributes its query alone.
    if (!request.body.isEmpty())
        for (const auto& [key, value] : request.form()) out.append(key + QLatin1Char('=') + value);
    return out.join(QLatin1Char('&'));
}

// Registers an answer for each request that the rows of useCasesReachTheServer make. A new row
// with another method, path or id needs its own route here.
void answerEverything(FakeChatServer& server) {
    const auto fixture = [](const char* name) {
        // The fixture is parsed and passed on as a JSON object. Text that doesn't parse would
        // become an empty object, so a broken fixture shows up later as a wrong or unreadable
        // record.
        return FakeResponse::json(
            QJsonDocument::fromJson(userFixture(QString::fromLatin1(name))).object());
    };
    server.on("GET", "/api/v1/users", fixture("users.json"));
    server.on("GET", "/api/v1/users/10", fixture("user_by_id.json"));
    server.on("GET", "/api/v1/users/me", fixture("own_user.json"));
    server.on("GET", "/api/v1/users/10/status", fixture("user_status.json"));
    server.on("POST", "/api/v1/users/me/status", FakeResponse::success());
    server.on("GET", "/api/v1/users/7/presence", fixture("user_presence.json"));
    server.on("GET", "/api/v1/realm/presence", fixture("realm_presence.json"));
    server.on("POST", "/api/v1/users/me/presence", fixture("update_presence.json"));
    server.on("GET", "/api/v1/users/me/subscriptions", fixture("subscriptions.json"));
    server.on("GET", "/api/v1/users/me/12/topics", fixture("topics.json"));
    server.on("GET", "/api/v1/streams/7", fixture("stream.json"));
    server.on("GET", "/api/v1/streams/12/members", fixture("members.json"));
    server.on("POST", "/api/v1/users/me/subscriptions/properties", FakeResponse::success());
    // Adds an id to the plain success body. 42 must agree with the record that the channel
    // creation row expects.
    server.on("POST", "/api/v1/channels/create",
              FakeResponse::success({{QStringLiteral("id"), 42}}));
    server.on("POST", "/api/v1/user_topics", FakeResponse::success());
}
}  // namespace

// Needed before Operation can serve as a column type, and has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Operation)

class UsersChannelsRoadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The sent column holds query and form in one text, as seen() builds it, and is empty when
    // neither carries anything. The record column holds what the operation's description of the
    // returned record must be.
    void useCasesReachTheServer_data() {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("record");

        QTest::newRow("users: all") << getUsers(std::nullopt) << "GET"
                                    << "/api/v1/users"
                                    << "client_gravatar=false&include_custom_profile_fields=true"
                                    << "7 aaron; 10 King Hamlet; 23 Iago's Bot";
        // Asks for 23 and then 7, but the server answers with 7, 10 and 23. The ids must go out in
        // the caller's order, and the answer must come back neither sorted by the request nor
        // filtered.
        QTest::newRow("users: by ids, in the server's order")
            << getUsers(QList<qint64>{23, 7}) << "GET"
            << "/api/v1/users"
            << "client_gravatar=false&include_custom_profile_fields=true&user_ids=[23,7]"
            << "7 aaron; 10 King Hamlet; 23 Iago's Bot";
        QTest::newRow("user by id") << getUserById() << "GET"
                                    << "/api/v1/users/10"
                                    << "include_custom_profile_fields=true"
                                    << "10 King Hamlet";
        QTest::newRow("own user, no status") << getOwnUser() << "GET"
                                             << "/api/v1/users/me"
                                             << ""
                                             << "5 Iago";
        QTest::newRow("user status") << getUserStatus() << "GET"
                                     << "/api/v1/users/10/status"
                                     << ""
                                     << "car 1f697 on vacation";
        // The entity takes its values by position as text, code, name, while the form sends text,
        // name, code. Swapping the last two here would mix up the emoji fields. The first value
        // also checks escaping: a raw plus sign would be read as a space, and a raw ampersand
        // would end the value.
        QTest::newRow("status change")
            << updateMyStatus(
                   {QStringLiteral("a&b+c"), QStringLiteral("1f697"), QStringLiteral("car")})
            << "POST"
            << "/api/v1/users/me/status"
            << "status_text=a&b+c&emoji_name=car&emoji_code=1f697"
            << "";
        QTest::newRow("user presence by id") << getUserPresence() << "GET"
                                             << "/api/v1/users/7/presence"
                                             << ""
                                             << "active@1532697622";
        QTest::newRow("all presences") << getAllPresences() << "GET"
                                       << "/api/v1/realm/presence"
                                       << ""
                                       << "iago@zulip.com=active@1656958485";
        // By position: last update id, new user input, ping only, status. The two booleans differ
        // here, so the row would notice if they were exchanged; the logout row below, with both
        // true, would not.
        QTest::newRow("presence report active")
            << updatePresence({41, true, false, PresenceStatus::active}) << "POST"
            << "/api/v1/users/me/presence"
            << "last_update_id=41&new_user_input=true&status=active&ping_only=false"
            << "1000";
        // The unset id must be left out of the query entirely, not sent as an empty value.
        QTest::newRow("logout presence: no last update id")
            << updatePresence({std::nullopt, true, true, PresenceStatus::idle}) << "POST"
            << "/api/v1/users/me/presence"
            << "new_user_input=true&status=idle&ping_only=true"
            << "1000";
        QTest::newRow("subscriptions") << getSubscribedChannels() << "GET"
                                       << "/api/v1/users/me/subscriptions"
                                       << "include_subscribers=false"
                                       << "1 Denmark; 3 Scotland";
        QTest::newRow("topics") << getTopics() << "GET"
                                << "/api/v1/users/me/12/topics"
                                << ""
                                << "Denmark3@26, Denmark1@23, Denmark2@6";
        QTest::newRow("channel by id") << getChannelById() << "GET"
                                       << "/api/v1/streams/7"
                                       << ""
                                       << "7 Denmark 12";
        QTest::newRow("channel members") << getChannelMembers() << "GET"
                                         << "/api/v1/streams/12/members"
                                         << ""
                                         << "11,26";
        QTest::newRow("subscription settings")
            << updateSubscriptionSettings() << "POST"
            << "/api/v1/users/me/subscriptions/properties"
            << "subscription_data=[{\"stream_id\":3,\"property\":\"is_muted\",\"value\":true}]"
            << "";
        // By position, the fourth value is announce and the fifth is invite only; they differ, so
        // an exchange would be noticed. The unset second value adds nothing to the form, and the
        // plus sign in the name must survive encoding.
        QTest::newRow("channel creation")
            << createChannel({QStringLiteral("team+ops"), std::nullopt, {4, 7}, false, true})
            << "POST"
            << "/api/v1/channels/create"
            << "name=team+ops&subscribers=[4,7]&invite_only=true&announce=false"
            << "42";
        // The policy goes out as a number: followed becomes 3, while the presence status in the
        // rows above goes out as a word.
        QTest::newRow("topic muting") << updateTopicMuting() << "POST"
                                      << "/api/v1/user_topics"
                                      << "stream_id=12&topic=a & b+c&visibility_policy=3"
                                      << "";
    }

    void useCasesReachTheServer() {
        QFETCH(Operation, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, sent);
        QFETCH(QString, record);

        // A new Road for each row starts with no recorded requests, which the count of one below
        // depends on.
        Road road;
        answerEverything(road.server);
        // There is no catch here, so an exception ends the row as a failure. The record is
        // compared before the request; if it differs, QCOMPARE leaves the slot and the request
        // checks don't run.
        QCOMPARE(operation(road), record);
        QCOMPARE(road.server.requestCount(), 1);
        const RecordedRequest request = road.server.lastRequest();
        QCOMPARE(request.method, method);
        QCOMPARE(request.path, path);
        QCOMPARE(seen(request), sent);
    }

    // Status changes and channel creations turn a server error body into the error record;
    // a failure without a JSON body stays the HTTP client's error.
    void failuresReachTheCaller_data() {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("jsonBody");

        // Both operations are built once and used for two rows each, so the only difference within
        // a pair is the kind of body the server answers with.
        const Operation create =
            createChannel({QStringLiteral("general"), std::nullopt, {4}, false, false});
        const Operation status = updateMyStatus({QStringLiteral("away"), {}, {}});
        QTest::newRow("channel creation, error body") << create << "POST"
                                                      << "/api/v1/channels/create" << true;
        QTest::newRow("channel creation, no JSON body") << create << "POST"
                                                        << "/api/v1/channels/create" << false;
        QTest::newRow("status change, error body") << status << "POST"
                                                   << "/api/v1/users/me/status" << true;
        QTest::newRow("status change, no JSON body") << status << "POST"
                                                     << "/api/v1/users/me/status" << false;
    }

    // Lets the server fail in one of two ways and checks that the type of the error matches the
    // body. jsonBody decides both the response and which catch block is the right one.
    void failuresReachTheCaller() {
        QFETCH(Operation, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(bool, jsonBody);

        Road road;
        FakeResponse response;
        if (jsonBody) {
            response = FakeResponse::error(400, QStringLiteral("Channel already exists"),
                                           QStringLiteral("CHANNEL_ALREADY_EXISTS"));
        } else {
            // A response as a gateway in front of the server might give: an HTML page, which can't
            // be read as an error record.
            response.status = 502;
            response.contentType = "text/html";
            response.body = "<html>Bad gateway</html>";
        }
        road.server.on(method, path, response);
        try {
            operation(road);
            // Reached if the operation returns normally, which would mean that the failure was
            // swallowed on the way up.
            QFAIL("no error raised");
        } catch (const ServerExceptionEntity& error) {
            // Guards against the wrong type: an HTML body must not end up as a server error
            // record. The check in the other block does the reverse for JSON bodies.
            QVERIFY(jsonBody);
            QCOMPARE(error.msg, QStringLiteral("Channel already exists"));
            // QCOMPARE wants both sides to have the same type, so the expected code is wrapped in
            // an optional as well.
            QCOMPARE(error.code, std::optional<QString>(QStringLiteral("CHANNEL_ALREADY_EXISTS")));
        } catch (const HttpError& error) {
            QVERIFY(!jsonBody);
            QCOMPARE(error.status(), 502);
        }
    }

    // A JSON object that is not a server error body (no "result", no "msg") keeps the HTTP
    // error rather than failing as a reading error.
    void foreignJsonBodyStaysHttpError() {
        Road road;
        // Uses the same path and status 400 as the row with a proper error body, so the outcome
        // depends on the shape of the body alone.
        road.server.on("POST", "/api/v1/channels/create",
                       FakeResponse::json(QJsonObject{{QStringLiteral("detail"), 1}}, 400));
        try {
            // The factory returns the operation and the second pair of parentheses runs it at
            // once. An exception of another type, such as a reading error, isn't caught below and
            // fails the test.
            createChannel({QStringLiteral("x"), std::nullopt, {4}, false, false})(road);
            QFAIL("no error raised");
        } catch (const HttpError& error) {
            QCOMPARE(error.status(), 400);
        }
    }
};

// The .moc file has to come after the class because Q_OBJECT is used in a .cpp file; without it
// the meta-object code would not be built in.
CORVALUND_TEST(UsersChannelsRoadTest)
#include "users_channels_road_test.moc"
