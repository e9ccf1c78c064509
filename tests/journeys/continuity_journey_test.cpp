// Journeys of continuity: what reached the server while the program's event queue was lost (an
// outage of the server, an expired queue, a window away while the server was down) reaches the
// open conversation and the chat list once the program has a queue again, in order and once; and
// a server that stays down costs few registrations.

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

#include <ctime>

#include "chat_list_fixture.h"
#include "core/utils/app_logger.h"
#include "demo_organization.h"
#include "journey_support.h"
#include "test_registry.h"
#include "view_harness.h"

using namespace journeys;

namespace {
// The conversation kept open: Lena Koch's, the history's third direct chat. "general" is the
// other chat that messages reach meanwhile.
constexpr int kOpenChatIndex = 2;
const qint64 kOpenChat = ChatListFixture::directChatId(kOpenChatIndex);
const qint64 kOtherChat = ChatListFixture::channelChatId(0);

QQuickItem* shown(ViewHarness& harness, const QString& name) {
    return harness.window() ? shownItem(harness.window()->contentItem(), name) : nullptr;
}

QVariant roleOf(QAbstractItemModel* model, int row, const char* role) {
    return model->index(row, 0).data(model->roleNames().key(role, -1));
}

QAbstractItemModel* shownMessages(ViewHarness& harness) {
    QQuickItem* list = shown(harness, QStringLiteral("messagesListView"));
    return list ? list->property("model").value<QAbstractItemModel*>() : nullptr;
}

// The ids of the shown conversation's rows, newest first.
QList<qint64> rowIds(ViewHarness& harness) {
    QList<qint64> ids;
    QAbstractItemModel* messages = shownMessages(harness);
    for (int row = 0; messages && row < messages->rowCount(); ++row)
        ids.append(roleOf(messages, row, "messageId").toLongLong());
    return ids;
}

// The rows of the shown conversation whose HTML holds the text, newest first.
QList<qint64> rowsWith(ViewHarness& harness, const QString& text) {
    QList<qint64> ids;
    QAbstractItemModel* messages = shownMessages(harness);
    for (int row = 0; messages && row < messages->rowCount(); ++row)
        if (roleOf(messages, row, "content").toString().contains(text))
            ids.append(roleOf(messages, row, "messageId").toLongLong());
    return ids;
}

// A role of the chat list's row of the chat; the list is there on narrow windows too, under
// the conversation's page.
QVariant chatRole(ViewHarness& harness, qint64 chatId, const char* role) {
    QQuickItem* list = item(harness, QStringLiteral("chatList"));
    auto* model = list ? list->property("model").value<QAbstractItemModel*>() : nullptr;
    for (int row = 0; model && row < model->rowCount(); ++row)
        if (roleOf(model, row, "chatId").toLongLong() == chatId) return roleOf(model, row, role);
    return {};
}

// The processor time the program has used, in ms.
qint64 cpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Sends a command whose answer says how many live queues a message went to; that number.
int post(ServerProcess& server, const QString& command) {
    const qsizetype before = server.lineCount();
    server.send(command);
    return server.liveQueuesReached(before);
}

// The server's answer to a command, after it said so.
void expectAnswer(ServerProcess& server, const QString& command, const QString& answer) {
    const qsizetype before = server.lineCount();
    server.send(command);
    const qsizetype line = server.waitForLine(answer, before, kStepWait);
    QVERIFY2(line >= 0, qPrintable(command));
}

// How the queue is lost while messages reach the server.
enum class Loss { outage, expiredQueue, windowAway };
}  // namespace

Q_DECLARE_METATYPE(Loss)

class ContinuityJourneyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        ViewHarness::prepareProcess();
        QVERIFY(!m_tls.isEmpty());
        trustServerCertificate(m_tls);
    }

    void cleanupTestCase() { forgetServerCertificate(); }

    void init() { ViewHarness::failOnWarnings(); }

    void missedMessagesArrive_data() {
        QTest::addColumn<Loss>("loss");
        QTest::addColumn<QSize>("size");
        QTest::newRow("a 20 s outage, wide") << Loss::outage << kWide;
        QTest::newRow("a 20 s outage, narrow") << Loss::outage << kNarrow;
        QTest::newRow("an expired queue, wide") << Loss::expiredQueue << kWide;
        QTest::newRow("an expired queue, narrow") << Loss::expiredQueue << kNarrow;
        QTest::newRow("the window away during an outage, wide") << Loss::windowAway << kWide;
        QTest::newRow("the window away during an outage, narrow") << Loss::windowAway << kNarrow;
    }

    // A direct conversation stays open while the program's queue is lost and messages reach
    // the server: two in the conversation, one in "general" between them. Once the program
    // has a queue again they show in the conversation in order and once, "general" counts one
    // more unread message and nothing of it is marked read; a message told live afterwards
    // shows once too.
    void missedMessagesArrive() {
        QFETCH(Loss, loss);
        QFETCH(QSize, size);
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        const qsizetype start = server.lineCount();
        startSignedIn(harness, url, size);
        if (QTest::currentTestFailed()) return;
        openConversation(harness);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(server.count("GET", "/api/v1/events", start) > 0, kLongWait);
        const int unreadBefore = chatRole(harness, kOtherChat, "unreadCount").toInt();
        const qint64 otherNewestBefore =
            chatRole(harness, kOtherChat, "lastMessageId").toLongLong();
        const QList<qint64> shownBefore = rowIds(harness);
        QVERIFY(!shownBefore.isEmpty());
        const int registrationsBefore = server.registrations();
        QVERIFY(registrationsBefore >= 1);
        AppLogger& logger = *harness.locator().get<AppLogger>();
        RequestCounter attempts(logger,
                                QStringLiteral("POST ") + url + QStringLiteral("/api/v1/register"));

        const QString first = QStringLiteral("First while away");
        const QString second = QStringLiteral("Second while away");
        const QString general = QStringLiteral("Meanwhile in general");
        const auto postThree = [&](int queues) {
            QCOMPARE(
                post(server, QStringLiteral("message-direct %1 %2").arg(kOpenChatIndex).arg(first)),
                queues);
            QCOMPARE(post(server, QStringLiteral("message ") + general), queues);
            QCOMPARE(post(server,
                          QStringLiteral("message-direct %1 %2").arg(kOpenChatIndex).arg(second)),
                     queues);
        };
        qsizetype back = -1;
        switch (loss) {
            case Loss::outage: {
                const qsizetype before = server.lineCount();
                server.send(QStringLiteral("outage 20"));
                QVERIFY(server.waitForLine(QStringLiteral("down"), before, kStepWait) >= 0);
                postThree(0);
                if (QTest::currentTestFailed()) return;
                back = server.waitForLine(QStringLiteral("ready "), before, 60000);
                QVERIFY2(back >= 0, "the fake server did not come back");
                break;
            }
            case Loss::expiredQueue:
                // The messages wait in the queue, undelivered, when it expires with them.
                expectAnswer(server, QStringLiteral("hold-polls"), QStringLiteral("holding polls"));
                postThree(1);
                expectAnswer(server, QStringLiteral("expire"), QStringLiteral("expired 1 queues"));
                back = server.lineCount();
                expectAnswer(server, QStringLiteral("release-polls"),
                             QStringLiteral("polls released"));
                break;
            case Loss::windowAway: {
                Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
                const qsizetype before = server.lineCount();
                server.send(QStringLiteral("outage on"));
                QVERIFY(server.waitForLine(QStringLiteral("down"), before, kStepWait) >= 0);
                postThree(0);
                if (QTest::currentTestFailed()) return;
                // Four tries, 0, 1, 3 and 7 s after the loss; the fifth waits until 15 s.
                QTRY_VERIFY_WITH_TIMEOUT(attempts.count() >= 4, kLongWait);
                const int tried = attempts.count();
                QTest::qWait(500);
                QCOMPARE(attempts.count(), tried);
                back = server.lineCount();
                server.send(QStringLiteral("outage off"));
                QVERIFY(server.waitForLine(QStringLiteral("ready "), back, kStepWait) >= 0);
                // The user comes back: the program tries at once, not when its pause ends.
                Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
                QTRY_VERIFY_WITH_TIMEOUT(server.count("POST", "/api/v1/register", back) > 0, 3000);
                break;
            }
        }
        if (QTest::currentTestFailed()) return;

        QTRY_VERIFY_WITH_TIMEOUT(
            rowsWith(harness, first).size() == 1 && rowsWith(harness, second).size() == 1,
            kLongWait);
        qInfo().noquote() << "registrations tried while the queue was lost:" << attempts.count()
                          << "\nrequests after the loss:\n"
                          << describe(server.requestsSince(back));
        QCOMPARE(server.registrations() - registrationsBefore, 1);
        // The two missed messages are the conversation's newest, in order, after what it showed.
        const qint64 firstId = rowsWith(harness, first).constFirst();
        const qint64 secondId = rowsWith(harness, second).constFirst();
        QVERIFY(firstId < secondId);
        QCOMPARE(rowIds(harness).mid(0, 3),
                 (QList<qint64>{secondId, firstId, shownBefore.first()}));
        // "general": one more message, unread, the newest of its row.
        QTRY_VERIFY_WITH_TIMEOUT(
            chatRole(harness, kOtherChat, "lastMessageId").toLongLong() > otherNewestBefore,
            kStepWait);
        const qint64 generalId = chatRole(harness, kOtherChat, "lastMessageId").toLongLong();
        QVERIFY(firstId < generalId && generalId < secondId);
        QCOMPARE(chatRole(harness, kOtherChat, "unreadCount").toInt(), unreadBefore + 1);

        // Told live from now on, once; the missed ones stay once.
        QCOMPARE(post(server, QStringLiteral("message-direct %1 Live again").arg(kOpenChatIndex)),
                 1);
        QTRY_COMPARE_WITH_TIMEOUT(rowsWith(harness, QStringLiteral("Live again")).size(), 1,
                                  kLongWait);
        QTest::qWait(1000);
        QCOMPARE(rowsWith(harness, QStringLiteral("Live again")).size(), 1);
        QCOMPARE(rowsWith(harness, first).size(), 1);
        QCOMPARE(rowsWith(harness, second).size(), 1);
        QCOMPARE(chatRole(harness, kOtherChat, "unreadCount").toInt(), unreadBefore + 1);
        // Read marks went to the open conversation's messages only.
        for (const QVariantMap& form : server.forms("POST", "/api/v1/messages/", back)) {
            const QJsonArray ids =
                QJsonDocument::fromJson(form.value("messages").toString().toUtf8()).array();
            QVERIFY2(!ids.contains(QJsonValue(generalId)),
                     qPrintable(form.value("messages").toString()));
            const QJsonArray narrow =
                QJsonDocument::fromJson(form.value("narrow").toString().toUtf8()).array();
            for (const QJsonValue& term : narrow)
                QVERIFY2(term["operand"].toInteger() != ChatListFixture::channelId(0),
                         qPrintable(form.value("narrow").toString()));
        }
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    // The program starts while the server is down for 30 s: it tries to register at most six
    // times, at the growing pause, registers once the server is back and loads what it could
    // not. The environment's
    // CORVALUND_OUTAGE_SECONDS makes the outage longer, to measure one; past the first 30 s
    // the pause is at most 20 s and a little jitter.
    void startDuringAnOutage() {
        const int seconds = std::max(30, qEnvironmentVariableIntValue("CORVALUND_OUTAGE_SECONDS"));
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        const qsizetype before = server.lineCount();
        server.send(QStringLiteral("outage %1").arg(seconds));
        QVERIFY(server.waitForLine(QStringLiteral("down"), before, kStepWait) >= 0);
        const qint64 cpuAtDown = cpuMs();

        ViewHarness harness;
        const OrganizationEntity organization =
            harness.addOrganizationAt(QString::fromLatin1(DemoOrganization::name), url,
                                      QStringLiteral("/static/images/realm-icon.png"));
        harness.storeCredentials(organization, QString::fromLatin1(DemoOrganization::email),
                                 QString::fromLatin1(DemoOrganization::apiKey));
        harness.startServices();
        AppLogger& logger = *harness.locator().get<AppLogger>();
        RequestCounter attempts(logger,
                                QStringLiteral("POST ") + url + QStringLiteral("/api/v1/register"));
        RequestCounter requests(logger, QString());
        // The organization's icon cannot load while the server is down (the bar and the drawer
        // show it).
        for (int n = 0; n < 2; ++n)
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(QStringLiteral("QQuickImage: Connection refused")));
        QVERIFY(harness.openWindow(kWide));
        const qsizetype back =
            server.waitForLine(QStringLiteral("ready "), before, (seconds + 30) * 1000);
        QVERIFY2(back >= 0, "the fake server did not come back");
        const int during = attempts.count();
        const qint64 cpu = cpuMs() - cpuAtDown;
        qInfo() << "during a" << seconds << "s outage at start the program tried" << during
                << "queue registrations and" << requests.count() << "requests in all, using" << cpu
                << "ms of processor time";
        QVERIFY2(during >= 1, "no registration was tried during the outage");
        QVERIFY2(during <= 6 + (seconds - 30) / 18, "more registrations than the back-off allows");
        // Back: registered at the next try, within the longest pause.
        QTRY_VERIFY_WITH_TIMEOUT(server.count("POST", "/api/v1/register", back) > 0, kLongWait);
        QTRY_VERIFY_WITH_TIMEOUT(server.count("GET", "/api/v1/events", back) > 0, kLongWait);
        QCOMPARE(server.registrations(), 1);
        // What failed at start loads now: the chat list, the drafts, the own user, the folders.
        QTRY_VERIFY_WITH_TIMEOUT(chatRole(harness, kOtherChat, "lastMessageId").toLongLong() > 0,
                                 kLongWait);
        QTRY_VERIFY_WITH_TIMEOUT(server.count("GET", "/api/v1/drafts", back) > 0, kStepWait);
        QTRY_VERIFY_WITH_TIMEOUT(server.count("GET", "/api/v1/users/me", back) > 0, kStepWait);
        QTRY_VERIFY_WITH_TIMEOUT(item(harness, QStringLiteral("railFolder_0")) != nullptr,
                                 kStepWait);
        qInfo().noquote() << "requests once the server was back:\n"
                          << describe(server.requestsSince(back));
    }

private:
    // Opens Lena's conversation from the chat list, as a user does, and waits for its messages.
    static void openConversation(ViewHarness& harness) {
        showChatRow(harness, kOpenChat);
        if (QTest::currentTestFailed()) return;
        harness.click(item(harness, QStringLiteral("chatItem_%1").arg(kOpenChat)));
        QTRY_VERIFY_WITH_TIMEOUT(
            shown(harness, QStringLiteral("chatView")) &&
                shown(harness, QStringLiteral("chatView"))->property("chatId").toDouble() ==
                    double(kOpenChat),
            kStepWait);
        QTRY_VERIFY_WITH_TIMEOUT(!rowIds(harness).isEmpty(), kLongWait);
        // The list has taken its first place: it re-places its newest row for a few frames.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QQuickItem* list = shown(harness, QStringLiteral("messagesList"));
                return !list || (list->property("positioned").toBool() &&
                                 !list->property("jumping").toBool());
            }(),
            kStepWait);
    }

    const QString m_tls = serverTlsFolder();
};

CORVALUND_TEST(ContinuityJourneyTest)

#include "continuity_journey_test.moc"
