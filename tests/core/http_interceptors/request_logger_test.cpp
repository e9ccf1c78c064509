/*
 * Checks the records RequestLogger leaves in an AppLogger: how much memory they hold and whether
 * credentials are masked in them. Each test adds the logger as its single interceptor to a plain
 * HttpClient, so address and headers are set by hand. It sends one request to a fake server and
 * reads the history, which must then hold two records, the last one for the answer or the failure.
 */
#include <QJsonObject>
#include <QTest>

#include <memory>

#include "await_task.h"
#include "core/http/http_client.h"
#include "core/http/http_error.h"
#include "core/http_interceptors/request_logger.h"
#include "core/utils/app_logger.h"
#include "core/utils/secret_mask.h"
#include "fake_chat_server.h"
#include "test_registry.h"

using test_support::await;

namespace {
// Spare room a compact string may keep: the allocator's rounding, not a lost buffer.
constexpr qsizetype kSlack = 16;

// Builds well over a megabyte of valid JSON, so a record that kept the whole buffer would stand
// out clearly against the few thousand characters of its text.
QByteArray longPage() {
    QByteArray page = R"({"result":"success","msg":"","messages":[)";
    for (int i = 0; i < 20000; ++i) {
        // The comma goes before each element but the first, which keeps the array valid JSON for
        // the row that declares it as such.
        if (i) page += ',';
        page += R"({"id":)" + QByteArray::number(i) +
                R"(,"content":"<p>A message long enough to matter</p>","flags":["read"]})";
    }
    return page + "]}";
}
}  // namespace

class RequestLoggerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The history keeps a thousand records: each holds the memory its text needs and no more,
    // however large the answer it was cut from or however its text was put together.
    void recordsHoldOnlyTheirText_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("long JSON page") << 200 << longPage() << QByteArray("application/json");
        // 1 << 20 is 1048576 bytes here and 1 << 16 is 65536 in the next row; both are far above
        // the 8100 characters a logged body may have.
        QTest::newRow("long text page")
            << 200 << QByteArray(1 << 20, 'x') << QByteArray("text/html; charset=utf-8");
        QTest::newRow("failure with headers")
            << 500 << QByteArray(1 << 16, 'y') << QByteArray("text/plain");
    }

    void recordsHoldOnlyTheirText() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        FakeChatServer server;
        FakeResponse answer;
        answer.status = status;
        answer.body = body;
        answer.contentType = contentType;
        // Twenty headers give the logger many small pieces to join, which is where a string tends
        // to grow with spare room.
        for (int i = 0; i < 20; ++i)
            answer.headers.append({"X-Trace-" + QByteArray::number(i), QByteArray(40, 'h')});
        server.on("GET", "/api/v1/page", answer);
        auto logger = std::make_shared<AppLogger>();
        HttpClient client;
        client.addInterceptor(std::make_shared<RequestLogger>(logger));
        HttpRequest request;
        request.baseUrl = server.baseUrl() + "/api/v1";
        request.path = QStringLiteral("/page");
        // A 200 has to return and a 500 has to throw; the comparison in each branch catches an
        // answer that took the wrong way.
        try {
            await(client.send(request));
            QCOMPARE(status, 200);
        } catch (const HttpError&) {
            QCOMPARE(status, 500);
        }

        const QList<AppLogger::Record> history = logger->history();
        QCOMPARE(history.size(), 2);
        // Refers into `history`, which must therefore outlive it. The last record belongs to the
        // answer, the first to the request.
        const AppLogger::Record& record = history.last();
        QCOMPARE(record.kind, status == 200 ? AppLogger::Kind::response : AppLogger::Kind::error);
        const QList<std::pair<const char*, const QString*>> fields = {{"title", &record.title},
                                                                      {"text", &record.text},
                                                                      {"message", &record.message},
                                                                      {"body", &record.body}};
        for (const auto& [name, text] : fields) {
            // capacity() is the room allocated, size() the part in use. A text of 8000 characters
            // may have room for 8016, while one cut from a megabyte without being shrunk would
            // still have room for about a million.
            QVERIFY2(text->capacity() <= text->size() + kSlack,
                     qPrintable(QStringLiteral("%1: %2 characters in room for %3")
                                    .arg(QLatin1String(name))
                                    .arg(text->size())
                                    .arg(text->capacity())));
        }
        QVERIFY(record.body.size() < 8100);
        QVERIFY(record.text.size() < 8200);
    }

    // Whatever credential a request carried (its Basic pair and key, a session cookie, a
    // password in its form, a token in its query) is masked where the answer echoes it, under
    // any name, in the body, in headers and in the address; the rest shows.
    void credentialsTheRequestCarriedAreMaskedWhereverTheyShow_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("answer with a body") << 200;
        QTest::newRow("failure with headers") << 400;
    }

    void credentialsTheRequestCarriedAreMaskedWhereverTheyShow() {
        QFETCH(int, status);
        const QString email = "me@example.com";
        const QString key = "Kx9LongApiKey";
        const QString session = "Sx9Session";
        // The space makes the encoded form differ from the plain one: "Px9 pass" becomes
        // "Px9%20pass", so both have to be masked.
        const QString password = "Px9 pass";
        const QString token = "Tx9QueryToken";
        const QString basic = QString::fromLatin1((email + ":" + key).toUtf8().toBase64());
        FakeChatServer server;
        // Captures the strings above and `status` by reference. They are declared before `server`,
        // so they are destroyed after it.
        server.on("POST", "/api/v1/echo", [&](const RecordedRequest&) {
            FakeResponse answer = FakeResponse::json(
                QJsonObject{{"result", status == 200 ? "success" : "error"},
                            {"msg", "seen " + key},
                            {"user", email},
                            {"pair", email + ":" + key},
                            {"cookie_seen", "sid " + session},
                            {"form", "u=a&p=" + QString(QUrl::toPercentEncoding(password))},
                            {"raw", "Authorization: Basic " + basic},
                            {"next", "/x?t=" + token}},
                status);
            // Header and parameter names such as X-Seen and "innocent" give no hint of a secret,
            // so masking by name would miss them; the values have to be recognized.
            answer.headers = {{"X-Seen", key.toUtf8()},
                              {"X-Basic", basic.toUtf8()},
                              {"Location", ("/next?innocent=" + token).toUtf8()}};
            return answer;
        });
        auto logger = std::make_shared<AppLogger>();
        HttpClient client;
        client.addInterceptor(std::make_shared<RequestLogger>(logger));
        HttpRequest request;
        request.method = "POST";
        request.baseUrl = server.baseUrl() + "/api/v1";
        request.path = QStringLiteral("/echo");
        // The request carries its secrets in four places: the query, the form, the Basic header
        // and a cookie. The answer repeats them elsewhere.
        request.query = {{"api_token", token}};
        request.body = FormBody{{{"username", email}, {"password", password}}};
        request.setHeader("Authorization", ("Basic " + basic).toUtf8());
        request.setHeader("Cookie", ("django_language=ru; __Host-sessionid=" + session).toUtf8());
        // The 400 row throws and the 200 row does not. Either is fine, because the log is what is
        // checked.
        try {
            await(client.send(request));
        } catch (const HttpError&) {
        }

        const QList<AppLogger::Record> history = logger->history();
        QCOMPARE(history.size(), 2);
        QString logged;
        for (const AppLogger::Record& record : history)
            logged += record.title + record.text + record.message + record.body;
        for (const QString& secret : {key, basic, session, password, token}) {
            // The message prints the log, so a failure shows where the secret was left.
            QVERIFY2(!logged.contains(secret), qPrintable(secret + " in " + logged));
            // Looks for the percent-encoded form too. For the key it equals the plain one, but for
            // the password and the base64 pair it can differ.
            QVERIFY2(!logged.contains(QUrl::toPercentEncoding(secret)),
                     qPrintable(secret + " in " + logged));
        }
        // The mask must show up, so a log that merely left the answer out would not pass.
        QVERIFY2(logged.contains(kSecretMask), qPrintable(logged));
        // Guards against masking too much: the email is no secret and stays readable in the
        // answer, and the failure still shows the header name.
        QVERIFY2(logged.contains(status == 200 ? email : QStringLiteral("X-Seen")),
                 qPrintable(logged));
    }
};

CORVALUND_TEST(RequestLoggerTest)
#include "request_logger_test.moc"
