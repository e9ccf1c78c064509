/*
 * Exercises the service that hands out each organization's emoji table, using fake HTTP servers
 * that record their requests. A test gives the service an address with setDataUrl, or lets a live
 * connection pass on the one from its registration answer, then awaits table(id). Results are
 * judged from two sides: the table or error that comes back, and the requests the fake servers
 * saw. The address has to be set before the table is asked for, because without one the call
 * fails.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <atomic>
#include <memory>

#include "core/http/http_error.h"
#include "core/utils/json_reader.h"
#include "data/real_time_events/dto/event_queue_dtos.h"
#include "real_time_world.h"
#include "server_emoji_data.h"
#include "services/emoji/server_emoji_names.h"
#include "test_registry.h"

using test_support::await;

namespace {
// Both tables used for organization A name this emoji; B's table lacks it, so it also tells the
// two organizations apart.
const QString kThumbsUp = QString::fromUcs4(U"\U0001F44D");
const QString kGrinning = QString::fromUcs4(U"\U0001F600");

// One organization on a fake server of its own.
struct Remote {
    FakeChatServer server;
    // Built from server, so it has to stay declared after it.
    FakeEventQueues queues{server};
    // Stays 0 until Setup's constructor stores the id that addOrganization returns.
    qint64 id = 0;
    // Plain concatenation with no separator added, so a path brings its own leading slash.
    QString address(const QString& path = server_emoji_data::kPath) const {
        return server.baseUrl() + path;
    }
};

// Counts GET requests whose path matches exactly. A count that stays at 1 after several calls to
// table() is how the tests see that a kept table was reused.
int requestsTo(const FakeChatServer& server, const QString& path) {
    int count = 0;
    for (const RecordedRequest& request : server.requests()) {
        if (request.method == QLatin1String("GET") && request.path == path) ++count;
    }
    return count;
}

// The loop runs on after a match, so the last one in the list wins. With no match a default
// RecordedRequest comes back, so a caller that expects a header to be missing first has to check
// that a request was found.
RecordedRequest lastRequestTo(const FakeChatServer& server, const QString& path) {
    RecordedRequest found;
    for (const RecordedRequest& request : server.requests()) {
        if (request.path == path) found = request;
    }
    return found;
}

// Wraps the entries in the shape the service reads: {"1f600": [...]} becomes {"code_to_names":
// {"1f600": [...]}}.
FakeResponse tableOf(const QJsonObject& codeToNames) {
    return FakeResponse::json(QJsonObject{{"code_to_names", codeToNames}});
}

// Two organizations, each on its own server, and a third server that belongs to neither.
struct Setup {
    // Servers first: they outlive the clients.
    Remote a;
    Remote b;
    FakeChatServer elsewhere;
    RealTimeWorld world;
    // Obtained from world, so it must be declared after it.
    std::shared_ptr<ServerEmojiNames> names = world.emojiNames();

    // Sets no table address: each test names its own, and one that names none starts without any.
    Setup() {
        a.id = world.addOrganization(a.server.baseUrl(), "A");
        b.id = world.addOrganization(b.server.baseUrl(), "B");
    }
};

// A complete successful answer that leaves out the emoji address. Since insert replaces the value
// of an existing key, extra can override the basic fields as well as add to them.
QJsonObject registerAnswer(const QJsonObject& extra) {
    QJsonObject answer{
        {"result", "success"}, {"msg", ""}, {"queue_id", "q-1"}, {"last_event_id", -1}};
    for (auto it = extra.begin(); it != extra.end(); ++it) answer.insert(it.key(), it.value());
    return answer;
}
}  // namespace

// Tests that need servers build their own Setup, so request counts start from zero in each of
// them.
class ServerEmojiNamesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void registerAnswerField_data() {
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<QString>("url");  // "": none
        QTest::addColumn<bool>("fails");
        QTest::newRow("absolute")
            << QJsonObject{{"server_emoji_data_url",
                            "https://chat.example.com/static/generated/emoji/emoji_api.json"}}
            << "https://chat.example.com/static/generated/emoji/emoji_api.json" << false;
        QTest::newRow("relative") << QJsonObject{{"server_emoji_data_url", "/static/e.json"}}
                                  << "/static/e.json" << false;
        // An absent field and a null one both mean that no address was named, and registration
        // must still succeed. Only a value of the wrong type, as in the last row, is an error.
        QTest::newRow("absent (older server)") << QJsonObject{} << "" << false;
        QTest::newRow("null") << QJsonObject{{"server_emoji_data_url", QJsonValue::Null}} << ""
                              << false;
        QTest::newRow("not text") << QJsonObject{{"server_emoji_data_url", 7}} << "" << true;
    }

    void registerAnswerField() {
        QFETCH(QJsonObject, fields);
        QFETCH(QString, url);
        QFETCH(bool, fails);
        const QByteArray bytes = QJsonDocument(registerAnswer(fields)).toJson();
        if (fails) {
            // A written-out try block gives access to the error's key, which has to name the
            // offending field; QVERIFY_THROWS_EXCEPTION would check the type alone.
            try {
                readJson<RegisterQueueResponseDto>(bytes);
                QFAIL("read an address that is not text");
            } catch (const JsonFormatError& error) {
                QCOMPARE(error.key(), QStringLiteral("server_emoji_data_url"));
            }
            return;
        }
        const RegisterQueueEntity entity = readJson<RegisterQueueResponseDto>(bytes).toEntity();
        QCOMPARE(entity.serverEmojiDataUrl.value_or(QString()), url);
        // The line above turns a missing address into "", so this one tells a missing address from
        // an empty string that was wrongly kept.
        QCOMPARE(entity.serverEmojiDataUrl.has_value(), !url.isEmpty());
    }

    // The live connection tells the service the address its registration answer named; a
    // relative one is read against the organization's server, which gets its own credential.
    void registrationNamesTheTable() {
        Setup s;
        s.world.signIn(s.a.server.baseUrl(), s.a.queues, "me@example.com", "K3y");
        FakeEventQueues::RealmState realm;
        realm.serverEmojiDataUrl = server_emoji_data::kPath;
        // Has to come before start(), which is when the connection registers and receives this
        // state in the answer.
        s.a.queues.setRealmState(realm);
        server_emoji_data::serve(s.a.server);

        const auto connection = s.world.connection(s.a.id, s.a.server.baseUrl(), s.names);
        await(connection->start());
        QVERIFY(connection->isActive());
        // The address is kept as the server wrote it, still relative; it is resolved against the
        // organization's server for the fetch.
        QCOMPARE(s.names->dataUrl(s.a.id), QUrl(server_emoji_data::kPath));

        const auto table = await(s.names->table(s.a.id));
        QCOMPARE(table->nameOf(kThumbsUp), QString("+1"));
        // Equal sizes show that no entry of the served document was dropped or merged on the way.
        QCOMPARE(table->size(),
                 server_emoji_data::document().value("code_to_names").toObject().size());
        const RecordedRequest fetch = lastRequestTo(s.a.server, server_emoji_data::kPath);
        QCOMPARE(fetch.header("authorization"),
                 "Basic " + QByteArray("me@example.com:K3y").toBase64());
        await(connection->stop());
    }

    // One request however many ask at once or later; each organization its own table; a new
    // address fetches again, the same address does not.
    void oneFetchPerOrganizationAndAddress() {
        Setup s;
        server_emoji_data::serve(s.a.server);
        s.b.server.on("GET", server_emoji_data::kPath,
                      tableOf({{"1f600", QJsonArray{"grinning", "happy"}}}));
        s.names->setDataUrl(s.a.id, QUrl(s.a.address()));
        s.names->setDataUrl(s.b.id, QUrl(s.b.address()));

        // Both calls are made before either is awaited, so the second finds the first one's fetch
        // still under way and has to join it.
        auto first = s.names->table(s.a.id);
        auto second = s.names->table(s.a.id);
        const auto tableA = await(std::move(first));
        // Compares pointers: the callers share one table object, not two equal copies.
        QCOMPARE(await(std::move(second)), tableA);
        QCOMPARE(await(s.names->table(s.a.id)), tableA);
        QCOMPARE(requestsTo(s.a.server, server_emoji_data::kPath), 1);

        const auto tableB = await(s.names->table(s.b.id));
        QVERIFY(tableB != tableA);
        QCOMPARE(tableB->nameOf(kGrinning), QString("grinning"));
        QVERIFY(!tableB->knows(kThumbsUp));
        QCOMPARE(tableA->nameOf(kThumbsUp), QString("+1"));

        const QString newer = QStringLiteral("/static/generated/emoji/emoji_api.v2.json");
        // This server now names the thumbs up "thumbs_up" at the new path and "+1" at the old one,
        // so the name shows which address the table came from.
        s.a.server.on("GET", newer, tableOf({{"1f44d", QJsonArray{"thumbs_up"}}}));
        s.names->setDataUrl(s.a.id, QUrl(s.a.address(newer)));
        QCOMPARE(await(s.names->table(s.a.id))->nameOf(kThumbsUp), QString("thumbs_up"));
        // Setting the address already in use must not discard the table; the count of 1 below
        // would otherwise be 2.
        s.names->setDataUrl(s.a.id, QUrl(s.a.address(newer)));
        await(s.names->table(s.a.id));
        QCOMPARE(requestsTo(s.a.server, newer), 1);
        QCOMPARE(requestsTo(s.a.server, server_emoji_data::kPath), 1);
        QCOMPARE(requestsTo(s.b.server, server_emoji_data::kPath), 1);
    }

    // Everyone waiting on a failed fetch hears of the failure; nothing is kept, so the next
    // caller fetches again.
    void failedFetchIsTriedAgain() {
        Setup s;
        const auto answers = std::make_shared<std::atomic<int>>(0);
        s.a.server.on("GET", server_emoji_data::kPath, [answers](const RecordedRequest&) {
            // fetch_add returns the value before the increment, so the first request sees 0 and
            // gets the 503, while later ones get the table.
            if (answers->fetch_add(1) == 0)
                return FakeResponse::error(503, "Service unavailable", "SERVICE_UNAVAILABLE");
            return FakeResponse::json(server_emoji_data::document());
        });
        s.names->setDataUrl(s.a.id, QUrl(s.a.address()));

        auto first = s.names->table(s.a.id);
        auto second = s.names->table(s.a.id);
        QVERIFY_THROWS_EXCEPTION(HttpError, await(std::move(first)));
        QVERIFY_THROWS_EXCEPTION(HttpError, await(std::move(second)));
        // Two callers failed on one request: they shared the fetch and its error.
        QCOMPARE(requestsTo(s.a.server, server_emoji_data::kPath), 1);

        QCOMPARE(await(s.names->table(s.a.id))->nameOf(kThumbsUp), QString("+1"));
        QCOMPARE(requestsTo(s.a.server, server_emoji_data::kPath), 2);
    }

    // Each body breaks at a different depth: the JSON itself, the missing key, the table's type,
    // the type of an entry's names, and the type of a single name.
    void answerThatIsNoTableFails_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << QByteArray("<html>Not found</html>");
        QTest::newRow("no table") << QByteArray(R"({"result": "success"})");
        QTest::newRow("table is a list") << QByteArray(R"({"code_to_names": [["1f44d", "+1"]]})");
        QTest::newRow("names not a list") << QByteArray(R"({"code_to_names": {"1f44d": "+1"}})");
        QTest::newRow("name not text") << QByteArray(R"({"code_to_names": {"1f44d": [1]}})");
    }

    void answerThatIsNoTableFails() {
        QFETCH(QByteArray, body);
        Setup s;
        FakeResponse broken;
        broken.body = body;
        s.a.server.on("GET", server_emoji_data::kPath, broken);
        s.names->setDataUrl(s.a.id, QUrl(s.a.address()));
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, await(s.names->table(s.a.id)));

        // Replaces the broken answer at the same path. The address is not set again, so this
        // success shows that a failed parse is not remembered either.
        server_emoji_data::serve(s.a.server);
        QCOMPARE(await(s.names->table(s.a.id))->nameOf(kThumbsUp), QString("+1"));
    }

    // The organization's credential goes to its own origin only: a table on another server is
    // fetched without it.
    void credentialStaysWithItsOrigin() {
        Setup s;
        // Gives the organization a credential to send; without it the missing header below would
        // prove nothing.
        s.world.signIn(s.a.server.baseUrl(), s.a.queues, "me@example.com", "K3y");
        server_emoji_data::serve(s.elsewhere);
        s.names->setDataUrl(s.a.id, QUrl(s.elsewhere.baseUrl() + server_emoji_data::kPath));
        QCOMPARE(await(s.names->table(s.a.id))->nameOf(kThumbsUp), QString("+1"));
        const RecordedRequest foreign = lastRequestTo(s.elsewhere, server_emoji_data::kPath);
        // Makes sure a request was really found before its missing headers are checked.
        QCOMPARE(foreign.method, QStringLiteral("GET"));
        QVERIFY(!foreign.hasHeader("authorization"));
        QVERIFY(!foreign.header("cookie").contains("sessionid"));

        server_emoji_data::serve(s.a.server);
        s.names->setDataUrl(s.a.id, QUrl(s.a.address()));
        await(s.names->table(s.a.id));
        QCOMPARE(lastRequestTo(s.a.server, server_emoji_data::kPath).header("authorization"),
                 "Basic " + QByteArray("me@example.com:K3y").toBase64());
    }

    void addressNotFetched_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("none named") << "";
        QTest::newRow("plain http off loopback") << "http://emoji.example.com/emoji_api.json";
        // The host is loopback here, so the scheme alone is the reason for refusal.
        QTest::newRow("other scheme") << "ftp://127.0.0.1/emoji_api.json";
        QTest::newRow("local file") << "file:///etc/passwd";
    }

    void addressNotFetched() {
        QFETCH(QString, url);
        Setup s;
        s.names->setDataUrl(s.a.id, QUrl(url));
        QVERIFY_THROWS_EXCEPTION(EmojiDataError, await(s.names->table(s.a.id)));
        // Resolving an empty address against a base yields the base itself, so an empty one let
        // through would show up here as a request to the organization's server.
        QCOMPARE(s.a.server.requestCount(), 0);
    }
};

CORVALUND_TEST(ServerEmojiNamesTest)
#include "server_emoji_names_test.moc"
