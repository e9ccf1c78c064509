#include <QTest>

#include <memory>

#include "await_task.h"
#include "core/http/http_client.h"
#include "core/http/http_error.h"
#include "core/http_interceptors/request_logger.h"
#include "core/utils/app_logger.h"
#include "fake_chat_server.h"
#include "test_registry.h"

using test_support::await;

namespace {
// Spare room a compact string may keep: the allocator's rounding, not a lost buffer.
constexpr qsizetype kSlack = 16;

QByteArray longPage() {
    QByteArray page = R"({"result":"success","msg":"","messages":[)";
    for (int i = 0; i < 20000; ++i) {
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
        for (int i = 0; i < 20; ++i)
            answer.headers.append({"X-Trace-" + QByteArray::number(i), QByteArray(40, 'h')});
        server.on("GET", "/api/v1/page", answer);
        auto logger = std::make_shared<AppLogger>();
        HttpClient client;
        client.addInterceptor(std::make_shared<RequestLogger>(logger));
        HttpRequest request;
        request.baseUrl = server.baseUrl() + "/api/v1";
        request.path = QStringLiteral("/page");
        try {
            await(client.send(request));
            QCOMPARE(status, 200);
        } catch (const HttpError&) {
            QCOMPARE(status, 500);
        }

        const QList<AppLogger::Record> history = logger->history();
        QCOMPARE(history.size(), 2);
        const AppLogger::Record& record = history.last();
        QCOMPARE(record.kind, status == 200 ? AppLogger::Kind::response : AppLogger::Kind::error);
        const QList<std::pair<const char*, const QString*>> fields = {{"title", &record.title},
                                                                      {"text", &record.text},
                                                                      {"message", &record.message},
                                                                      {"body", &record.body}};
        for (const auto& [name, text] : fields) {
            QVERIFY2(text->capacity() <= text->size() + kSlack,
                     qPrintable(QStringLiteral("%1: %2 characters in room for %3")
                                    .arg(QLatin1String(name))
                                    .arg(text->size())
                                    .arg(text->capacity())));
        }
        QVERIFY(record.body.size() < 8100);
        QVERIFY(record.text.size() < 8200);
    }
};

CORVALUND_TEST(RequestLoggerTest)
#include "request_logger_test.moc"
