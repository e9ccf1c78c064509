/*
 * Runs an HTTP client against chat servers faked in the same process and checks what each side
 * saw. A test scripts the server's answers, sends a request, waits for the returned task and then
 * compares the recorded request, the response or the thrown HttpError. The failureOf helpers turn
 * an expected failure into a value, and two small doubles stand in for a full disk and a slow
 * interceptor. The last tests need no server: they check path building and the rules for where
 * credentials may go. Tests share no state, and client tests declare their main server before the
 * client, so the client is destroyed first.
 */
#include <QBuffer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTimer>

#include "await_task.h"
#include "core/http/cancel_token.h"
#include "core/http/http_client.h"
#include "core/http/origin.h"
#include "core/http_interceptors/enum_interceptor.h"
#include "core/http_interceptors/request_logger.h"
#include "core/utils/app_logger.h"
#include "fake_chat_server.h"
#include "test_registry.h"

using namespace std::chrono_literals;
using test_support::await;

namespace {
// An enum used only as a query value. The two strings given for starred below differ, so the value
// that arrives shows which of them was used.
enum class Flag { read, starred };
}
// A specialization has to sit in the namespace of its primary template, so the unnamed namespace
// is closed here and reopened below. It must also come before the first use of the traits for
// Flag, which is in enumQueryValues.
template <>
struct EnumTraits<Flag> {
    static constexpr std::string_view typeName = "Flag";
    static constexpr bool numericWire = false;
    static constexpr std::array entries{EnumEntry<Flag>{Flag::read, "read", "read"},
                                        EnumEntry<Flag>{Flag::starred, "starred", "starred_wire"}};
};

namespace {
// Fills in only the method and the address; body, headers, limits and token keep their defaults
// until a test sets them. The path is stored as given, so special characters must already be
// encoded, for instance by pathOf.
HttpRequest requestTo(const QString& baseUrl, const QString& path, QByteArray method = "GET") {
    HttpRequest request;
    request.method = std::move(method);
    request.baseUrl = baseUrl;
    request.path = path;
    return request;
}

// Waits for the task and hands its HttpError back as a value. A success throws instead, so a test
// that expects a failure cannot pass by accident, and exceptions of other types go on to the
// caller unchanged.
HttpError failureOf(QCoro::Task<HttpResponse> task) {
    try {
        await(std::move(task));
    } catch (const HttpError& error) {
        // Returns a copy, because the caught object does not outlive the handler.
        return error;
    }
    throw std::runtime_error("the request did not fail");
}

// Starts the request and waits for it in one step. Tests that must act between the start and the
// end keep the task and use the overload above.
HttpError failureOf(HttpClient& client, HttpRequest request) {
    return failureOf(client.send(std::move(request)));
}

// Takes `room` bytes, then refuses every write, as a full disk does.
class FillingDevice : public QIODevice {
public:
    // The device opens itself because QIODevice::write() refuses a closed device before it reaches
    // writeData, and the error under test would then be a different one.
    explicit FillingDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }

protected:
    // Reading is not supported, but the function is pure virtual in QIODevice and has to exist; -1
    // reports an error.
    qint64 readData(char*, qint64) override { return -1; }
    // Takes a piece whole or not at all. With room for 100 bytes, a write of 60 leaves 40; a
    // second write of 60 fails and leaves those 40 as they are, so no part of a refused piece is
    // counted.
    qint64 writeData(const char*, qint64 size) override {
        if (size > m_room) {
            // sinkBoundsAndWriteFailures looks for this text in the HttpError, which shows that
            // the device's own reason reaches the caller.
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_room -= size;
        return size;
    }

private:
    qint64 m_room;
};

// Holds every request for a moment before it is sent, as an interceptor reading a store does.
class SlowInterceptor : public Interceptor {
public:
    // The sleep suspends the coroutine and gives control back to the event loop. That leaves a
    // span of 100 ms in which a request has been started but not yet sent, which
    // destroyingTheClientCancelsItsRequests relies on.
    QCoro::Task<> onRequest(HttpRequest&) override { co_await QCoro::sleepFor(100ms); }
};
}  // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data only fills a table; the
// slot with the same name without that ending then runs once per row and reads its columns with
// QFETCH, by the same names and types.
class HttpClientTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Values that would change the shape of a path, query or form arrive exactly as given.
    void encodesPathQueryAndForm() {
        FakeChatServer server;
        server.onPattern("POST", ".*",
                         [](const RecordedRequest&) { return FakeResponse::success(); });
        HttpClient client;
        // Holds the characters that separate parts of a URL or form, a line break, a letter
        // outside ASCII and the literal text "%20". That last one must arrive as those three
        // characters, not as a space.
        const QString tricky = QStringLiteral("a+b c&d=e%20f/g?h#i\nж");
        // The tricky text is one segment, so its slash has to be escaped or the server would see
        // an extra level. The number is turned into text by pathOf.
        auto request =
            requestTo(server.baseUrl(), pathOf({QStringLiteral("topics"), tricky, 42}), "POST");
        // The values have three different types, so their conversion to text is checked as well as
        // their escaping.
        request.query = {{"narrow", tricky}, {"n", qint64(-7)}, {"flag", true}};
        request.body = FormBody{{{"content", tricky}, {"to", "[1,2]"}}};
        await(client.send(request));

        const auto received = server.lastRequest();
        // The percent sign itself becomes %25, so "%20" turns into "%2520" and decodes once to the
        // original text. The last letter becomes its two UTF-8 bytes, D0 and B6.
        QCOMPARE(received.path,
                 QStringLiteral("/topics/a%2Bb%20c%26d%3De%2520f%2Fg%3Fh%23i%0A%D0%B6/42"));
        QCOMPARE(received.queryValue("narrow"), tricky);
        QCOMPARE(received.queryValue("n"), QStringLiteral("-7"));
        QCOMPARE(received.queryValue("flag"), QStringLiteral("true"));
        // Form decoding reads a plus sign as a space. The undecoded target, and below the
        // undecoded body, must therefore hold none: a real plus is sent as %2B and a space as %20.
        QVERIFY(!received.target.contains('+'));
        QCOMPARE(received.formValue("content"), tricky);
        QCOMPARE(received.formValue("to"), QStringLiteral("[1,2]"));
        QVERIFY(!received.body.contains('+'));
        QCOMPARE(received.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    }

    void sendsJsonAndBytesBodies() {
        FakeChatServer server;
        server.onPattern("PATCH", ".*",
                         [](const RecordedRequest&) { return FakeResponse::success(); });
        HttpClient client;
        auto request = requestTo(server.baseUrl(), "/a", "PATCH");
        request.body = JsonBody{QJsonArray{1, "x"}};
        await(client.send(request));
        QCOMPARE(server.lastRequest().body, QByteArray(R"([1,"x"])"));
        QCOMPARE(server.lastRequest().header("content-type"), QByteArray("application/json"));

        // Only the body changes between the two sends. The new content type therefore shows that
        // the header follows the kind of body and that nothing of the JSON request is left over.
        request.body = BytesBody{"raw", "application/offset+octet-stream"};
        await(client.send(request));
        QCOMPARE(server.lastRequest().body, QByteArray("raw"));
        QCOMPARE(server.lastRequest().header("content-type"),
                 QByteArray("application/offset+octet-stream"));
    }

    void sendsMultipartFilesFromMemoryAndDisk() {
        FakeChatServer server;
        server.on("POST", "/user_uploads",
                  FakeResponse::success({{"url", "/user_uploads/1/a.txt"}}));
        QTemporaryDir dir;
        QFile onDisk(dir.filePath("report.txt"));
        QVERIFY(onDisk.open(QIODevice::WriteOnly));
        onDisk.write("from disk");
        // Closing writes out the buffered bytes, so they are on disk when the client reads the
        // file by its name.
        onDisk.close();
        HttpClient client;
        auto request = requestTo(server.baseUrl(), "/user_uploads", "POST");
        // The first part carries its bytes in memory, the second names a file to read. The first
        // file name contains a line break and a quote: copied unchanged into the part's header, it
        // would end that line and begin a new one.
        request.body =
            MultipartBody{{{"file", "evil\r\nX-Injected: 1\".txt", "text/plain", "in memory", {}},
                           {"file", "report.txt", "text/plain", {}, onDisk.fileName()}}};
        await(client.send(request));
        const auto received = server.lastRequest();
        QVERIFY(received.header("content-type").startsWith("multipart/form-data; boundary"));
        QCOMPARE(received.parts.size(), 2);
        QCOMPARE(received.parts[0].content, QByteArray("in memory"));
        QCOMPARE(received.parts[0].contentType, QByteArray("text/plain"));
        // The line break is gone and the rest has become part of the name. Comparing only the
        // start leaves open how the quote after it is written.
        QVERIFY2(received.parts[0].fileName.startsWith("evilX-Injected: 1"),
                 qPrintable(received.parts[0].fileName));
        QVERIFY(!received.hasHeader("x-injected"));
        QCOMPARE(received.parts[1].content, QByteArray("from disk"));
        QCOMPARE(received.parts[1].fileName, QStringLiteral("report.txt"));

        request.body = MultipartBody{{{"file", "gone.txt", {}, {}, dir.filePath("missing.txt")}}};
        // The server has already counted the upload above, so the check compares with a count
        // taken now. An unreadable file has to fail the request before anything reaches the
        // server.
        const int before = server.requestCount();
        QCOMPARE(failureOf(client, request).kind(), HttpError::Kind::unknown);
        QCOMPARE(server.requestCount(), before);
    }

    void enumQueryValues() {
        FakeChatServer server;
        server.on("GET", "/e", FakeResponse::success());
        HttpClient plain;
        auto request = requestTo(server.baseUrl(), "/e");
        request.query = {{"flag", queryEnum(Flag::starred)}};
        // Without an interceptor the enum goes out as its type name, a dot and the enumerator's
        // name.
        await(plain.send(request));
        QCOMPARE(server.lastRequest().queryValue("flag"), QStringLiteral("Flag.starred"));

        HttpClient withEnums;
        withEnums.addInterceptor(std::make_shared<EnumInterceptor>());
        // The same request goes through a second client that differs only in its interceptor, so
        // the interceptor alone accounts for the other value. It sends "starred", not
        // "starred_wire".
        await(withEnums.send(request));
        QCOMPARE(server.lastRequest().queryValue("flag"), QStringLiteral("starred"));
    }

    void statusOutside2xxIsBadResponseWithBody() {
        FakeChatServer server;
        server.on("GET", "/missing", FakeResponse::error(404, "No such message", "BAD_REQUEST"));
        HttpClient client;
        // The client throws for a status outside 2xx, but the error keeps the status and the body,
        // so callers can still read the server's message from the JSON.
        const auto error = failureOf(client, requestTo(server.baseUrl(), "/missing"));
        QCOMPARE(error.kind(), HttpError::Kind::badResponse);
        QCOMPARE(error.status(), 404);
        QCOMPARE(error.jsonObjectBody()->value("msg").toString(),
                 QStringLiteral("No such message"));
    }

    void connectionTimeoutAndCancel() {
        FakeChatServer server;
        FakeResponse slow = FakeResponse::success();
        // Must stay well above the 100 ms time-out and the 50 ms cancel below; otherwise the
        // answer could arrive first and the requests would succeed.
        slow.delayMs = 1500;
        server.on("GET", "/slow", slow);
        HttpClient client;

        auto timed = requestTo(server.baseUrl(), "/slow");
        timed.receiveTimeout = 100ms;
        QCOMPARE(failureOf(client, timed).kind(), HttpError::Kind::receiveTimeout);

        auto cancelled = requestTo(server.baseUrl(), "/slow");
        cancelled.cancelToken = std::make_shared<CancelToken>();
        // The timer fires while failureOf runs the event loop, so the cancel comes with the
        // request under way. The token is also the timer's context object: if it were destroyed
        // first, the call would be dropped.
        QTimer::singleShot(50, cancelled.cancelToken.get(), &CancelToken::cancel);
        QCOMPARE(failureOf(client, cancelled).kind(), HttpError::Kind::cancel);

        auto early = requestTo(server.baseUrl(), "/slow");
        early.cancelToken = std::make_shared<CancelToken>();
        // A token cancelled before the send must stop the request before it goes out, which the
        // unchanged request count confirms.
        early.cancelToken->cancel();
        const int before = server.requestCount();
        QCOMPARE(failureOf(client, early).kind(), HttpError::Kind::cancel);
        QCOMPARE(server.requestCount(), before);

        // A server is started only to learn a free port and is destroyed at the end of the block.
        // Nothing should then listen on that port, so the connection is refused at once.
        quint16 closedPort = 0;
        {
            FakeChatServer gone;
            closedPort = gone.port();
        }
        const auto refused = failureOf(
            client, requestTo(QStringLiteral("http://127.0.0.1:%1").arg(closedPort), "/x"));
        QCOMPARE(refused.kind(), HttpError::Kind::connection);
        // No answer arrived, so there is no HTTP status to report and it stays 0.
        QCOMPARE(refused.status(), 0);
    }

    // An answer larger than the request accepts is refused as soon as that is known: by its
    // announced length before any of its body is kept, or while it arrives when it announces
    // none (the server goes on sending until the client leaves). One at the bound is whole.
    void answersPastTheirBoundAreRefused_data() {
        QTest::addColumn<qint64>("bound");      // -1: the client's default
        QTest::addColumn<qint64>("announced");  // -1: chunked
        QTest::addColumn<qint64>("sent");       // -1: endless
        QTest::addColumn<bool>("refused");
        constexpr qint64 mb = 1024 * 1024;
        // The server announces 100 MB against a bound of 1 MB, so the header alone is enough to
        // refuse the answer.
        QTest::newRow("announced past the bound") << mb << 100 * mb << qint64(-1) << true;
        QTest::newRow("announced past the JSON bound")
            << qint64(-1) << kMaxJsonAnswerBytes + 1 << qint64(-1) << true;
        QTest::newRow("endless, length unknown") << mb << qint64(-1) << qint64(-1) << true;
        // These two rows pin the bound to the byte: 1048577 bytes fail and 1048576 pass. Without
        // an announced length the client has to count what arrives.
        QTest::newRow("one byte past, length unknown") << mb << qint64(-1) << mb + 1 << true;
        QTest::newRow("at the bound, length unknown") << mb << qint64(-1) << mb << false;
        QTest::newRow("at the bound, announced") << mb << mb << mb << false;
    }

    void answersPastTheirBoundAreRefused() {
        QFETCH(qint64, bound);
        QFETCH(qint64, announced);
        QFETCH(qint64, sent);
        QFETCH(bool, refused);
        FakeChatServer server;
        FakeResponse flood;
        flood.body = QByteArray(64 * 1024, 'x');
        // Paced by 1 ms: unpaced, the in-process server can outrun its own socket on a busy
        // machine and stall the flood for seconds.
        flood.stream = FakeResponse::Stream{sent, 1, announced};
        server.on("GET", "/flood", flood);
        HttpClient client;
        // A row with -1 leaves the option alone, so the client's built-in bound is what gets
        // tested there.
        if (bound > 0) client.options().maxAnswerBytes = bound;

        // Rows that are accepted have a finite size, so the whole body can be compared with the
        // number of bytes sent.
        if (!refused) {
            QCOMPARE(await(client.send(requestTo(server.baseUrl(), "/flood"))).body.size(), sent);
            return;
        }
        const HttpError error = failureOf(client, requestTo(server.baseUrl(), "/flood"));
        QCOMPARE(error.kind(), HttpError::Kind::tooLarge);
        QVERIFY2(QString::fromUtf8(error.what()).contains("answer too large"), error.what());
        // The partial answer is dropped, so a caller cannot mistake its beginning for a complete
        // response.
        QVERIFY(!error.response());
    }

    // Every byte re-arms the receive time-out, so only the deadline ends an answer that trickles
    // in; a request may name a deadline of its own, longer or shorter than its client's.
    void trickleEndsAtTheDeadline_data() {
        // The zero and negative values are markers that the test below translates: 0 leaves a
        // deadline unset, while -1 for the request sets one of zero length.
        QTest::addColumn<int>("clientDeadlineMs");   // 0: none
        QTest::addColumn<int>("requestDeadlineMs");  // 0: none
        QTest::addColumn<qint64>("bytes");           // -1: endless
        QTest::addColumn<bool>("ends");
        QTest::newRow("the client's deadline") << 600 << 0 << qint64(-1) << true;
        QTest::newRow("the request's own, shorter") << 0 << 600 << qint64(-1) << true;
        // Eight pieces 150 ms apart take longer than the client's deadline.
        QTest::newRow("the request's own, longer") << 300 << 60000 << qint64(8) << false;
        // Zero: no deadline at all, whatever the client's.
        QTest::newRow("the request's own, none") << 300 << -1 << qint64(8) << false;
    }

    void trickleEndsAtTheDeadline() {
        QFETCH(int, clientDeadlineMs);
        QFETCH(int, requestDeadlineMs);
        QFETCH(qint64, bytes);
        QFETCH(bool, ends);
        FakeChatServer server;
        FakeResponse trickle;
        trickle.body = "x";
        // One byte goes out every 150 ms, so the number of bytes is also the number of pieces. No
        // length is announced.
        trickle.stream = FakeResponse::Stream{bytes, 150, -1};
        server.on("GET", "/trickle", trickle);
        HttpClient client;
        // Far longer than both the gaps between bytes and the deadlines that should end a request,
        // so this time-out cannot be what stops it.
        client.options().receiveTimeout = 30s;
        // Clears the default first, so a row without a client deadline really has none.
        client.options().deadline = std::nullopt;
        if (clientDeadlineMs)
            client.options().deadline = std::chrono::milliseconds(clientDeadlineMs);
        auto request = requestTo(server.baseUrl(), "/trickle");
        // A row with 600 sets 600 ms. A row with -1 becomes max(-1, 0) = 0, an explicit zero that
        // switches the deadline off, whereas a row with 0 sets nothing and leaves the client's
        // deadline in force.
        if (requestDeadlineMs)
            request.deadline = std::chrono::milliseconds(std::max(requestDeadlineMs, 0));

        if (!ends) {
            QCOMPARE(await(client.send(request)).body, QByteArray(bytes, 'x'));
            return;
        }
        const HttpError error = failureOf(client, request);
        QCOMPARE(error.kind(), HttpError::Kind::deadline);
        QVERIFY2(QString::fromUtf8(error.what()).contains("deadline passed"), error.what());
    }

    // A body sink receives the final answer's bytes as they arrive, and only those: not the body
    // of a redirect on the way, nor an error body, which stays with the error. Progress reports
    // follow the sink's bytes.
    void sinkTakesOnlyTheFinalAnswer() {
        FakeChatServer server;
        QByteArray file(300 * 1024, '\0');
        // The pattern repeats every 251 bytes, which does not line up with blocks sized in powers
        // of two, so a lost, doubled or swapped block would show. For example, byte 35 is 245 and
        // byte 36 is 252 % 251 = 1.
        for (int i = 0; i < file.size(); ++i) file[i] = char(i * 7 % 251);
        FakeResponse redirect = FakeResponse::redirect("/file");
        // The redirect needs a body of its own; with an empty one, a client that wrote it to the
        // sink would go unnoticed.
        redirect.body = "<html>moved</html>";
        server.on("GET", "/away", redirect);
        FakeResponse answer;
        answer.body = file;
        answer.contentType = "application/octet-stream";
        server.on("GET", "/file", answer);
        HttpClient client;
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        auto request = requestTo(server.baseUrl(), "/away");
        // The request holds a plain pointer, so the sink has to be open and stay alive until the
        // task has ended.
        request.bodySink = &sink;
        QList<QPair<qint64, qint64>> reports;
        request.onReceiveProgress = [&](qint64 received, qint64 total) {
            reports.append({received, total});
        };

        const HttpResponse response = await(client.send(request));
        QCOMPARE(response.status, 200);
        // Bytes that went to the sink are not kept a second time in the response.
        QVERIFY(response.body.isEmpty());
        QCOMPARE(sink.data(), file);
        QVERIFY(!reports.isEmpty());
        // The last report says 307200 of 307200. Each report must name that total, so the length
        // of the redirect's body may not show up in one.
        QCOMPARE(reports.last(), qMakePair(qint64(file.size()), qint64(file.size())));
        for (const auto& [received, total] : reports) QCOMPARE(total, qint64(file.size()));

        QBuffer refused;
        refused.open(QIODevice::WriteOnly);
        // No answer is set up for this path, and the server replies with 404 and a JSON object.
        // The new sink must stay empty while the error can still be read.
        request.path = "/missing";
        request.bodySink = &refused;
        const HttpError error = failureOf(client, request);
        QCOMPARE(error.status(), 404);
        QVERIFY(error.jsonObjectBody());
        QVERIFY(refused.data().isEmpty());
    }

    // A sink has the request's own bound, which may pass the client's (a file larger than any
    // JSON answer); a file past it, or a sink that stops taking bytes, fails the request.
    void sinkBoundsAndWriteFailures_data() {
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<qint64>("room");  // -1: no end
        QTest::addColumn<int>("kind");     // -1: succeeds
        // The file is 3 MB in every row and the client's bound is 1 MB. A request bound of 8 MB
        // lets it through and one of 2 MB does not; in the last row the bound is wide enough, but
        // the device has room for only 1 MB.
        constexpr qint64 mb = 1024 * 1024;
        QTest::newRow("past the client's bound, within the request's")
            << 8 * mb << qint64(-1) << -1;
        QTest::newRow("past the request's bound")
            << 2 * mb << qint64(-1) << int(HttpError::Kind::tooLarge);
        QTest::newRow("the device fills up") << 8 * mb << mb << int(HttpError::Kind::unknown);
    }

    void sinkBoundsAndWriteFailures() {
        QFETCH(qint64, bound);
        QFETCH(qint64, room);
        QFETCH(int, kind);
        constexpr qint64 size = 3 * 1024 * 1024;
        FakeChatServer server;
        FakeResponse flood;
        flood.body = QByteArray(64 * 1024, 'x');
        // No length is announced, so the bound is enforced by counting the bytes that arrive, not
        // by reading a header.
        flood.stream = FakeResponse::Stream{size, 0, -1};
        server.on("GET", "/file", flood);
        HttpClient client;
        client.options().maxAnswerBytes = 1024 * 1024;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        FillingDevice full(room);
        auto request = requestTo(server.baseUrl(), "/file");
        request.maxAnswerBytes = bound;
        // The two pointers have different types, so one is cast to the common base to give the
        // expression a type. When the buffer is used, the filling device is built with -1 but
        // never written to.
        request.bodySink = room < 0 ? static_cast<QIODevice*>(&buffer) : &full;

        if (kind < 0) {
            await(client.send(request));
            QCOMPARE(buffer.size(), size);
            return;
        }
        const HttpError error = failureOf(client, request);
        QCOMPARE(int(error.kind()), kind);
        if (room >= 0)
            QVERIFY2(error.message().contains("No space left"), qPrintable(error.message()));
    }

    // A redirect within the origin keeps the credentials; one to another origin drops them.
    void redirectsNeverCarryCredentialsElsewhere() {
        // Two servers listen on different ports, and a different port is enough to make another
        // origin.
        FakeChatServer home;
        FakeChatServer other;
        other.on("GET", "/landing", FakeResponse::success());
        home.on("GET", "/landing", FakeResponse::success());
        home.on("GET", "/away", FakeResponse::redirect(other.baseUrl() + "/landing"));
        home.on("GET", "/here", FakeResponse::redirect("/landing", 301));
        HttpClient client;
        auto request = requestTo(home.baseUrl(), "/away");
        request.setHeader("Authorization", "Basic c2VjcmV0");
        request.setHeader("Cookie", "__Host-sessionid=s");
        request.setHeader("X-CSRFToken", "c");
        // An ordinary header, to show that only the credentials are removed and not every header
        // that was set.
        request.setHeader("X-Other", "kept");

        const auto response = await(client.send(request));
        // The response names the address that finally answered, not the one first asked.
        QCOMPARE(response.url.port(), int(other.port()));
        const auto arrived = other.lastRequest();
        QVERIFY(!arrived.hasHeader("authorization"));
        QVERIFY(!arrived.hasHeader("cookie"));
        QVERIFY(!arrived.hasHeader("x-csrftoken"));
        QCOMPARE(arrived.header("x-other"), QByteArray("kept"));

        // The same request object is sent again with its credentials still set. This redirect has
        // a relative target, which resolves to the server that sent it.
        request.path = "/here";
        await(client.send(request));
        QCOMPARE(home.lastRequest().path, QStringLiteral("/landing"));
        QCOMPARE(home.lastRequest().header("authorization"), QByteArray("Basic c2VjcmV0"));
    }

    void redirectAfterPostBecomesGet() {
        FakeChatServer server;
        // Status 303 asks for the result to be fetched with GET, so the form must not be sent a
        // second time.
        server.on("POST", "/form", FakeResponse::redirect("/done", 303));
        server.on("GET", "/done", FakeResponse::success());
        server.on("GET", "/loop", FakeResponse::redirect("/loop"));
        HttpClient client;
        auto request = requestTo(server.baseUrl(), "/form", "POST");
        request.body = FormBody{{{"a", "1"}}};
        await(client.send(request));
        QCOMPARE(server.lastRequest().method, QStringLiteral("GET"));
        QVERIFY(server.lastRequest().body.isEmpty());

        // The path redirects to itself, so the request ends only because the client stops
        // following. That counts as a bad response, not as a lost connection.
        const auto looping = failureOf(client, requestTo(server.baseUrl(), "/loop"));
        QCOMPARE(looping.kind(), HttpError::Kind::badResponse);
    }

    // An answer that stops short of its announced length is a dropped connection, not a
    // success with half a body.
    void cutOffAnswerIsAConnectionError_data() {
        QTest::addColumn<qint64>("kept");
        QTest::newRow("in the middle of the body") << qint64(9);
        QTest::newRow("right after the headers") << qint64(0);
    }

    void cutOffAnswerIsAConnectionError() {
        QFETCH(qint64, kept);
        FakeChatServer server;
        FakeResponse cut = FakeResponse::success({{"messages", QJsonArray{1, 2, 3}}});
        // The announced length stays that of the full JSON body, while only this many bytes of it
        // are sent.
        cut.cutAfter = kept;
        server.on("GET", "/messages", cut);
        // Shared with the interceptor, so the test can read the log after the request has failed.
        auto logger = std::make_shared<AppLogger>();
        HttpClient client;
        client.addInterceptor(std::make_shared<RequestLogger>(logger));

        const auto error = failureOf(client, requestTo(server.baseUrl(), "/messages"));

        QCOMPARE(error.kind(), HttpError::Kind::connection);
        // The headers did arrive with a success status, yet the error must not report it, or
        // callers could take the broken answer for a real one.
        QCOMPARE(error.status(), 0);
        QVERIFY(!error.response());
        QVERIFY(!error.message().isEmpty());
        const auto records = logger->history();
        QVERIFY(!records.isEmpty());
        // The failure has to pass through the interceptors as well, so the log ends with an error
        // that carries the same message the caller gets.
        QCOMPARE(records.last().kind, AppLogger::Kind::error);
        QVERIFY2(records.last().text.contains(error.message()), qPrintable(records.last().text));
    }

    // A client destroyed with requests under way (an organization removed while its long-poll
    // is open) ends each of them with a cancellation, wherever it waits.
    void destroyingTheClientCancelsItsRequests() {
        FakeChatServer server;
        FakeResponse held = FakeResponse::success();
        held.held = true;
        server.on("GET", "/events", held);
        auto logger = std::make_shared<AppLogger>();
        auto client = std::make_unique<HttpClient>();
        client->addInterceptor(std::make_shared<RequestLogger>(logger));
        auto onTheWire = client->send(requestTo(server.baseUrl(), "/events"));
        // Runs the event loop until the server holds the request. Without this wait the client
        // could be destroyed before the request had left, and the case of an open connection would
        // not be tested.
        QTRY_COMPARE(server.heldCount(), 1);
        // Added only now, so that it delays the second request and not the first.
        client->addInterceptor(std::make_shared<SlowInterceptor>());
        // The event loop does not run between this send and the reset below, so the request is
        // still inside the interceptor's sleep when the client goes away.
        auto beforeSending = client->send(requestTo(server.baseUrl(), "/events"));

        client.reset();

        // Both tasks outlive their client. Each must still finish with an error; one that never
        // resumed would leave this wait hanging.
        QCOMPARE(failureOf(std::move(onTheWire)).kind(), HttpError::Kind::cancel);
        QCOMPARE(failureOf(std::move(beforeSending)).kind(), HttpError::Kind::cancel);
        // Only the first request was ever received; the second must not go out once its sleep is
        // over.
        QCOMPARE(server.requestCount(), 1);
        // The interceptors, which the client owned, still saw the failure.
        const auto records = logger->history();
        QVERIFY(std::any_of(records.begin(), records.end(), [](const AppLogger::Record& record) {
            return record.kind == AppLogger::Kind::error;
        }));
        server.releaseHeld();
    }

    // A body goes only where it was sent: a redirect that would carry it to another origin is
    // refused; one that drops it, or stays on the origin, is followed.
    void redirectsOfABody_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("withBody");
        QTest::addColumn<bool>("elsewhere");
        QTest::addColumn<QString>(
            "arrived");  // "method body" as the target received it; "" when refused

        // Statuses 307 and 308 repeat the request with its method and body, so a form would travel
        // to the new address. Another origin is therefore refused, and the same origin gets the
        // form unchanged.
        QTest::newRow("307 with a form, other origin")
            << 307 << QByteArray("POST") << true << true << "";
        QTest::newRow("308 with a form, other origin")
            << 308 << QByteArray("PATCH") << true << true << "";
        QTest::newRow("307 with a form, same origin")
            << 307 << QByteArray("POST") << true << false << "POST password=S3cret";
        QTest::newRow("308 with a form, same origin")
            << 308 << QByteArray("PUT") << true << false << "PUT password=S3cret";
        QTest::newRow("307 without a body, other origin")
            << 307 << QByteArray("POST") << false << true << "POST ";
        // The POST becomes a GET without a body, so nothing is carried over and the other origin
        // is allowed. The expected text ends in a space because the body after it is empty.
        QTest::newRow("302 drops the body, other origin")
            << 302 << QByteArray("POST") << true << true << "GET ";
    }

    void redirectsOfABody() {
        QFETCH(int, status);
        QFETCH(QByteArray, method);
        QFETCH(bool, withBody);
        QFETCH(bool, elsewhere);
        QFETCH(QString, arrived);
        FakeChatServer home;
        FakeChatServer other;
        for (FakeChatServer* server : {&home, &other}) {
            // The target has to answer both the original method and GET, because the status
            // decides which of them arrives.
            server->onPattern(QString::fromLatin1(method), "/target",
                              [](const RecordedRequest&) { return FakeResponse::success(); });
            server->onPattern("GET", "/target",
                              [](const RecordedRequest&) { return FakeResponse::success(); });
        }
        FakeChatServer& target = elsewhere ? other : home;
        home.on(QString::fromLatin1(method), "/login",
                FakeResponse::redirect(target.baseUrl() + "/target", status));
        HttpClient client;
        auto request = requestTo(home.baseUrl(), "/login", method);
        if (withBody) request.body = FormBody{{{"password", "S3cret"}}};

        if (arrived.isEmpty()) {
            const auto error = failureOf(client, request);
            QCOMPARE(error.kind(), HttpError::Kind::badResponse);
            // The error reports the status of the redirect that was not followed, 307 or 308.
            QCOMPARE(error.status(), status);
            QVERIFY2(error.message().contains("another origin"), qPrintable(error.message()));
            // The other server must not have been contacted at all, not even without the body.
            QCOMPARE(other.requestCount(), 0);
        } else {
            await(client.send(request));
            const auto received = target.lastRequest();
            QCOMPARE(received.path, QStringLiteral("/target"));
            QCOMPARE(received.method + ' ' + QString::fromUtf8(received.body), arrived);
        }
    }

    // Segments that the transport would collapse or that would name another level are refused
    // before anything is sent.
    void pathOfRefusesDotSegments_data() {
        QTest::addColumn<QString>("segment");
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("empty") << "";
    }

    // pathOf throws directly and returns no task, so the test catches the error itself instead of
    // using failureOf.
    void pathOfRefusesDotSegments() {
        QFETCH(QString, segment);
        try {
            pathOf({QStringLiteral("messages"), segment, QStringLiteral("history")});
            QFAIL("the segment was accepted");
        } catch (const HttpError& error) {
            QCOMPARE(error.kind(), HttpError::Kind::unknown);
        }
        // Only a segment that is exactly one or two dots has a special meaning in a path. Three
        // dots, a leading dot or trailing dots are ordinary names and pass unchanged.
        QCOMPARE(pathOf({QStringLiteral("..."), QStringLiteral(".a"), QStringLiteral("a.."), 1}),
                 QStringLiteral("/.../.a/a../1"));
    }

    // The rows fix the rule: scheme, host and port must all match, with letter case in the host
    // ignored and a default port equal to none. Plain http is refused even when it matches, except
    // for loopback addresses and localhost.
    void credentialOrigins_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("same https") << "https://chat.example.com/api/v1/x"
                                    << "https://chat.example.com" << true;
        QTest::newRow("default port spelled") << "https://chat.example.com:443/x"
                                              << "https://chat.example.com" << true;
        QTest::newRow("host case") << "https://Chat.Example.com/x"
                                   << "https://chat.example.com" << true;
        QTest::newRow("other host") << "https://evil.example.com/x"
                                    << "https://chat.example.com" << false;
        QTest::newRow("subdomain") << "https://a.chat.example.com/x"
                                   << "https://chat.example.com" << false;
        QTest::newRow("other port") << "https://chat.example.com:8443/x"
                                    << "https://chat.example.com" << false;
        QTest::newRow("downgrade") << "http://chat.example.com/x"
                                   << "https://chat.example.com" << false;
        QTest::newRow("plain http server") << "http://chat.example.com/x"
                                           << "http://chat.example.com" << false;
        QTest::newRow("loopback v4") << "http://127.0.0.1:8080/x"
                                     << "http://127.0.0.1:8080" << true;
        QTest::newRow("loopback v6") << "http://[::1]:8080/x"
                                     << "http://[::1]:8080" << true;
        QTest::newRow("localhost") << "http://localhost:9/x"
                                   << "http://localhost:9" << true;
        QTest::newRow("no server") << "https://chat.example.com/x"
                                   << "" << false;
        // Everything before the @ is user information, so the real host is the one after it,
        // although the link begins like the server's address.
        QTest::newRow("userinfo trick") << "https://chat.example.com@evil.example.com/x"
                                        << "https://chat.example.com" << false;
    }

    void credentialOrigins() {
        QFETCH(QString, target);
        QFETCH(QString, server);
        QFETCH(bool, allowed);
        QCOMPARE(credentialsAllowed(QUrl(target), server), allowed);
    }

    // Media links come from message content: the credential goes only to the server's own
    // uploads, whatever the link does to spell another path.
    void uploadCredentialRule_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("allowed");
        // Converts the literals to QString, so each row below fits the column types and stays on
        // one line.
        const auto row = [](const char* name, const char* target, bool allowed) {
            QTest::newRow(name) << QString::fromUtf8(target) << allowed;
        };
        row("an upload", "https://chat.example.com/user_uploads/2/ab/cat.png", true);
        // Escapes are not refused as such: an escaped space in a file name is fine. The rows
        // further down refuse those that stand for dots or separators.
        row("escaped name", "https://chat.example.com/user_uploads/2/ab/Report%20Q1.PDF", true);
        row("default port spelled", "https://chat.example.com:443/user_uploads/2/x.png", true);
        row("query and fragment", "https://chat.example.com/user_uploads/2/x.png?s=1#top", true);
        row("other origin", "https://evil.example/user_uploads/2/x.png", false);
        row("other port", "https://chat.example.com:8443/user_uploads/2/x.png", false);
        row("http to an https server", "http://chat.example.com/user_uploads/2/x.png", false);
        row("outside uploads", "https://chat.example.com/api/v1/users", false);
        // The prefix alone names no upload, so something has to follow it. The next two rows show
        // that its final slash counts too: without it, "user_uploadsx" would match.
        row("prefix only", "https://chat.example.com/user_uploads/", false);
        row("prefix without slash", "https://chat.example.com/user_uploads", false);
        row("lookalike prefix", "https://chat.example.com/user_uploadsx/2/x.png", false);
        row("dot dot", "https://chat.example.com/user_uploads/../api/v1/users", false);
        // These spellings decode to dot segments that lead out of the uploads folder, so comparing
        // the start of the text is not enough. Upper case, lower case and half-escaped forms must
        // all give the same result.
        row("escaped dot dot", "https://chat.example.com/user_uploads/%2e%2e/api/v1/users", false);
        row("escaped dot dot upper", "https://chat.example.com/user_uploads/%2E%2E/api", false);
        row("half escaped", "https://chat.example.com/user_uploads/.%2e/api/v1/users", false);
        row("dot segment", "https://chat.example.com/user_uploads/./2/x.png", false);
        row("escaped slash", "https://chat.example.com/user_uploads/..%2Fapi%2Fv1", false);
        // An escaped slash is refused even where it leads nowhere else, because the path could be
        // split differently once it is decoded.
        row("escaped slash alone", "https://chat.example.com/user_uploads/2%2Fx.png", false);
        row("escaped backslash", "https://chat.example.com/user_uploads/..%5Capi", false);
        row("double slash", "https://chat.example.com/user_uploads//evil.example/x", false);
        // A link without a scheme has no complete origin to compare with the server's, so it gets
        // no credential.
        row("protocol relative", "//evil.example/user_uploads/2/x.png", false);
        row("userinfo trick", "https://chat.example.com@evil.example/user_uploads/2/x", false);
    }

    void uploadCredentialRule() {
        QFETCH(QString, target);
        QFETCH(bool, allowed);
        QCOMPARE(uploadCredentialsAllowed(QUrl(target), QStringLiteral("https://chat.example.com")),
                 allowed);
    }
};

// The class has Q_OBJECT and is defined in a source file, so the generated moc code is included
// below; without it the slots could not be found and the program would not link.
CORVALUND_TEST(HttpClientTest)
#include "http_client_test.moc"
