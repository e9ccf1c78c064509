#include <QMetaMethod>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <unistd.h>

#include "fake_chat_server.h"
#include "features/call/call_web_engine.h"
#include "test_registry.h"
#include "view_harness.h"

namespace {
// The web engine shares the window's graphics context, so it is set up before the
// application object, as the program does. Chromium refuses to run as root with its sandbox on (CI
// containers), and a fake camera stands in for a device the test machine does not have.
const bool webEngineReady = test_support::registerBeforeApplication([] {
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--use-fake-device-for-media-stream");
    prepareCallWebEngine();
});

// A link as the call link dialog makes it: the page's options ride in the fragment.
const QString kMeetingPath = QStringLiteral("/alpha-team-1234#config.startWithVideoMuted=true");

FakeResponse html(const QString& body) {
    FakeResponse response;
    response.body = QStringLiteral(
                        "<!doctype html><html><head><title>waiting</title></head>"
                        "<body>%1</body></html>")
                        .arg(body)
                        .toUtf8();
    response.contentType = "text/html; charset=utf-8";
    return response;
}

// Each script ends by handing its answer to report(), which a frame of another origin passes up
// to the meeting page; the meeting page shows it as its title.
const QString kReport = QStringLiteral(
    "<script>function report(answer) {"
    " if (window.parent !== window) window.parent.postMessage(answer, '*');"
    " else document.title = answer; }"
    "window.addEventListener('message', function (e) { document.title = e.data; });</script>");
const QString kAskCamera = QStringLiteral(
    "<script>navigator.mediaDevices.getUserMedia({video: true}).then("
    "function (stream) { stream.getTracks().forEach(function (t) { t.stop(); });"
    " report('granted'); },"
    "function (error) { report('refused:' + error.name); });</script>");
const QString kAskLocation = QStringLiteral(
    "<script>navigator.geolocation.getCurrentPosition("
    "function () { report('granted'); },"
    "function (error) { report('refused:' + error.code); });</script>");

QMetaMethod signalNamed(const QObject& object, const QByteArray& name) {
    const QMetaObject* type = object.metaObject();
    for (int i = 0; i < type->methodCount(); ++i) {
        const QMetaMethod method = type->method(i);
        if (method.methodType() == QMetaMethod::Signal && method.name() == name) return method;
    }
    return {};
}
}  // namespace

class CallWebViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(webEngineReady);
        ViewHarness::prepareProcess();
    }

    // A QML warning fails the test. Left out: the web engine module of this Qt registers three
    // of its own value types in a way its QML engine complains about when the module loads.
    void init() {
        QTest::failOnWarning(
            QRegularExpression(QStringLiteral("^(?!QWebEngine\\w+ is neither a QObject).*qml"),
                               QRegularExpression::CaseInsensitiveOption));
    }

    // What the meeting page learns when it, or a frame of another origin inside it, asks for
    // a permission; and which origin the view was asked for.
    void permissionRequests_data() {
        QTest::addColumn<QString>("meetingBody");
        QTest::addColumn<QString>("frameBody");
        QTest::addColumn<bool>("askedByOtherOrigin");
        QTest::addColumn<QString>("answer");

        const QString frame = QStringLiteral(
            "<iframe allow=\"camera; geolocation\" src=\"%1\">"
            "</iframe>");
        QTest::newRow("camera for the meeting") << kAskCamera << QString() << false << "granted";
        QTest::newRow("camera for a frame of another origin")
            << frame << kAskCamera << true << "refused:NotAllowedError";
        // 1: the position error's PERMISSION_DENIED.
        QTest::newRow("location for the meeting")
            << kAskLocation << QString() << false << "refused:1";
    }

    void permissionRequests() {
        QFETCH(QString, meetingBody);
        QFETCH(QString, frameBody);
        QFETCH(bool, askedByOtherOrigin);
        QFETCH(QString, answer);

        FakeChatServer meeting;
        FakeChatServer other;
        other.on("GET", "/frame", html(kReport + frameBody));
        if (meetingBody.contains(QLatin1String("%1")))
            meetingBody = meetingBody.arg(other.baseUrl() + QStringLiteral("/frame"));
        meeting.on("GET", "/alpha-team-1234", html(kReport + meetingBody));

        ViewHarness harness;
        QQuickItem* view =
            harness.loadView("qrc:/Corvalund/Call/views/CallWebView.qml",
                             {{"meetUrl", meeting.baseUrl() + kMeetingPath}}, QSize(640, 480));
        QVERIFY(view);
        QObject* web = harness.find(QStringLiteral("callWebView"));
        QVERIFY(web);
        QSignalSpy asked(web, signalNamed(*web, "featurePermissionRequested"));
        QVERIFY(asked.isValid());

        QTRY_COMPARE_WITH_TIMEOUT(web->property("title").toString(), answer, 30000);
        QCOMPARE(asked.size(), 1);
        const QUrl origin = asked.first().first().toUrl();
        QCOMPARE(origin.port(), askedByOtherOrigin ? other.port() : meeting.port());
    }
};

CORVALUND_TEST(CallWebViewTest)
#include "call_web_view_test.moc"
