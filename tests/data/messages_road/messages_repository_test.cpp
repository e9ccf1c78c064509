/*
 * Drives the message use cases against a fake chat server over loopback and checks both
 * directions: the value a use case gives back and the request the server recorded. A table covers
 * the operations that need a single request, while separate tests cover the upload part, the
 * organization id on a page, the two-step search for readers and the JSON forms of the requests.
 * Each test that talks to a server builds its own Road, so request counts and stored rows do not
 * carry over. Within a test the order is fixed: register the answers, run the use case, wait for
 * it, then read what was recorded.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "await_task.h"
#include "core/http/http_client.h"
#include "core/http_interceptors/enum_interceptor.h"
#include "data/database/app_database.h"
#include "data/messages/data_sources/messages_data_source_impl.h"
#include "data/messages/repositories/messages_repository_impl.h"
#include "data/organizations/organizations_dao.h"
#include "data/organizations/organizations_local_data_source.h"
#include "data/users/data_sources/users_remote_data_source_impl.h"
#include "domain/messages/use_cases/messages_use_cases.h"
#include "fake_chat_server.h"
#include "test_registry.h"

using test_support::await;

namespace {
using Pairs = QList<QPair<QString, QString>>;

QByteArray fixture(const QString& path) {
    QFile file(QFINDTESTDATA(path));
    // qFatal ends the whole run. QFAIL would not do here, because it returns without a value and
    // this function has to return bytes.
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(path));
    return file.readAll();
}

// Replaces only the body; status and content type keep the defaults of FakeResponse, so a fixture
// is served as an ordinary answer.
FakeResponse fixtureAnswer(const QString& path) {
    FakeResponse response;
    response.body = fixture(path);
    return response;
}

// The whole road below the use cases: repository, data sources, REST clients, HTTP over
// loopback, and the organizations store in a real SQLite file.
struct Road {
    // Members are destroyed in reverse order: the repository and the DAO go first, then the HTTP
    // client, then the directory with the SQLite file, and the server last. Moving dir or server
    // further down would take them away while the objects that use them still exist.
    FakeChatServer server;
    QTemporaryDir dir;
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<OrganizationsDao> organizations;
    std::shared_ptr<MessagesRepository> repository;

    Road() {
        HttpClientOptions options;
        // The API prefix is part of the base URL, so the expected paths in the tests begin with
        // /api/v1. Tests may change this value later through http->options().
        options.baseUrl = server.baseUrl() + "/api/v1";
        http = std::make_shared<HttpClient>(options);
        http->addInterceptor(std::make_shared<EnumInterceptor>());
        auto database = std::make_shared<AppDatabase>(dir.filePath("app_database.sqlite"));
        organizations = std::make_shared<OrganizationsDao>(database);
        // A database destroyed while it is still opening crashes its worker: wait until open.
        await(organizations->getOrganizationIdByBaseUrl(QStringLiteral("none")));
        // Both remote data sources share one client, so a single change of its base URL redirects
        // them together. The local data source reads through the same DAO that addOrganization()
        // writes with, which is how a test's rows become visible to the repository.
        repository = std::make_shared<MessagesRepositoryImpl>(
            std::make_shared<MessagesDataSourceImpl>(http),
            std::make_shared<UsersRemoteDataSourceImpl>(http),
            std::make_shared<OrganizationsLocalDataSource>(organizations));
    }

    // Waits for the insert, so the row can be looked up as soon as the id is returned.
    qint64 addOrganization(const QString& name, const QString& baseUrl) {
        return await(organizations->insertOrganization(name, "/icon.png", baseUrl, {}));
    }
};

// Runs one use case on the road and checks what it gave back.
using Call = std::function<void(Road&)>;

// Asks for the newest 30 messages and nothing after them. The narrow is left unset, which the
// getMessages row expects to see in the query as the text "null".
MessagesRequestEntity pageRequest() {
    MessagesRequestEntity request;
    request.anchor = MessageAnchor::newest();
    request.numBefore = 30;
    request.numAfter = 0;
    return request;
}

// The topic has two distinct empty cases: std::nullopt leaves the field out of the form, while an
// empty string sends the field with no text. The id 5 is given twice because it travels twice, as
// "to" = [5] and as "stream_id" = 5.
SendMessageRequestEntity channelMessage(std::optional<QString> topic) {
    SendMessageRequestEntity request;
    request.type = SendMessageType::stream;
    request.to = {5};
    request.content = QStringLiteral("hello + world");
    request.topicName = std::move(topic);
    request.channelId = 5;
    return request;
}

// Shared by the flags row of the table and by the JSON form test, so a change here has to be made
// in both expectations.
UpdateMessagesFlagsRequestEntity starRequest() {
    UpdateMessagesFlagsRequestEntity request;
    request.messages = {1, 2};
    request.op = UpdateMessageFlagsOp::remove;
    request.flag = MessageFlag::starred;
    return request;
}

// Sets the anchor and nothing else. The other values in narrowQuery, such as num_after = 1000, op
// = add and flag = read, are therefore defaults filled in without the caller's help.
UpdateMessagesFlagsNarrowRequestEntity narrowRequest() {
    UpdateMessagesFlagsNarrowRequestEntity request;
    request.anchor = MessageAnchor::customId(40);
    return request;
}
}  // namespace

// Lets a Call travel through the QVariant based test table. The macro specialises a Qt template,
// so it must stand at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Call)

class MessagesRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row holds a use case call with its own checks on the result, the answer to serve, and
    // the one request expected for it. Pairs is a list and not a map, so the order of the
    // parameters is part of the expectation.
    void operations_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Pairs>("query");
        QTest::addColumn<Pairs>("form");

        // The text is not empty, so a row that reads "done" back proves that msg was taken from
        // the answer and not left at a default.
        const auto msgAnswer = FakeResponse::success({{"msg", "done"}});
        // Used by both narrow rows, which send the same request and differ only in the answer. The
        // anchor 40 comes from narrowRequest().
        const Pairs narrowQuery{{"anchor", "40"},    {"include_anchor", "false"},
                                {"num_before", "0"}, {"num_after", "1000"},
                                {"narrow", "[]"},    {"op", "add"},
                                {"flag", "read"}};

        QTest::newRow("getMessages")
            << Call([](Road& road) {
                   // The ids 16 and 21 are those in the fixture, so replacing that file means
                   // changing these checks too.
                   const auto page = await(GetMessagesUseCase(road.repository).call(pageRequest()));
                   QCOMPARE(page.messages.size(), 2);
                   QCOMPARE(page.messages[0].id, 16);
                   QCOMPARE(page.messages[1].id, 21);
                   QCOMPARE(page.reachedNewest, true);
                   QCOMPARE(page.reachedOldest, false);
               })
            << fixtureAnswer("../messages/fixtures/messages_page.json") << "GET"
            << "/api/v1/messages"
            << Pairs{{"anchor", "newest"},        {"narrow", "null"},
                     {"num_before", "30"},        {"num_after", "0"},
                     {"apply_markdown", "false"}, {"client_gravatar", "false"},
                     {"include_anchor", "false"}}
            << Pairs{};
        // The id becomes part of the path: {16} asks for /api/v1/messages/16, and only the
        // markdown switch stays in the query.
        QTest::newRow("getMessageById")
            << Call([](Road& road) {
                   const auto answer = await(GetMessageByIdUseCase(road.repository).call({16}));
                   QCOMPARE(answer.message.id, 16);
                   QCOMPARE(answer.message.content.toString(),
                            QStringLiteral("**Don't** forget your towel!"));
               })
            << fixtureAnswer("../messages/fixtures/single_message.json") << "GET"
            << "/api/v1/messages/16" << Pairs{{"apply_markdown", "false"}} << Pairs{};
        // An empty topic must still reach the server as a "topic" field. The form also carries
        // read_by_sender, which is absent from the request's JSON form in
        // requestRecordsHaveTheirJsonForms(), so it is added on the way out.
        QTest::newRow("sendMessage with an empty topic")
            << Call([](Road& road) {
                   await(SendMessageUseCase(road.repository).call(channelMessage(QString(""))));
               })
            << FakeResponse::success() << "POST"
            << "/api/v1/messages" << Pairs{}
            << Pairs{{"type", "stream"}, {"to", "[5]"}, {"content", "hello + world"},
                     {"stream_id", "5"}, {"topic", ""}, {"read_by_sender", "true"}};
        // Here the "topic" key is missing altogether; the rest of the form equals that of the row
        // above.
        QTest::newRow("sendMessage without a topic") << Call([](Road& road) {
            await(SendMessageUseCase(road.repository).call(channelMessage(std::nullopt)));
        }) << FakeResponse::success() << "POST"
                                                     << "/api/v1/messages" << Pairs{}
                                                     << Pairs{{"type", "stream"},
                                                              {"to", "[5]"},
                                                              {"content", "hello + world"},
                                                              {"stream_id", "5"},
                                                              {"read_by_sender", "true"}};
        // The two parts of the request separate: the id 7 goes into the path and the new text into
        // the form body.
        QTest::newRow("updateMessage") << Call([](Road& road) {
            const auto answer =
                await(UpdateMessageUseCase(road.repository).call({7, QStringLiteral("new")}));
            QCOMPARE(answer.msg, "done");
        }) << msgAnswer << "PATCH"
                                       << "/api/v1/messages/7" << Pairs{}
                                       << Pairs{{"content", "new"}};
        QTest::newRow("deleteMessage") << Call([](Road& road) {
            const auto answer = await(DeleteMessageUseCase(road.repository).call({7}));
            QCOMPARE(answer.msg, "done");
        }) << msgAnswer << "DELETE"
                                       << "/api/v1/messages/7" << Pairs{} << Pairs{};
        // Although this is a POST, the parameters go into the query and the form stays empty. The
        // id list is written as compact JSON, so {1, 2} becomes "[1,2]" without a space.
        QTest::newRow("updateMessagesFlags")
            << Call([](Road& road) {
                   await(UpdateMessagesFlagsUseCase(road.repository).call(starRequest()));
               })
            << FakeResponse::success() << "POST"
            << "/api/v1/messages/flags"
            << Pairs{{"messages", "[1,2]"}, {"op", "remove"}, {"flag", "starred"}} << Pairs{};
        // The answer's field names differ from the entity's: last_processed_id = 55 arrives as
        // lastProcessed and found_newest as reachedNewest. This answer sets no msg, and the
        // entity's msg comes back empty.
        QTest::newRow("updateMessagesFlagsNarrow")
            << Call([](Road& road) {
                   const auto answer = await(
                       UpdateMessagesFlagsNarrowUseCase(road.repository).call(narrowRequest()));
                   QCOMPARE(answer.lastProcessed, 55);
                   QCOMPARE(answer.reachedNewest, true);
                   QCOMPARE(answer.msg, "");
               })
            << FakeResponse::success({{"processed_count", 3},
                                      {"updated_count", 3},
                                      {"first_processed_id", 41},
                                      {"last_processed_id", 55},
                                      {"found_oldest", false},
                                      {"found_newest", true}})
            << "POST"
            << "/api/v1/messages/flags/narrow" << narrowQuery << Pairs{};
        // Marking a narrow that has nothing unread left: the server processes an empty range.
        QTest::newRow("updateMessagesFlagsNarrow, nothing left")
            << Call([](Road& road) {
                   const auto answer = await(
                       UpdateMessagesFlagsNarrowUseCase(road.repository).call(narrowRequest()));
                   // A JSON null id has to become "no value" and not 0, which would look like a
                   // real id. Without a last processed id there is also no next anchor to continue
                   // from.
                   QCOMPARE(answer.lastProcessed, std::nullopt);
                   QCOMPARE(answer.nextAnchorId(), std::nullopt);
               })
            << FakeResponse::success({{"processed_count", 0},
                                      {"updated_count", 0},
                                      {"first_processed_id", QJsonValue()},
                                      {"last_processed_id", QJsonValue()},
                                      {"found_oldest", true},
                                      {"found_newest", true}})
            << "POST"
            << "/api/v1/messages/flags/narrow" << narrowQuery << Pairs{};
        // The message id goes into the path and the emoji name into the query. Removing the
        // reaction, in the next row, sends the same two values and differs in the method alone.
        QTest::newRow("addEmojiReaction") << Call([](Road& road) {
            const auto answer = await(
                AddEmojiReactionUseCase(road.repository).call({9, QStringLiteral("octopus")}));
            QCOMPARE(answer.msg, "done");
        }) << msgAnswer << "POST"
                                          << "/api/v1/messages/9/reactions"
                                          << Pairs{{"emoji_name", "octopus"}} << Pairs{};
        QTest::newRow("removeEmojiReaction") << Call([](Road& road) {
            const auto answer = await(
                RemoveEmojiReactionUseCase(road.repository).call({9, QStringLiteral("octopus")}));
            QCOMPARE(answer.msg, "done");
        }) << msgAnswer << "DELETE"
                                             << "/api/v1/messages/9/reactions"
                                             << Pairs{{"emoji_name", "octopus"}} << Pairs{};
        // The file comes from its bytes, with no path given; size is their length, 10 for "some
        // notes". The query and form are expected to be empty because the file travels as a part,
        // which uploadFromMemorySendsOneFilePart() examines.
        QTest::newRow("uploadFile from memory")
            << Call([](Road& road) {
                   PickedFile file;
                   file.name = QStringLiteral("notes.txt");
                   file.bytes = QByteArray("some notes");
                   file.size = 10;
                   const auto answer =
                       await(UploadFileUseCase(road.repository).call({file}, nullptr, nullptr));
                   QCOMPARE(answer.url, "/user_uploads/1/ab/notes.txt");
                   QCOMPARE(answer.filename, "notes.txt");
               })
            << FakeResponse::success(
                   {{"url", "/user_uploads/1/ab/notes.txt"}, {"filename", "notes.txt"}})
            << "POST"
            << "/api/v1/user_uploads" << Pairs{} << Pairs{};
    }

    void operations() {
        QFETCH(Call, call);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(Pairs, query);
        QFETCH(Pairs, form);

        Road road;
        // Registered before the call so that the answer is ready when the request arrives. It is
        // bound to the expected method and path, so a use case that asks elsewhere does not
        // receive it.
        road.server.on(method, path, answer);
        call(road);
        // A failed QCOMPARE inside the row's function returns from that function alone. Without
        // this line the test would carry on and compare a request after the result was already
        // found wrong.
        if (QTest::currentTestFailed()) return;
        // Exactly one request: a repeated or additional one fails here, even if the last one looks
        // right.
        QCOMPARE(road.server.requestCount(), 1);
        const RecordedRequest sent = road.server.lastRequest();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        QCOMPARE(sent.query, query);
        QCOMPARE(sent.form(), form);
    }

    // Looks inside the multipart body, which the table does not cover. The test names no content
    // type, yet the part for a.png has to be labelled image/png, and the bytes must arrive
    // unchanged under the field name "file".
    void uploadFromMemorySendsOneFilePart() {
        Road road;
        road.server.on("POST", "/api/v1/user_uploads",
                       FakeResponse::success({{"url", "/user_uploads/x"}, {"filename", "a.png"}}));
        PickedFile file;
        file.name = QStringLiteral("a.png");
        file.bytes = QByteArray("PNGDATA");
        await(UploadFileUseCase(road.repository).call({file}, nullptr, nullptr));
        const RecordedRequest sent = road.server.lastRequest();
        // Checked before the accesses below, which need an element at index 0.
        QCOMPARE(sent.parts.size(), 1);
        QCOMPARE(sent.parts[0].name, "file");
        QCOMPARE(sent.parts[0].fileName, "a.png");
        QCOMPARE(sent.parts[0].contentType, "image/png");
        QCOMPARE(sent.parts[0].content, "PNGDATA");
    }

    // The page carries the organization whose server answered, read from the request that was
    // actually sent, not from the selection at the time the answer arrives.
    void pageOrganizationComesFromTheAnsweringServer_data() {
        // The first column is appended to the server's address for the request, the second to the
        // same address for the stored row. In the "json" row the page is requested below /json
        // while the bare address is stored, and the two must still match.
        QTest::addColumn<QString>("apiSuffix");
        QTest::addColumn<QString>("storedBaseUrl");
        QTest::addColumn<bool>("found");

        QTest::newRow("api v1") << "/api/v1"
                                << "" << true;
        QTest::newRow("json") << "/json"
                              << "" << true;
        QTest::newRow("stored with a trailing slash") << "/api/v1"
                                                      << "/" << true;
        // The row exists but is stored as the server's address plus "/other". The same host and
        // port are not enough for a match, so the page has to come back without an organization.
        QTest::newRow("no stored organization") << "/api/v1"
                                                << "/other" << false;
    }

    void pageOrganizationComesFromTheAnsweringServer() {
        QFETCH(QString, apiSuffix);
        QFETCH(QString, storedBaseUrl);
        QFETCH(bool, found);

        Road road;
        const qint64 answering =
            road.addOrganization(QStringLiteral("A"), road.server.baseUrl() + storedBaseUrl);
        // A second real server, so that a request sent to the wrong address is counted there.
        FakeChatServer other;
        const qint64 selectedLater = road.addOrganization(QStringLiteral("B"), other.baseUrl());
        // Both prefixes are registered in every row, although each row uses only one of them.
        road.server.on("GET", "/api/v1/messages",
                       fixtureAnswer("../messages/fixtures/messages_page.json"));
        road.server.on("GET", "/json/messages",
                       fixtureAnswer("../messages/fixtures/messages_page.json"));
        // options() gives access to the client's live settings, so this applies to the next
        // request without building a new client.
        road.http->options().baseUrl = road.server.baseUrl() + apiSuffix;

        // The base URL has to be taken while call() runs. The statement after it already points
        // the client to the other server, and the check below demands that this server sees no
        // request.
        auto task = GetMessagesUseCase(road.repository).call(pageRequest());
        // The user switches to B while the page is on its way.
        road.http->options().baseUrl = other.baseUrl() + "/api/v1";
        const MessagesResponseEntity page = await(std::move(task));

        QCOMPARE(other.requestCount(), 0);
        // Holds in the "no stored organization" row too: an unknown address must not fall back to
        // the organization that is selected by now.
        QVERIFY(page.organizationId != selectedLater);
        if (found) {
            QCOMPARE(page.organizationId, std::optional<qint64>(answering));
        } else {
            QCOMPARE(page.organizationId, std::nullopt);
        }
    }

    void readersAreTheUsersWithTheReceiptIds_data() {
        QTest::addColumn<QJsonArray>("receiptIds");
        QTest::addColumn<QString>("expectedQuery");

        QTest::newRow("two readers") << QJsonArray{7, 10} << "[7,10]";
    }

    // Two requests depend on each other: the receipts give the ids, and the ids then become the
    // user_ids of the users request. With 7 and 10 that parameter is "[7,10]".
    void readersAreTheUsersWithTheReceiptIds() {
        QFETCH(QJsonArray, receiptIds);
        QFETCH(QString, expectedQuery);

        Road road;
        road.server.on("GET", "/api/v1/messages/3/read_receipts",
                       FakeResponse::success({{"user_ids", receiptIds}}));
        road.server.on("GET", "/api/v1/users", fixtureAnswer("../users/fixtures/users.json"));

        const QList<UserEntity> users = await(GetMessageReadersUseCase(road.repository).call(3));

        QCOMPARE(road.server.requestCount(), 2);
        // The last recorded request is the one for users, which shows that the receipts were
        // fetched first.
        QCOMPARE(road.server.lastRequest().path, "/api/v1/users");
        QCOMPARE(road.server.lastRequest().queryValue("user_ids"), expectedQuery);
        // The members of the answer, in its order.
        QVERIFY(users.size() >= 2);
        QCOMPARE(users[0].userId, 7);
        QCOMPARE(users[0].fullName, "aaron");
        QCOMPARE(users[1].fullName, "King Hamlet");
    }

    // Nobody has read it: no users are asked for (an empty id list would answer every user).
    void noReaderAsksForNoUsers() {
        Road road;
        road.server.on("GET", "/api/v1/messages/3/read_receipts",
                       FakeResponse::success({{"user_ids", QJsonArray{}}}));
        // Registered although it must stay unused: a stray request would get real users back and
        // be caught by both checks below.
        road.server.on("GET", "/api/v1/users", fixtureAnswer("../users/fixtures/users.json"));
        const QList<UserEntity> users = await(GetMessageReadersUseCase(road.repository).call(3));
        QVERIFY(users.isEmpty());
        QCOMPARE(road.server.requestCount(), 1);
    }

    // The error of the first request has to reach the caller as an HttpError with its status and
    // body intact, and the second request must not be made.
    void failedReceiptsStopBeforeTheUsers() {
        Road road;
        road.server.on("GET", "/api/v1/messages/3/read_receipts",
                       FakeResponse::error(400, QStringLiteral("Invalid message(s)")));
        try {
            await(GetMessageReadersUseCase(road.repository).call(3));
            // Reached only if the call wrongly succeeds; the macro records the failure and leaves
            // the test.
            QFAIL("no error");
        } catch (const HttpError& error) {
            QCOMPARE(error.status(), 400);
            QCOMPARE(error.jsonObjectBody()->value("msg").toString(), "Invalid message(s)");
        }
        // One request means the users were not asked for after the failure.
        QCOMPARE(road.server.requestCount(), 1);
    }

    // Works on the request records alone, without a server. Numbers stay numbers here, such as 5
    // for stream_id, whereas the form in the table carries them as text. The key order is
    // irrelevant because QJsonObject compares by key.
    void requestRecordsHaveTheirJsonForms() {
        SendMessageRequestDto send = toDto(channelMessage(QString("")));
        QCOMPARE(send.toJson(), (QJsonObject{{"type", "stream"},
                                             {"to", QJsonArray{5}},
                                             {"content", "hello + world"},
                                             {"topic", ""},
                                             {"stream_id", 5}}));
        // The JSON form contains message_id, although over HTTP that id is placed in the path and
        // only the emoji name in the query.
        QCOMPARE(toDto(EmojiReactionRequestEntity({9, QStringLiteral("octopus")})).toJson(),
                 (QJsonObject{{"message_id", 9}, {"emoji_name", "octopus"}}));
        QCOMPARE(
            toDto(starRequest()).toJson(),
            (QJsonObject{{"messages", QJsonArray{1, 2}}, {"op", "remove"}, {"flag", "starred"}}));
    }
};

// The class is declared in a source file, so the moc output has to be included below it; without
// it the Q_OBJECT code would be undefined at link time.
CORVALUND_TEST(MessagesRepositoryTest)
#include "messages_repository_test.moc"
