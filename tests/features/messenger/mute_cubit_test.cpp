/*
 * Checks the requests that muting and unmuting channels and topics send. A MuteCubit is wired
 * through its use cases, repositories and remote data sources to a FakeChatServer, so the test
 * sees what leaves the program and not calls between objects. Each table row brings an Action to
 * run on the cubit and the path, form field and query that must arrive, or an empty path when
 * nothing may be sent. A separate test makes the server refuse, and expects the error to come out
 * of the awaited task.
 */
#include <QJsonDocument>
#include <QTest>

#include "await_task.h"
#include "core/http/http_client.h"
#include "core/http_interceptors/enum_interceptor.h"
#include "data/channels/data_sources/channels_remote_data_source_impl.h"
#include "data/channels/repositories/channels_repository_impl.h"
#include "data/users/data_sources/users_remote_data_source_impl.h"
#include "data/users/repositories/users_repository_impl.h"
#include "fake_chat_server.h"
#include "features/chat_list/mute_cubit.h"
#include "test_registry.h"

using test_support::await;

namespace {
using Action = std::function<QCoro::Task<>(MuteCubit&)>;

// Sets the two fields the rows vary, type and channel id; the others keep their defaults.
ChatEntity chat(ChatType type, std::optional<qint64> channelId) {
    ChatEntity chat;
    chat.type = type;
    chat.channelId = channelId;
    return chat;
}
}  // namespace

// Lets the function type be used as a column of the test table.
Q_DECLARE_METATYPE(Action)

class MuteCubitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requests_data() {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("path");   // "" : nothing sent
        QTest::addColumn<QString>("form");   // subscription_data
        QTest::addColumn<QString>("query");  // the decoded query, "k=v&..."

        // Channel muting travels as JSON in a form field, so these rows leave the query empty;
        // topic muting is the reverse, with everything in the query.
        QTest::newRow("mute a channel")
            << Action([](MuteCubit& m) { return m.muteChannel(chat(ChatType::channel, 5)); })
            << "/api/v1/users/me/subscriptions/properties"
            << R"([{"property":"is_muted","stream_id":5,"value":true}])"
            << "";
        QTest::newRow("unmute a channel")
            << Action([](MuteCubit& m) { return m.unmuteChannel(chat(ChatType::channel, 5)); })
            << "/api/v1/users/me/subscriptions/properties"
            << R"([{"property":"is_muted","stream_id":5,"value":false}])"
            << "";
        // The channel id is filled in on purpose, so that the type alone has to stop the request.
        QTest::newRow("a direct chat is not sent")
            << Action([](MuteCubit& m) { return m.muteChannel(chat(ChatType::direct, 5)); }) << ""
            << ""
            << "";
        // The counterpart: the type is right and the missing id has to stop it.
        QTest::newRow("a channel without id is not sent") << Action([](MuteCubit& m) {
            return m.unmuteChannel(chat(ChatType::channel, std::nullopt));
        }) << ""
                                                          << ""
                                                          << "";
        // The expected text is the decoded one. Sent unescaped, the & would end the topic and
        // begin another parameter.
        QTest::newRow("mute a topic with spaces and Cyrillic")
            << Action([](MuteCubit& m) { return m.muteTopic(5, "планы на & неделю"); })
            << "/api/v1/user_topics"
            << ""
            << "stream_id=5&topic=планы на & неделю&visibility_policy=1";
        // A plus sign left unescaped can be read as a space in a query, which would name another
        // topic.
        QTest::newRow("unmute a topic: unmuted, not none")
            << Action([](MuteCubit& m) { return m.unmuteTopic(5, "a+b"); }) << "/api/v1/user_topics"
            << ""
            << "stream_id=5&topic=a+b&visibility_policy=2";
    }
    void requests() {
        QFETCH(Action, action);
        QFETCH(QString, path);
        FakeChatServer server;
        // Both endpoints accept in every row, so a request to the wrong one shows up as a wrong
        // path and an unwanted one in the count.
        server.on("POST", "/api/v1/users/me/subscriptions/properties", FakeResponse::success());
        server.on("POST", "/api/v1/user_topics", FakeResponse::success());
        HttpClientOptions options;
        options.baseUrl = server.baseUrl() + "/api/v1";
        auto http = std::make_shared<HttpClient>(options);
        http->addInterceptor(std::make_shared<EnumInterceptor>());
        MuteCubit cubit(
            std::make_shared<UpdateSubscriptionSettingsUseCase>(
                std::make_shared<UsersRepositoryImpl>(
                    std::make_shared<UsersRemoteDataSourceImpl>(http))),
            std::make_shared<UpdateTopicMutingUseCase>(std::make_shared<ChannelsRepositoryImpl>(
                std::make_shared<ChannelsRemoteDataSourceImpl>(http))));
        await(action(cubit));
        // Ends here because there is no last request to look at.
        if (path.isEmpty()) {
            QCOMPARE(server.requestCount(), 0);
            return;
        }
        QCOMPARE(server.requestCount(), 1);
        const RecordedRequest request = server.lastRequest();
        QCOMPARE(request.path, path);
        QFETCH(QString, form);
        // Compared as JSON: the key order is the writer's business.
        QCOMPARE(QJsonDocument::fromJson(request.formValue("subscription_data").toUtf8()),
                 QJsonDocument::fromJson(form.toUtf8()));
        QStringList query;
        for (const auto& [key, value] : request.query) query.append(key + "=" + value);
        QTEST(query.join('&'), "query");
    }

    void failuresReachTheCaller() {
        FakeChatServer server;
        server.on("POST", "/api/v1/user_topics", FakeResponse::error(400, "No such topic"));
        HttpClientOptions options;
        options.baseUrl = server.baseUrl() + "/api/v1";
        auto http = std::make_shared<HttpClient>(options);
        // The first use case serves channel muting and may be null, as muteTopic goes through the
        // second.
        MuteCubit cubit(nullptr, std::make_shared<UpdateTopicMutingUseCase>(
                                     std::make_shared<ChannelsRepositoryImpl>(
                                         std::make_shared<ChannelsRemoteDataSourceImpl>(http))));
        // The base class is named, so the test fixes that a refusal is thrown to the caller but
        // not the exact type.
        QVERIFY_THROWS_EXCEPTION(std::exception, await(cubit.muteTopic(5, "x")));
    }
};

CORVALUND_TEST(MuteCubitTest)
#include "mute_cubit_test.moc"
