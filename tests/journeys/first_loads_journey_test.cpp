// Journeys of what a conversation and the chat list load first: a chat with many unread
// messages opens where they begin, and a sign-in while live events pour in loads everything
// once, folders included.

#include <QAbstractItemModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "chat_list_fixture.h"
#include "demo_organization.h"
#include "journey_support.h"
#include "test_registry.h"
#include "view_harness.h"

using namespace journeys;

namespace {
QQuickItem* shown(ViewHarness& harness, const QString& name) {
    return harness.window() ? shownItem(harness.window()->contentItem(), name) : nullptr;
}

// The part of the item inside the list's viewport, in the list's coordinates; empty when none.
QRectF inView(QQuickItem* list, QQuickItem* item) {
    const QRectF box = item->mapRectToItem(list, QRectF(0, 0, item->width(), item->height()));
    return box.intersected(QRectF(0, 0, list->width(), list->height()));
}

// The ids a read mark of the user's flags request named.
QList<qint64> markedRead(const QVariantMap& form) {
    QList<qint64> ids;
    if (form.value(QStringLiteral("flag")) != QLatin1String("read") ||
        form.value(QStringLiteral("op")) != QLatin1String("add"))
        return ids;
    for (const QJsonValue& id :
         QJsonDocument::fromJson(form.value(QStringLiteral("messages")).toString().toUtf8())
             .array())
        ids.append(id.toInteger());
    return ids;
}

// The pages of messages asked for whose query has this anchor and, given, narrow term.
int pagesAsked(const QList<QVariantMap>& pages, const QString& anchor, const QString& narrowing) {
    int n = 0;
    for (const QVariantMap& page : pages) {
        const QString narrow = page.value(QStringLiteral("narrow")).toString();
        const bool narrowed =
            !narrow.isEmpty() && narrow != QLatin1String("[]") && narrow != QLatin1String("null");
        if (page.value(QStringLiteral("anchor")).toString() != anchor) continue;
        if (narrowing.isEmpty() ? !narrowed : narrow.contains(narrowing)) ++n;
    }
    return n;
}

void windowSizes() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide") << kWide;
    QTest::newRow("narrow") << kNarrow;
}
}  // namespace

class FirstLoadsJourneyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        ViewHarness::prepareProcess();
        QVERIFY(!m_tls.isEmpty());
        trustServerCertificate(m_tls);
    }

    void cleanupTestCase() { forgetServerCertificate(); }

    void init() { ViewHarness::failOnWarnings(); }

    void opensAtTheOldestUnreadMessage_data() { windowSizes(); }

    // Sixty unread messages, more than a page: the conversation asks for the page around the
    // oldest of them, shows it at the bottom edge with the unread marker above it, and marks
    // read nothing the user has not had in view.
    void opensAtTheOldestUnreadMessage() {
        QFETCH(QSize, size);
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        const qsizetype seeded = server.lineCount();
        server.send(QStringLiteral("unread 60"));
        const qsizetype posted =
            server.waitForLine(QStringLiteral("unread 60 "), seeded, kStepWait);
        QVERIFY(posted >= 0);
        // unread N in chat C from FIRST to LAST
        const QStringList words = server.line(posted).split(QLatin1Char(' '));
        const qint64 chatId = words.value(4).toLongLong();
        const qint64 oldest = words.value(6).toLongLong();
        const qint64 newest = words.value(8).toLongLong();
        QCOMPARE(chatId, ChatListFixture::directChatId(DemoOrganization::unreadChat));
        QCOMPARE(newest - oldest, 59);

        ViewHarness harness;
        startSignedIn(harness, url, size);
        if (QTest::currentTestFailed()) return;
        showChatRow(harness, chatId);
        if (QTest::currentTestFailed()) return;
        const qsizetype opened = server.lineCount();
        harness.click(QStringLiteral("chatItem_%1").arg(chatId));

        // The conversation's first page: around the oldest unread message.
        QQuickItem* list = nullptr;
        QAbstractItemModel* messages = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (list = shown(harness, QStringLiteral("messagesListView"))) != nullptr &&
                (messages = list->property("model").value<QAbstractItemModel*>()) != nullptr &&
                messages->rowCount() > 1,
            kLongWait);
        QList<QVariantMap> pages = server.forms("GET", "/api/v1/messages", opened);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.first().value("anchor").toString(), QString::number(oldest));

        // At the bottom edge, the unread marker in the gap above it, the newest out of reach.
        const QString row = QStringLiteral("messageRow_%1").arg(oldest);
        QQuickItem* first = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((first = shownItem(list, row)) != nullptr &&
                                     !inView(list, first).isEmpty() &&
                                     !list->property("moving").toBool(),
                                 kStepWait);
        QQuickItem* marker = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (marker = shownItem(first, QStringLiteral("unreadMessagesMarker"))) != nullptr,
            kStepWait);
        // Settled: the positioning repeats while the rows above lay out.
        QTest::qWait(500);
        first = shownItem(list, row);
        QVERIFY(first);
        marker = shownItem(first, QStringLiteral("unreadMessagesMarker"));
        QVERIFY(marker);
        QVERIFY2(inView(list, marker).height() >= marker->height() * 0.99,
                 "the unread marker is not in view");
        const QRectF box = inView(list, first);
        QVERIFY2(box.bottom() >= list->height() - 24,
                 qPrintable(QStringLiteral("the oldest unread message ends at %1 of %2")
                                .arg(box.bottom())
                                .arg(list->height())));
        QVERIFY(
            !shownItem(list, QStringLiteral("messageRow_%1").arg(newest)) ||
            inView(list, shownItem(list, QStringLiteral("messageRow_%1").arg(newest))).isEmpty());

        // What the user had in view is marked read, after the marks' short wait; nothing newer.
        QTRY_VERIFY_WITH_TIMEOUT(!server.forms("POST", "/api/v1/messages/flags", opened).isEmpty(),
                                 kStepWait);
        QTest::qWait(1500);
        QVERIFY(server.registrations() >= 0);
        QSet<qint64> read;
        for (const QVariantMap& form : server.forms("POST", "/api/v1/messages/flags", opened))
            for (qint64 id : markedRead(form)) read.insert(id);
        QCOMPARE(read, QSet<qint64>{oldest});
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    void signInDuringABurstOfEvents_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("stored");
        QTest::newRow("wide") << kWide << false;
        QTest::newRow("narrow") << kNarrow << false;
        // A start signed in from an earlier run reads the organizations while it loads.
        QTest::newRow("signed in before, wide") << kWide << true;
    }

    // Half a second after the new queue registers, one event of every kind arrives (a channel
    // subscribed to and left, colleagues added and changed, messages, reactions, flags...):
    // each first load runs once, and the folders show with "All" first.
    void signInDuringABurstOfEvents() {
        QFETCH(QSize, size);
        QFETCH(bool, stored);
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        const qsizetype seeded = server.lineCount();
        server.send(QStringLiteral("burst-on-register 500"));
        QVERIFY(server.waitForLine(QStringLiteral("burst armed"), seeded, kStepWait) >= 0);

        ViewHarness harness;
        const qsizetype start = server.lineCount();
        if (stored) {
            startSignedIn(harness, url, size);
        } else {
            harness.forgetCredentialsAtEnd(url);
            harness.startServices();
            QVERIFY(harness.openWindow(size));
            signIn(harness, url);
        }
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(chatRows(harness) >= 10, kLongWait);
        QVERIFY(server.waitForLine(QStringLiteral("burst of "), start, kLongWait) >= 0);

        // The folders: "All", then the organization's own.
        const QString folder =
            isWide(size) ? QStringLiteral("railFolder_%1") : QStringLiteral("stripFolder_%1");
        for (int n = 0; n < ChatListFixture::folderUuids().size(); ++n)
            QTRY_VERIFY2_WITH_TIMEOUT(shown(harness, folder.arg(n)), qPrintable(folder.arg(n)),
                                      kLongWait);
        QQuickItem* all = shown(harness, folder.arg(0));
        QQuickItem* title = shownItem(all, QStringLiteral("folderTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("All"));

        // Whatever the events set off has started within a few seconds; the server's answer
        // to a command puts every request made until then in its output.
        QTest::qWait(3000);
        QVERIFY(server.registrations() >= 0);
        const QList<QVariantMap> pages = server.forms("GET", "/api/v1/messages", start);
        QString requests = describe(server.requestsSince(start));
        for (const QVariantMap& page : pages)
            requests += QStringLiteral("\n  page %1 %2")
                            .arg(page.value("anchor").toString(), page.value("narrow").toString());
        const auto once = [&](const char* what, int count) {
            QVERIFY2(count == 1, qPrintable(QStringLiteral("%1 asked for %2 times:\n%3")
                                                .arg(QLatin1String(what))
                                                .arg(count)
                                                .arg(requests)));
        };
        once("the first page of the chat list", pagesAsked(pages, "newest", QString()));
        if (QTest::currentTestFailed()) return;
        once("the unread messages", pagesAsked(pages, "newest", "unread"));
        if (QTest::currentTestFailed()) return;
        once("the drafts", server.count("GET", "/api/v1/drafts", start));
        if (QTest::currentTestFailed()) return;
        once("the subscriptions", server.count("GET", "/api/v1/users/me/subscriptions", start));
        if (QTest::currentTestFailed()) return;
        once("the own user", server.count("GET", "/api/v1/users/me", start));
        if (QTest::currentTestFailed()) return;
        once("the folders", server.count("GET", "/corvalund/v1/folders/", start));
        if (QTest::currentTestFailed()) return;
        once("the folder items", server.count("GET", "/corvalund/v1/folder_items/", start));
        if (QTest::currentTestFailed()) return;
        once("the event queue", server.count("POST", "/api/v1/register", start));
        if (QTest::currentTestFailed()) return;
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

private:
    const QString m_tls = serverTlsFolder();
};

CORVALUND_TEST(FirstLoadsJourneyTest)

#include "first_loads_journey_test.moc"
