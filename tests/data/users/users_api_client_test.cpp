/*
 * Checks a chat API client call by call against a fake HTTP server, from one table of rows. A row
 * holds a function that makes one client call and turns the decoded answer into text, the status
 * and body the server replies with, and the expected method, path, query, form and outcome.
 * operations() starts a new server for the row, runs the call, then compares what the server
 * recorded and last the failure and the text. Since outcomes are compared as text, the helper
 * functions decide what a row can notice: a field they don't print is not checked.
 */
#include <QTest>

#include <functional>
#include <memory>

#include "await_task.h"
#include "core/http/http_client.h"
#include "core/http_interceptors/enum_interceptor.h"
#include "data/channels/dto/subscription_property_update_dto.h"
#include "data/users/dto/users_request_dto.h"
#include "data/users/users_api_client.h"
#include "domain/channels/entities/update_subscription_request_entity.h"
#include "fake_chat_server.h"
#include "test_registry.h"
#include "user_fixtures.h"

using test_support::await;

namespace {
using Call = std::function<QString(UsersApiClient&)>;

// The guest case breaks out to the last return, which also covers a value outside the enumerators,
// so a string comes back on every path.
QString roleName(UserRole role) {
    switch (role) {
        case UserRole::owner:
            return QStringLiteral("owner");
        case UserRole::admin:
            return QStringLiteral("admin");
        case UserRole::moderator:
            return QStringLiteral("moderator");
        case UserRole::member:
            return QStringLiteral("member");
        case UserRole::guest:
            break;
    }
    return QStringLiteral("guest");
}

// The dash marks an absent value and keeps it apart from a present but empty string, which prints
// as nothing.
QString orNone(const std::optional<QString>& text) {
    return text.value_or(QStringLiteral("-"));
}

// The number fills %1, then the second arg() fills %2 to %7 in a single pass, so a percent sign
// inside a name or manager text is not taken for a placeholder. The avatar is reduced to yes or
// no, so rows depend on its presence and not on its URL.
QString describe(const UserEntity& user) {
    return QStringLiteral("%1 %2 %3 %4 position=%5 manager=%6 avatar=%7")
        .arg(user.userId)
        .arg(user.email, user.fullName, roleName(user.role), user.position, user.manager,
             user.avatarUrl ? QStringLiteral("yes") : QStringLiteral("no"));
}

QString describe(const std::optional<PresenceDetailEntity>& detail) {
    if (!detail) return QStringLiteral("-");
    return memberName(detail->status) + QLatin1Char('@') + QString::number(detail->timestamp);
}

QString describe(const PresenceEntity& presence) {
    return QStringLiteral("aggregated=%1 website=%2")
        .arg(describe(presence.aggregated), describe(presence.website));
}

// An empty list gives an empty string. subscriptions() relies on this to tell an empty subscriber
// list from an absent one, which it prints as a dash.
QString joinIds(const QList<qint64>& ids) {
    QStringList texts;
    for (qint64 id : ids) texts.append(QString::number(id));
    return texts.join(QLatin1Char(','));
}

// Keeps the order and any repeated keys, so comparing the result with an expected list also checks
// the order in which parameters were sent.
QStringList pairs(const QList<QPair<QString, QString>>& items) {
    QStringList out;
    for (const auto& [key, value] : items) out.append(key + QLatin1Char('=') + value);
    return out;
}

// Rethrows the stored exception so that the typed catch blocks can sort it; the pointer must not
// be null. An exception of another type passes through here and out of operations() as well.
QString describeFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const JsonFormatError& error) {
        // An error without a key concerns the document as a whole and is shown as "(root)", so
        // that the text never ends in nothing.
        return QStringLiteral("JsonFormatError at ") +
               (error.key().isEmpty() ? QStringLiteral("(root)") : error.key());
    } catch (const HttpError& error) {
        // The code comes from the server's JSON body. Without such a body the second placeholder
        // becomes empty and a 502 would read "HttpError 502 " with a trailing space.
        const auto body = error.jsonObjectBody();
        return QStringLiteral("HttpError %1 %2")
            .arg(error.status())
            .arg(body ? body->value(QStringLiteral("code")).toString() : QString());
    }
}

// Each call decodes the answer the way the repositories do and describes the result.
QString allUsers(UsersApiClient& client, std::optional<QList<qint64>> ids) {
    // The id list passes through the DTO, which keeps three cases apart: no list sends no
    // user_ids, an empty list sends "[]", and 3 and 5 send "[3,5]".
    const auto answer = await(client.getUsers(UsersRequestDto{std::move(ids)}.userIdsString()));
    QStringList users;
    for (const auto& member : answer.members) users.append(describe(member.toEntity()));
    return users.join(QStringLiteral("; "));
}

QString ownUser(UsersApiClient& client) {
    return describe(await(client.getOwnUser()).toEntity());
}

// The id is fixed at 10, so rows that use this helper must expect the path
// /api/v1/users/10/status.
QString userStatus(UsersApiClient& client) {
    const auto status = await(client.getUserStatus(10)).status.toEntity();
    return QStringLiteral("%1 %2 %3")
        .arg(orNone(status.emojiName), orNone(status.emojiCode), orNone(status.statusText));
}

QString updateMyStatus(UsersApiClient& client, std::optional<QString> text,
                       std::optional<QString> name, std::optional<QString> code) {
    // There is no record to describe, so the result is an empty text. Rows for this call check the
    // form that was sent and that nothing was thrown.
    await(client.updateMyStatus(std::move(text), std::move(name), std::move(code)));
    return {};
}

QString updatePresence(UsersApiClient& client, std::optional<qint64> lastUpdateId) {
    const auto answer =
        await(client.updatePresence(lastUpdateId, true, PresenceStatus::active, false)).toEntity();
    // -2 stands for an answer without an id; it differs from the 1000 that the fixture row
    // expects, so the two outcomes can't be confused.
    return QStringLiteral("last update id %1").arg(answer.presenceLastUpdateId.value_or(-2));
}

QString subscriptions(UsersApiClient& client) {
    QStringList out;
    for (const auto& dto : await(client.getSubscribedChannels()).subscriptions) {
        const auto subscription = dto.toEntity();
        // The number is filled in by the first arg() and the five texts by the second in one pass,
        // so server texts are not scanned for placeholders.
        out.append(QStringLiteral("%1 %2 %3 %4 muted=%5 subscribers=%6")
                       .arg(subscription.streamId)
                       .arg(subscription.name, subscription.description, subscription.color,
                            subscription.isMuted ? QStringLiteral("yes") : QStringLiteral("no"),
                            subscription.subscribers ? joinIds(*subscription.subscribers)
                                                     : QStringLiteral("-")));
    }
    return out.join(QStringLiteral("; "));
}

QString topics(UsersApiClient& client) {
    QStringList out;
    for (const auto& dto : await(client.getChannelTopics(12)).topics) {
        const auto topic = dto.toEntity();
        out.append(QStringLiteral("%1@%2").arg(topic.topicName).arg(topic.maxId));
    }
    return out.join(QStringLiteral(", "));
}

QString channelById(UsersApiClient& client) {
    // Copies the stream out of the temporary entity, so it stays valid after the statement ends.
    const auto stream = await(client.getChannelById(7)).toEntity().stream;
    return QStringLiteral("%1 %2 subscribers=%3")
        .arg(stream.streamId)
        .arg(stream.name)
        .arg(stream.subscriberCount ? QString::number(*stream.subscriberCount)
                                    : QStringLiteral("none"));
}

QString muteChannel(UsersApiClient& client) {
    const UpdateSubscriptionRequestEntity request{{{12, true}}};
    // Takes the same way as a real change: entity to DTO, DTO to form, form to client. The row
    // therefore checks the JSON built by toForm() as well as the request.
    const auto answer = await(client.updateSubscriptionSettings(toDto(request).toForm()));
    return QStringLiteral("result=") + answer.result;
}

// Smallest successful body, for calls whose answer carries nothing to check. It has no presence id
// either, which the updatePresence row without a last update id depends on.
const QByteArray kSuccess = R"({"result": "success", "msg": ""})";
// Expected texts in the exact format of describe(UserEntity). An empty position or manager leaves
// "position= manager=", and line breaks in a profile text are kept as they are.
const QString kAaron =
    QStringLiteral("7 AARON@zulip.com aaron member position= manager= avatar=yes");
const QString kHamlet = QStringLiteral(
    "10 hamlet@zulip.com King Hamlet member position=+0-11-23-456-7890 manager=I am:\n* The "
    "prince of Denmark\n* Nephew to the usurping Claudius avatar=yes");
const QString kIagoBot =
    QStringLiteral("23 iago-bot@zulipdev.com Iago's Bot member position= manager= avatar=yes");
}  // namespace

// QtTest stores column values by meta type, so Call must be declared before addColumn<Call>() and
// QFETCH use it. The macro has to stand at global scope, outside the namespace above.
Q_DECLARE_METATYPE(Call)

class UsersApiClientTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest pairs this slot with operations() by the _data suffix and runs it first. The values
    // of a row must be streamed in the order and with the types of the columns. Of the last two, a
    // row that expects an error leaves decoded empty, and a row that expects a result leaves
    // failure empty.
    void operations_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("query");
        QTest::addColumn<QStringList>("form");
        QTest::addColumn<QString>("decoded");
        QTest::addColumn<QString>("failure");

        const QStringList none;
        // Listed in the order the client sends them; the rows with ids append user_ids at the end
        // because the comparison respects order.
        const QStringList allUsersQuery{"client_gravatar=false",
                                        "include_custom_profile_fields=true"};

        QTest::newRow("getUsers without ids asks for everyone")
            << Call([](auto& c) { return allUsers(c, std::nullopt); }) << 200
            << userFixture("users.json") << "GET"
            << "/api/v1/users" << allUsersQuery << none
            << QStringList{kAaron, kHamlet, kIagoBot}.join("; ") << "";
        // The server still answers with users 7, 10 and 23 although 3 and 5 were asked for. The
        // expected text holds all three, so the client must pass the answer on without filtering
        // it.
        QTest::newRow("getUsers with ids")
            << Call([](auto& c) {
                   return allUsers(c, QList<qint64>{3, 5});
               })
            << 200 << userFixture("users.json") << "GET"
            << "/api/v1/users" << (allUsersQuery + QStringList{"user_ids=[3,5]"}) << none
            << QStringList{kAaron, kHamlet, kIagoBot}.join("; ") << "";
        // An empty list must not turn into a request for everyone: it has to reach the server as
        // user_ids=[].
        QTest::newRow("getUsers with an empty id list")
            << Call([](auto& c) { return allUsers(c, QList<qint64>{}); }) << 200
            << QByteArray(R"({"result": "success", "msg": "", "members": []})") << "GET"
            << "/api/v1/users" << (allUsersQuery + QStringList{"user_ids=[]"}) << none << ""
            << "";

        QTest::newRow("getUserById")
            << Call([](auto& c) { return describe(await(c.getUserById(10)).user.toEntity()); })
            << 200 << userFixture("user_by_id.json") << "GET"
            << "/api/v1/users/10" << QStringList{"include_custom_profile_fields=true"} << none
            << kHamlet << "";
        // The call throws before anything is described, so decoded stays empty. The failure text
        // is built from status 400 and the body's code, not from its msg.
        QTest::newRow("getUserById of an unknown user passes the server error on")
            << Call([](auto& c) { return describe(await(c.getUserById(99)).user.toEntity()); })
            << 400
            << QByteArray(R"({"result": "error", "msg": "No such user", "code": "BAD_REQUEST"})")
            << "GET"
            << "/api/v1/users/99" << QStringList{"include_custom_profile_fields=true"} << none << ""
            << "HttpError 400 BAD_REQUEST";

        QTest::newRow("getOwnUser") << Call(ownUser) << 200 << userFixture("own_user.json") << "GET"
                                    << "/api/v1/users/me" << none << none
                                    << "5 iago@zulip.com Iago admin position=+1-234-567-8901 "
                                       "manager=Betrayer of Othello. avatar=yes"
                                    << "";
        QByteArray roleText = userFixture("own_user.json");
        // Turns the numeric role into a string to provoke a reading error. The search text must
        // match the fixture's spacing exactly; otherwise nothing is replaced, the answer decodes
        // normally and the row fails for want of an error.
        roleText.replace("\"role\": 200", "\"role\": \"200\"");
        QTest::newRow("getOwnUser with a text role fails")
            << Call(ownUser) << 200 << roleText << "GET"
            << "/api/v1/users/me" << none << none << ""
            << "JsonFormatError at role";
        // Status 200 with no body is still an error, and since no field is to blame it is reported
        // at the root.
        QTest::newRow("getOwnUser with an empty body fails")
            << Call(ownUser) << 200 << QByteArray() << "GET"
            << "/api/v1/users/me" << none << none << ""
            << "JsonFormatError at (root)";

        QTest::newRow("getUserStatus")
            << Call(userStatus) << 200 << userFixture("user_status.json") << "GET"
            << "/api/v1/users/10/status" << none << none << "car 1f697 on vacation"
            << "";
        // An empty status object is a valid answer: all three fields are absent and print as
        // dashes instead of raising a reading error.
        QTest::newRow("getUserStatus of a user without a status")
            << Call(userStatus) << 200
            << QByteArray(R"({"result": "success", "msg": "", "status": {}})") << "GET"
            << "/api/v1/users/10/status" << none << none << "- - -"
            << "";

        // Unset arguments must be left out of the form altogether; sending them as empty values
        // would add pairs and fail the comparison.
        QTest::newRow("updateMyStatus with only a text") << Call([](auto& c) {
            return updateMyStatus(c, QStringLiteral("Lunch"), std::nullopt, std::nullopt);
        }) << 200 << kSuccess << "POST"
                                                         << "/api/v1/users/me/status" << none
                                                         << QStringList{"status_text=Lunch"} << ""
                                                         << "";
        // The ampersand inside the text checks the form encoding. Sent unescaped, it would split
        // the value into two pairs when the server reads the form.
        QTest::newRow("updateMyStatus with everything")
            << Call([](auto& c) {
                   return updateMyStatus(c, QStringLiteral("Out & about"), QStringLiteral("car"),
                                         QStringLiteral("1f697"));
               })
            << 200 << kSuccess << "POST"
            << "/api/v1/users/me/status" << none
            << QStringList{"status_text=Out & about", "emoji_name=car", "emoji_code=1f697"} << ""
            << "";
        // The request must go out even when there is nothing to change, since operations() expects
        // exactly one request.
        QTest::newRow("updateMyStatus with nothing sends an empty form")
            << Call([](auto& c) {
                   return updateMyStatus(c, std::nullopt, std::nullopt, std::nullopt);
               })
            << 200 << kSuccess << "POST"
            << "/api/v1/users/me/status" << none << none << ""
            << "";

        QTest::newRow("getUserPresence") << Call([](auto& c) {
            return describe(await(c.getUserPresence(10)).presence.toEntity());
        }) << 200 << userFixture("user_presence.json")
                                         << "GET"
                                         << "/api/v1/users/10/presence" << none << none
                                         << "aggregated=active@1532697622 website=active@1532697622"
                                         << "";
        QTest::newRow("getAllPresences")
            << Call([](auto& c) {
                   const auto answer = await(c.getAllPresences()).toEntity();
                   // The size in front makes an extra entry fail the row. If the address were not
                   // a key, value() would give a default entry and the description would differ.
                   return QString::number(answer.presences.size()) + QLatin1Char(' ') +
                          describe(answer.presences.value(QStringLiteral("iago@zulip.com")));
               })
            << 200 << userFixture("realm_presence.json") << "GET"
            << "/api/v1/realm/presence" << none << none
            << "1 aggregated=active@1656958485 website=active@1656958485"
            << "";

        // The values travel in the query and the form stays empty, although this is a POST. 999 is
        // the id sent; 1000 comes back from the fixture.
        QTest::newRow("updatePresence") << Call([](auto& c) { return updatePresence(c, 999); })
                                        << 200 << userFixture("update_presence.json") << "POST"
                                        << "/api/v1/users/me/presence"
                                        << QStringList{"last_update_id=999", "new_user_input=true",
                                                       "status=active", "ping_only=false"}
                                        << none << "last update id 1000"
                                        << "";
        QTest::newRow("updatePresence without a last update id")
            << Call([](auto& c) { return updatePresence(c, std::nullopt); }) << 200 << kSuccess
            << "POST"
            << "/api/v1/users/me/presence"
            << QStringList{"new_user_input=true", "status=active", "ping_only=false"} << none
            << "last update id -2"
            << "";

        // The request asks for no subscribers, yet the canned answer contains them, and they must
        // be decoded whenever they are present.
        QTest::newRow("getSubscribedChannels, documented answer with subscribers")
            << Call(subscriptions) << 200 << userFixture("subscriptions.json") << "GET"
            << "/api/v1/users/me/subscriptions" << QStringList{"include_subscribers=false"} << none
            << "1 Denmark A Scandinavian country #e79ab5 muted=no subscribers=7,10,11,12,14; "
               "3 Scotland Located in the United Kingdom #e79ab5 muted=no subscribers=7,11,12,14"
            << "";
        // Without the subscribers field the list is absent, shown as a dash, and not empty. The
        // empty description leaves two spaces between the name and the color.
        QTest::newRow("getSubscribedChannels without subscribers")
            << Call(subscriptions) << 200
            << QByteArray(R"({"result": "success", "msg": "", "subscriptions": [{"name": "design",)"
                          R"( "stream_id": 12, "description": "", "color": "#53B175",)"
                          R"( "is_muted": true}]})")
            << "GET"
            << "/api/v1/users/me/subscriptions" << QStringList{"include_subscribers=false"} << none
            << "12 design  #53B175 muted=yes subscribers=-"
            << "";

        // The order follows neither the names nor the sequence 1, 2, 3, so sorting the topics by
        // name on the way would fail this row.
        QTest::newRow("getChannelTopics keeps the server's order")
            << Call(topics) << 200 << userFixture("topics.json") << "GET"
            << "/api/v1/users/me/12/topics" << none << none
            << "Denmark3@26, Denmark1@23, Denmark2@6"
            << "";

        QTest::newRow("getChannelById")
            << Call(channelById) << 200 << userFixture("stream.json") << "GET"
            << "/api/v1/streams/7" << none << none << "7 Denmark subscribers=12"
            << "";
        // The API description's stream object has no subscriber count: the channel reads
        // without one.
        QTest::newRow("getChannelById without subscriber_count")
            << Call(channelById) << 200 << userFixture("stream_documented.json") << "GET"
            << "/api/v1/streams/7" << none << none << "7 Denmark subscribers=none"
            << "";

        QTest::newRow("getChannelMembers") << Call([](auto& c) {
            return joinIds(await(c.getChannelMembers(7)).toEntity().subscribers);
        }) << 200 << userFixture("members.json")
                                           << "GET"
                                           << "/api/v1/streams/7/members" << none << none << "11,26"
                                           << "";

        // The two adjacent literals form a single list entry. The JSON is compared as text, so its
        // key order (stream_id, property, value) and the lack of spaces matter.
        QTest::newRow("updateSubscriptionSettings mutes a channel")
            << Call(muteChannel) << 200
            << QByteArray(
                   R"({"result": "success", "msg": "", "ignored_parameters_unsupported": []})")
            << "POST"
            << "/api/v1/users/me/subscriptions/properties" << none
            << QStringList{"subscription_data="
                           R"([{"stream_id":12,"property":"is_muted","value":true}])"}
            << "result=success"
            << "";
    }

    void operations() {
        QFETCH(Call, call);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QStringList, query);
        QFETCH(QStringList, form);
        QFETCH(QString, decoded);
        QFETCH(QString, failure);

        FakeChatServer server;
        // Any path is answered, so a wrong path reaches the QCOMPARE on path and is shown there
        // next to the expected one. The handler refers to status and answer, which are declared
        // before the server and so outlive it.
        server.onPattern(method, QStringLiteral(".*"), [&](const RecordedRequest&) {
            FakeResponse response;
            response.status = status;
            response.body = answer;
            return response;
        });
        HttpClientOptions options;
        // The prefix belongs to the base URL, while the recorded path contains both parts. That is
        // why the rows spell out /api/v1.
        options.baseUrl = server.baseUrl() + QStringLiteral("/api/v1");
        auto http = std::make_shared<HttpClient>(options);
        // Has to be added before the call is made, or the request would go out without passing
        // through it.
        http->addInterceptor(std::make_shared<EnumInterceptor>());
        UsersApiClient client(http);

        QString actualDecoded;
        QString actualFailure;
        try {
            // If the call throws, the assignment doesn't happen and actualDecoded stays empty; if
            // it succeeds, actualFailure stays empty. Both can thus be compared for every row.
            actualDecoded = call(client);
        } catch (...) {
            actualFailure = describeFailure(std::current_exception());
        }

        // Comes first because lastRequest() needs a recorded request, and because a repeated or
        // additional request must fail the row. The request is checked before the outcome, so rows
        // with reading errors verify it too.
        QCOMPARE(server.requestCount(), 1);
        const RecordedRequest request = server.lastRequest();
        QCOMPARE(request.method, method);
        QCOMPARE(request.path, path);
        QCOMPARE(pairs(request.query), query);
        QCOMPARE(pairs(request.form()), form);
        // Compared before the decoded text, so that an unexpected error shows up by its
        // description and not as an empty result.
        QCOMPARE(actualFailure, failure);
        QCOMPARE(actualDecoded, decoded);
    }
};

// Q_OBJECT in a .cpp file needs the generated .moc file included after the class; it holds the
// meta-object code through which QtTest finds the slots.
CORVALUND_TEST(UsersApiClientTest)
#include "users_api_client_test.moc"
