/*
 * Drives the draft use cases through the real repository, data source and HTTP client against a
 * fake server, and checks both the request sent and the result or error that comes back. A table
 * row holds an Operation, a function still waiting for its repository, because rows are built
 * before a server exists. Each test run creates a Road, registers the answers, runs the operation
 * to its end through await and then inspects the last recorded request. Outcome gives the
 * differing results of the use cases one comparable type.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <functional>
#include <memory>
#include <variant>

#include "await_task.h"
#include "core/http/http_client.h"
#include "core/utils/json_reader.h"
#include "data/drafts/data_sources/drafts_remote_data_source_impl.h"
#include "data/drafts/repositories/drafts_repository_impl.h"
#include "domain/drafts/use_cases/drafts_use_cases.h"
#include "fake_chat_server.h"
#include "test_registry.h"

using test_support::await;

namespace {
// What a use case hands back: nothing, the list, or the creation answer.
using Outcome = std::variant<std::monostate, GetDraftsResponseEntity, CreateDraftsResponseEntity>;
using Repository = std::shared_ptr<DraftsRepository>;
using Operation = std::function<QCoro::Task<Outcome>(Repository)>;

// The repository is taken by value because a coroutine keeps its parameters in its frame; a
// reference could dangle once the task is suspended. The temporary use case lives until the
// awaited call has finished.
QCoro::Task<Outcome> getDrafts(Repository repository) {
    co_return co_await GetDraftsUseCase(std::move(repository)).call();
}

QCoro::Task<Outcome> createDrafts(Repository repository, CreateDraftsRequestEntity request) {
    co_return co_await CreateDraftsUseCase(std::move(repository)).call(std::move(request));
}

// Editing yields no value, so success is reported as the empty alternative, std::monostate.
// Failure shows itself as an exception passing through the co_await.
QCoro::Task<Outcome> editDraft(Repository repository, EditDraftRequestEntity request) {
    co_await EditDraftUseCase(std::move(repository)).call(std::move(request));
    co_return Outcome{};
}

QCoro::Task<Outcome> deleteDraft(Repository repository, qint64 id) {
    co_await DeleteDraftUseCase(std::move(repository)).call(id);
    co_return Outcome{};
}

Operation getOp() {
    return &getDrafts;
}
// The lambda is not a coroutine itself: it copies the captured drafts into a request and passes
// that by value to createDrafts, whose frame then owns it. The task therefore does not depend on
// the lambda staying alive.
Operation createOp(QList<DraftEntity> drafts) {
    return [drafts](Repository r) { return createDrafts(std::move(r), {drafts}); };
}
// The id is passed beside the draft, which may carry an id of its own; the request path is built
// from this one.
Operation editOp(qint64 id, DraftEntity draft) {
    return [id, draft](Repository r) { return editDraft(std::move(r), {id, draft}); };
}
Operation deleteOp(qint64 id) {
    return [id](Repository r) { return deleteDraft(std::move(r), id); };
}

// Shared by the server's answer and the expected entity, so both sides of the comparison hold the
// same text.
const QString kSyncText = QStringLiteral("What if we made it possible to sync drafts in Zulip?");

// The list answer of the server's API description.
QJsonObject exampleList() {
    const auto draft = [](int id, const char* type, QJsonArray to, const char* topic,
                          const QString& content) {
        // The timestamp is part of the answer but not of the entity, so no expectation below
        // mentions it.
        return QJsonObject{{"id", id},       {"type", type},       {"to", to},
                           {"topic", topic}, {"content", content}, {"timestamp", 1595479019}};
    };
    return {{"result", "success"},
            {"msg", ""},
            {"count", 3},
            {"drafts", QJsonArray{draft(1, "stream", {3}, "sync drafts",
                                        "Let's add backend support for syncing drafts."),
                                  draft(2, "private", {4}, "", kSyncText),
                                  draft(3, "private", {4, 10}, "", kSyncText)}}};
}

// Use case -> repository -> data source -> API client -> HTTP over loopback.
struct Road {
    // Declared before repository, so the server is running when the constructor asks for its
    // address and is destroyed after the repository has let go of the client.
    FakeChatServer server;
    Repository repository;

    Road() {
        HttpClientOptions options;
        // The API prefix belongs to the base address. The expected paths below include it because
        // the server records the full request path.
        options.baseUrl = server.baseUrl() + "/api/v1";
        // Each layer shares ownership of the one beneath it, so holding the repository keeps the
        // data source and the client alive.
        repository =
            std::make_shared<DraftsRepositoryImpl>(std::make_shared<DraftsRemoteDataSourceImpl>(
                std::make_shared<HttpClient>(std::move(options))));
    }
};
}  // namespace

Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Outcome)

class DraftsRoadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An empty field column means that the request must have no body; otherwise json is the exact
    // text expected in that one form field.
    void operationsReachTheServer_data() {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("json");
        QTest::addColumn<Outcome>("expected");

        // The leading {""} is the answer's msg. The three drafts cover a channel, one user and a
        // group, and carry the server's ids 1, 2 and 3.
        const GetDraftsResponseEntity list{{""},
                                           {{1,
                                             DraftType::stream,
                                             {3},
                                             "sync drafts",
                                             "Let's add backend support for syncing drafts."},
                                            {2, DraftType::private_, {4}, "", kSyncText},
                                            {3, DraftType::private_, {4, 10}, "", kSyncText}}};
        QTest::newRow("get: every draft in the server's order") << getOp() << "GET"
                                                                << "/api/v1/drafts"
                                                                << ""
                                                                << "" << Outcome(list);

        // The expected JSON is compared as text, so the key order type, to, topic, content matters
        // as much as the values.
        QTest::newRow("create: channel topic draft, no id")
            << createOp({{std::nullopt,
                          DraftType::stream,
                          {1},
                          "questions",
                          "What are the contribution guidelines for this project?"}})
            << "POST"
            << "/api/v1/drafts"
            << "drafts"
            << "[{\"type\":\"stream\",\"to\":[1],\"topic\":\"questions\","
               "\"content\":\"What are the contribution guidelines for this project?\"}]"
            << Outcome(CreateDraftsResponseEntity{{""}, {1, 2}});

        // Quotes, "&", "+" and a line break must survive both JSON and form encoding; an id
        // the record happens to carry is still not sent.
        QTest::newRow("create: direct and group drafts")
            << createOp({{std::nullopt, DraftType::private_, {4}, "", "Say \"hi\" & 1+1=2\nж"},
                         {9, DraftType::private_, {4, 10}, "", "later"}})
            << "POST"
            << "/api/v1/drafts"
            << "drafts"
            << "[{\"type\":\"private\",\"to\":[4],\"topic\":\"\","
               "\"content\":\"Say \\\"hi\\\" & 1+1=2\\nж\"},"
               "{\"type\":\"private\",\"to\":[4,10],\"topic\":\"\",\"content\":\"later\"}]"
            << Outcome(CreateDraftsResponseEntity{{""}, {1, 2}});

        // The draft is sent as a single object in the field draft, unlike creation, which sends an
        // array in drafts.
        QTest::newRow("edit: id in the path, not in the draft")
            << editOp(42, {42, DraftType::stream, {1}, "questions", "how tough is it?"}) << "PATCH"
            << "/api/v1/drafts/42"
            << "draft"
            << "{\"type\":\"stream\",\"to\":[1],\"topic\":\"questions\","
               "\"content\":\"how tough is it?\"}"
            << Outcome();

        QTest::newRow("delete") << deleteOp(1) << "DELETE"
                                << "/api/v1/drafts/1"
                                << ""
                                << "" << Outcome();
    }

    void operationsReachTheServer() {
        QFETCH(Operation, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, field);
        QFETCH(QString, json);
        QFETCH(Outcome, expected);

        // A new Road per row starts with an empty request record, which the count check below
        // relies on.
        Road road;
        // The four routes are registered for each row, so an operation that calls the wrong one of
        // them still gets an answer and is caught by the method and path checks.
        road.server.on("GET", "/api/v1/drafts", FakeResponse::json(exampleList()));
        // The ids are the same however many drafts are sent. The row that creates one draft also
        // expects {1, 2}, which shows that the answer is passed on as received.
        road.server.on("POST", "/api/v1/drafts",
                       FakeResponse::success({{"ids", QJsonArray{1, 2}}}));
        road.server.on("PATCH", "/api/v1/drafts/42", FakeResponse::success());
        road.server.on("DELETE", "/api/v1/drafts/1", FakeResponse::success());

        // By the time await returns the exchange is over, so the recorded request can be examined
        // without waiting.
        const Outcome outcome = await(operation(road.repository));
        // Variants are equal when they hold the same alternative with equal values, so an empty
        // outcome does not pass for an empty list.
        QVERIFY(outcome == expected);

        // One operation costs one request: no retry and no extra fetch after a change.
        QCOMPARE(road.server.requestCount(), 1);
        const RecordedRequest request = road.server.lastRequest();
        QCOMPARE(request.method, method);
        QCOMPARE(request.path, path);
        if (field.isEmpty()) {
            QVERIFY(request.body.isEmpty());
        } else {
            // The whole form is compared, so an additional field fails the test just as a wrong
            // value does.
            const QList<QPair<QString, QString>> form{{field, json}};
            QCOMPARE(request.form(), form);
        }
    }

    void serverErrorsReachTheCaller_data() {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        QTest::newRow("edit of an unknown draft")
            << editOp(7, {7, DraftType::private_, {4}, "", "x"}) << "PATCH"
            << "/api/v1/drafts/7" << 404 << "Draft does not exist";
        QTest::newRow("delete of an unknown draft")
            << deleteOp(7) << "DELETE"
            << "/api/v1/drafts/7" << 404 << "Draft does not exist";
        // The number of channels is not checked on the client side: the draft with {1, 2} is sent,
        // and the refusal comes from the server as a 400.
        QTest::newRow("channel draft to two channels")
            << createOp({{std::nullopt, DraftType::stream, {1, 2}, "t", "x"}}) << "POST"
            << "/api/v1/drafts" << 400 << "Must specify exactly 1 channel ID for channel messages";
    }

    void serverErrorsReachTheCaller() {
        QFETCH(Operation, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, message);

        Road road;
        road.server.on(method, path, FakeResponse::error(status, message));
        try {
            await(operation(road.repository));
            // Reached when the operation ends normally. QFAIL records the failure and returns; an
            // exception of another type is not caught here and fails the test too.
            QFAIL("no error raised");
        } catch (const HttpError& error) {
            QCOMPARE(error.status(), status);
            // Has to come before the next line, which dereferences the optional body; a failed
            // QVERIFY leaves the function.
            QVERIFY(error.jsonObjectBody());
            QCOMPARE(error.jsonObjectBody()->value("msg").toString(), message);
        }
    }

    // One draft of an unknown type spoils the whole list: no partial list reaches the caller.
    void malformedDraftFailsTheList() {
        Road road;
        QJsonObject answer = exampleList();
        // Values read from Qt's JSON classes are copies, so the change is written back level by
        // level: the draft into the array, then the array into the answer.
        QJsonArray drafts = answer.value("drafts").toArray();
        QJsonObject direct = drafts[2].toObject();
        direct.insert("type", "direct");
        drafts[2] = direct;
        answer.insert("drafts", drafts);
        road.server.on("GET", "/api/v1/drafts", FakeResponse::json(answer));
        try {
            await(getDrafts(road.repository));
            QFAIL("no error raised");
        } catch (const JsonFormatError& error) {
            // The parse error passes through the layers with its key intact; index 2 is the third
            // draft, after two valid ones.
            QCOMPARE(error.key(), QStringLiteral("drafts[2].type"));
        }
    }
};

CORVALUND_TEST(DraftsRoadTest)
#include "drafts_road_test.moc"
