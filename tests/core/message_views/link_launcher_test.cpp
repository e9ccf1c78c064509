#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>

#include <memory>

#include "core/config/app_constants.h"
#include "core/views/desktop_opener.h"
#include "recording_opener.h"
#include "test_registry.h"
#include "view_harness.h"

namespace {
const QString kBase = QStringLiteral("https://chat.example.com");
const QString kSample = QStringLiteral("qrc:/CorvalundTests/LinkSample.qml");

}  // namespace

class LinkLauncherTest : public QObject {
    Q_OBJECT

private:
    std::shared_ptr<RecordingOpener::Log> m_desktop;
    QString m_previousBase;

    // The sample link in a 600 x 400 window, with the organization at `base` the current one
    // (start-up, which the harness runs, reads it from the preferences); none when it does not
    // load.
    static QQuickItem* loadLink(ViewHarness& harness, const QString& link, bool contacts = true,
                                const QString& base = kBase) {
        AppConstants::baseUrl = base;
        return harness.loadView(kSample, {{"link", QUrl(link)}, {"allowContactSchemes", contacts}},
                                QSize(600, 400));
    }

    // Taps the link (at the window's corner, where no dialog ever covers it) and, when it
    // asks, waits for the question.
    static QObject* tapAndAwaitQuestion(ViewHarness& harness, QQuickItem* sample) {
        harness.click(harness.find(QStringLiteral("linkArea")), Qt::LeftButton, QPointF(5, 5));
        QObject* dialog = nullptr;
        const bool asked = QTest::qWaitFor([&] {
            dialog = harness.find(QStringLiteral("externalLinkDialog"));
            return (dialog && dialog->property("opened").toBool()) ||
                   !sample->property("result").toString().isEmpty();
        });
        return asked ? dialog : nullptr;
    }

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }

    void init() {
        ViewHarness::failOnWarnings();
        m_desktop = RecordingOpener::install();
        m_previousBase = AppConstants::baseUrl;
    }

    void cleanup() {
        DesktopOpener::replace(nullptr);
        AppConstants::baseUrl = m_previousBase;
    }

    // Addresses on the organization's own host open at once; every other scheme is refused
    // before the desktop is even asked.
    void opensOrRefusesWithoutAQuestion_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("contacts");
        QTest::addColumn<bool>("opens");
        QTest::newRow("own host") << kBase + "/#narrow/stream/1-general" << true << true;
        QTest::newRow("own host, default port spelled")
            << "https://chat.example.com:443/user_uploads/1/ab/x.pdf" << true << true;
        QTest::newRow("mailto without contact schemes")
            << "mailto:ann@other.test" << false << false;
        QTest::newRow("javascript") << "javascript:alert(document.cookie)" << true << false;
        QTest::newRow("mixed-case javascript") << "JavaScript:alert(1)" << true << false;
        QTest::newRow("file") << "file:///etc/passwd" << true << false;
        QTest::newRow("data") << "data:text/html,<b>x</b>" << true << false;
        QTest::newRow("own host over ftp") << "ftp://chat.example.com/x" << true << false;
        QTest::newRow("unresolved relative") << "/user_uploads/1/ab/x.pdf" << true << false;
    }

    void opensOrRefusesWithoutAQuestion() {
        QFETCH(QString, link);
        QFETCH(bool, contacts);
        QFETCH(bool, opens);
        ViewHarness harness;
        QQuickItem* sample = loadLink(harness, link, contacts);
        QVERIFY(sample);

        QObject* dialog = tapAndAwaitQuestion(harness, sample);
        QVERIFY(!dialog);
        QTRY_COMPARE(sample->property("result").toString(), QString(opens ? "opened" : "refused"));
        QCOMPARE(m_desktop->opened, opens ? QList<QUrl>{QUrl(link)} : QList<QUrl>{});
        // A refused scheme never reaches the desktop at all.
        if (!opens) QVERIFY(m_desktop->asked.isEmpty());
    }

    // The question names the host of the address; only "Open" lets it through. "Cancel", Escape
    // and a tap outside the dialog open nothing.
    void externalAddressAsksFirst_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("opens");
        QTest::newRow("open") << "open" << true;
        QTest::newRow("cancel") << "cancel" << false;
        QTest::newRow("escape") << "escape" << false;
        QTest::newRow("tap outside") << "outside" << false;
    }

    void externalAddressAsksFirst() {
        QFETCH(QString, answer);
        QFETCH(bool, opens);
        ViewHarness harness;
        const QString link = QStringLiteral("https://docs.example.org/guide?a=1");
        QQuickItem* sample = loadLink(harness, link);
        QVERIFY(sample);

        QObject* dialog = tapAndAwaitQuestion(harness, sample);
        QVERIFY(dialog);
        QCOMPARE(dialog->property("address").toString(), QStringLiteral("docs.example.org"));
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Open external link?"));
        QVERIFY(m_desktop->opened.isEmpty());

        if (answer == QLatin1String("open")) {
            harness.click(QStringLiteral("externalLinkOpen"));
        } else if (answer == QLatin1String("cancel")) {
            harness.click(QStringLiteral("externalLinkCancel"));
        } else if (answer == QLatin1String("escape")) {
            QTest::keyClick(harness.window(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(harness.window(), Qt::LeftButton, {}, QPoint(5, 5));
        }
        QTRY_COMPARE(sample->property("result").toString(), QString(opens ? "opened" : "refused"));
        QCOMPARE(m_desktop->opened, opens ? QList<QUrl>{QUrl(link)} : QList<QUrl>{});
        // The dialog is gone once answered.
        QTRY_VERIFY(!harness.find(QStringLiteral("externalLinkDialog")));
    }

    // A mail or telephone address starts another program with what the sender wrote: it asks
    // first, naming the whole address as it will go out, and a mail program is never asked to
    // attach a file.
    void contactAddressesAsk_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("sent");  // "": nothing opened
        QTest::newRow("mailto, open") << "mailto:ann@other.test"
                                      << "open"
                                      << "mailto:ann@other.test";
        QTest::newRow("mailto, cancel") << "mailto:ann@other.test"
                                        << "cancel"
                                        << "";
        QTest::newRow("tel, open") << "tel:+4930123"
                                   << "open"
                                   << "tel:+4930123";
        QTest::newRow("mailto with attach, open")
            << "mailto:ann@other.test?subject=Invoice&attach=/home/me/.ssh/id_rsa"
            << "open"
            << "mailto:ann@other.test?subject=Invoice";
        QTest::newRow("mailto with Attachment, open")
            << "mailto:ann@other.test?Attachment=%2Fetc%2Fpasswd"
            << "open"
            << "mailto:ann@other.test";
    }

    void contactAddressesAsk() {
        QFETCH(QString, link);
        QFETCH(QString, answer);
        QFETCH(QString, sent);
        ViewHarness harness;
        QQuickItem* sample = loadLink(harness, link);
        QVERIFY(sample);
        QObject* dialog = tapAndAwaitQuestion(harness, sample);
        QVERIFY(dialog);
        QCOMPARE(dialog->property("address").toString(), sent.isEmpty() ? link : sent);
        QVERIFY(m_desktop->opened.isEmpty());
        harness.click(answer == QLatin1String("open") ? QStringLiteral("externalLinkOpen")
                                                      : QStringLiteral("externalLinkCancel"));
        QTRY_COMPARE(sample->property("result").toString(),
                     QString(sent.isEmpty() ? "refused" : "opened"));
        QCOMPARE(m_desktop->opened, sent.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(sent)});
        // Not even the desktop's check saw the attachment.
        for (const QUrl& asked : std::as_const(m_desktop->asked))
            QVERIFY(!asked.toString().contains("attach", Qt::CaseInsensitive));
    }

    // The question names a host that is not plain ASCII in its xn-- form, which a host made to
    // look like another (a Cyrillic a in "paypal") cannot imitate.
    void questionNamesTheHost_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ascii") << "https://docs.example.org/guide"
                               << "docs.example.org";
        QTest::newRow("punycode") << "https://xn--pypal-4ve.com/signin"
                                  << "xn--pypal-4ve.com";
        QTest::newRow("mixed scripts")
            << QStringLiteral("https://p\u0430ypal.com/signin") << "xn--pypal-4ve.com";
    }

    void questionNamesTheHost() {
        QFETCH(QString, link);
        QFETCH(QString, shown);
        ViewHarness harness;
        QQuickItem* sample = loadLink(harness, link);
        QVERIFY(sample);
        QObject* dialog = tapAndAwaitQuestion(harness, sample);
        QVERIFY(dialog);
        QCOMPARE(dialog->property("address").toString(), shown);
        QTRY_COMPARE(
            harness.find(QStringLiteral("externalLinkAddress"))->property("text").toString(),
            shown);
        harness.click(QStringLiteral("externalLinkCancel"));
        QTRY_COMPARE(sample->property("result").toString(), QStringLiteral("refused"));
    }

    // The same host on another port, or over http, leads elsewhere.
    void ownHostElsewhereAsks_data() {
        QTest::addColumn<QString>("link");
        QTest::newRow("another port") << "https://chat.example.com:8443/x";
        QTest::newRow("http") << "http://chat.example.com/x";
    }

    void ownHostElsewhereAsks() {
        QFETCH(QString, link);
        ViewHarness harness;
        QQuickItem* sample = loadLink(harness, link);
        QVERIFY(sample);
        QVERIFY(tapAndAwaitQuestion(harness, sample));
        harness.click(QStringLiteral("externalLinkCancel"));
        QTRY_COMPARE(sample->property("result").toString(), QStringLiteral("refused"));
        QVERIFY(m_desktop->opened.isEmpty());
    }

    // Without an organization every web address is somebody else's.
    void everyWebAddressAsksWithoutABase() {
        ViewHarness harness;
        QQuickItem* sample = loadLink(harness, kBase + "/x", true, QString());
        QVERIFY(sample);
        QVERIFY(tapAndAwaitQuestion(harness, sample));
        harness.click(QStringLiteral("externalLinkOpen"));
        QTRY_COMPARE(sample->property("result").toString(), QStringLiteral("opened"));
        QCOMPARE(m_desktop->opened, QList<QUrl>{QUrl(kBase + "/x")});
    }

    // An address the desktop cannot open is refused before anyone is asked.
    void nothingToOpenWithAsksNothing() {
        m_desktop->canOpen = false;
        ViewHarness harness;
        QQuickItem* sample = loadLink(harness, QStringLiteral("https://docs.example.org/"));
        QVERIFY(sample);
        QVERIFY(!tapAndAwaitQuestion(harness, sample));
        QTRY_COMPARE(sample->property("result").toString(), QStringLiteral("refused"));
        QVERIFY(m_desktop->opened.isEmpty());
    }

    // A link whose view was hidden while the question was open does not open, even on "Open".
    void contextGoneByTheAnswerOpensNothing() {
        ViewHarness harness;
        QQuickItem* sample = loadLink(harness, QStringLiteral("https://docs.example.org/"));
        QVERIFY(sample);
        QVERIFY(tapAndAwaitQuestion(harness, sample));
        sample->setVisible(false);
        harness.click(QStringLiteral("externalLinkOpen"));
        QTRY_COMPARE(sample->property("result").toString(), QStringLiteral("refused"));
        QVERIFY(m_desktop->opened.isEmpty());
    }

    // The Russian question.
    void questionSpeaksTheLanguage() {
        ViewHarness harness(AppLocale::ru);
        QQuickItem* sample = loadLink(harness, QStringLiteral("https://docs.example.org/"));
        QVERIFY(sample);
        QObject* dialog = tapAndAwaitQuestion(harness, sample);
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Открыть внешнюю ссылку?"));
        QCOMPARE(harness.find(QStringLiteral("externalLinkCancel"))->property("text").toString(),
                 QStringLiteral("Отмена"));
        QCOMPARE(harness.find(QStringLiteral("externalLinkOpen"))->property("text").toString(),
                 QStringLiteral("Открыть"));
        QTest::keyClick(harness.window(), Qt::Key_Escape);
        QTRY_COMPARE(sample->property("result").toString(), QStringLiteral("refused"));
    }
};

CORVALUND_TEST(LinkLauncherTest)
#include "link_launcher_test.moc"
