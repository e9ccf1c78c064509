// Activity journeys: the starred, mentions and reactions screens of the whole program window
// against the standalone fake server, reached from "My activity" as a user does.

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>

#include "app/corvalund_app.h"
#include "chat_list_fixture.h"
#include "demo_organization.h"
#include "journey_support.h"
#include "navigation/router.h"
#include "test_registry.h"
#include "view_harness.h"

using namespace journeys;

namespace {
// The entries of "My activity", by their place.
constexpr int kStarredEntry = 1;
constexpr int kMentionsEntry = 2;
constexpr int kReactionsEntry = 3;

QQuickItem* shown(ViewHarness& harness, const QString& name) {
    return harness.window() ? shownItem(harness.window()->contentItem(), name) : nullptr;
}

// The messages the shown activity screen lists.
QAbstractItemModel* listed(ViewHarness& harness) {
    QQuickItem* list = shown(harness, QStringLiteral("activityMessages"));
    return list ? list->property("messages").value<QAbstractItemModel*>() : nullptr;
}

QStringList contents(ViewHarness& harness) {
    QStringList found;
    QAbstractItemModel* model = listed(harness);
    const int role = model ? model->roleNames().key("content", -1) : -1;
    for (int row = 0; model && row < model->rowCount(); ++row)
        found.append(model->index(row, 0).data(role).toString());
    return found;
}

qint64 idWith(ViewHarness& harness, const QString& text) {
    QAbstractItemModel* model = listed(harness);
    if (!model) return -1;
    const int content = model->roleNames().key("content", -1);
    const int id = model->roleNames().key("messageId", -1);
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data(content).toString().contains(text))
            return model->index(row, 0).data(id).toLongLong();
    return -1;
}

// Opens the entry of "My activity": in the wide window's section, or on the narrow window's
// page of it.
void openEntry(ViewHarness& harness, int entry) {
    const QString name = QStringLiteral("activityEntry_%1").arg(entry);
    const QString header = QStringLiteral("myActivityHeader");
    QTRY_VERIFY_WITH_TIMEOUT(visible(harness, name) || visible(harness, header), kStepWait);
    if (!visible(harness, name)) clickWhenShown(harness, header);
    clickWhenShown(harness, name);
}
}  // namespace

class ActivityJourneysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        ViewHarness::prepareProcess();
        QVERIFY(!m_tls.isEmpty());
        trustServerCertificate(m_tls);
    }

    void cleanupTestCase() { forgetServerCertificate(); }

    void init() { ViewHarness::failOnWarnings(); }

    // The mentions in the wide window's pane: those the server holds, one page asked; a new
    // mention joins as it comes and a plain message does not; a tap on a message's topic opens
    // that conversation in place of the screen.
    void mentionsInThePane() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        startSignedIn(harness, url);
        if (QTest::currentTestFailed()) return;
        const qsizetype opened = server.lineCount();
        openEntry(harness, kMentionsEntry);
        if (QTest::currentTestFailed()) return;
        QQuickItem* pane = item(harness, QStringLiteral("paneContent"));
        QVERIFY(pane);
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(pane, QStringLiteral("mentionsRoute")), kStepWait);
        QTRY_VERIFY_WITH_TIMEOUT(!contents(harness).isEmpty(), kLongWait);
        const QString mark = QStringLiteral("data-user-id=\"%1\"").arg(ChatListFixture::selfId);
        for (const QString& content : contents(harness))
            QVERIFY2(content.contains(mark), qPrintable(content));
        // The newest page, and the one before it that the list, not filled, asks for at once:
        // it ends the list, and nothing more is asked.
        QTRY_COMPARE_WITH_TIMEOUT(server.count("GET", "/api/v1/messages", opened), 2, kStepWait);
        const int before = int(contents(harness).size());

        server.send(QStringLiteral("message Plain news"));
        server.send(QStringLiteral("message Look here @**Mira Olsen**"));
        QTRY_VERIFY_WITH_TIMEOUT(idWith(harness, QStringLiteral("Look here")) > 0, kLongWait);
        QCOMPARE(contents(harness).size(), before + 1);
        QCOMPARE(idWith(harness, QStringLiteral("Plain news")), -1);
        QCOMPARE(server.count("GET", "/api/v1/messages", opened), 2);

        const qint64 mention = idWith(harness, QStringLiteral("Look here"));
        QQuickItem* row = shown(harness, QStringLiteral("messageItem_%1").arg(mention));
        QTRY_VERIFY_WITH_TIMEOUT(
            row = shown(harness, QStringLiteral("messageItem_%1").arg(mention)), kStepWait);
        QQuickItem* topic = shownItem(row, QStringLiteral("topicChip"));
        QVERIFY(topic);
        harness.click(topic);
        // The pane's content is made anew for the conversation.
        const auto conversation = [&] {
            QQuickItem* now = item(harness, QStringLiteral("paneContent"));
            return now ? shownItem(now, QStringLiteral("channelChatView")) : nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(
            conversation() &&
                conversation()->property("topicName").toString() == QStringLiteral("weekly sync"),
            kStepWait);
        QVERIFY(!shown(harness, QStringLiteral("mentionsRoute")));
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    // Signed in to two organizations, the mentions of the one shown: a mention that comes live
    // from the other is not listed, one of its own is.
    void mentionOfAnotherOrganizationIsNotListed() {
        ServerProcess other(m_tls);
        ServerProcess shownServer(m_tls);
        const QString otherUrl = other.waitUntilReady();
        const QString url = shownServer.waitUntilReady();
        QVERIFY2(!otherUrl.isEmpty() && !url.isEmpty(), "the fake servers did not start");
        ViewHarness harness;
        const OrganizationEntity elsewhere =
            harness.addOrganizationAt(QStringLiteral("Corvalund Demo A"), otherUrl,
                                      QStringLiteral("/static/images/realm-icon.png"));
        harness.storeCredentials(elsewhere, QString::fromLatin1(DemoOrganization::email),
                                 QString::fromLatin1(DemoOrganization::apiKey));
        startSignedIn(harness, url);
        if (QTest::currentTestFailed()) return;
        openEntry(harness, kMentionsEntry);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(!contents(harness).isEmpty(), kLongWait);
        // Both organizations listen live.
        QTRY_VERIFY_WITH_TIMEOUT(other.count("GET", "/api/v1/events", 0) > 0, kLongWait);

        qsizetype line = other.lineCount();
        other.send(QStringLiteral("message Elsewhere @**Mira Olsen**"));
        QCOMPARE(other.liveQueuesReached(line), 1);
        line = shownServer.lineCount();
        shownServer.send(QStringLiteral("message Right here @**Mira Olsen**"));
        QCOMPARE(shownServer.liveQueuesReached(line), 1);
        QTRY_VERIFY_WITH_TIMEOUT(idWith(harness, QStringLiteral("Right here")) > 0, kLongWait);
        QCOMPARE(idWith(harness, QStringLiteral("Elsewhere")), -1);
    }

    void emptyListsOnTheirPages_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("empty");
        QTest::newRow("starred") << kStarredEntry << "/starred"
                                 << "No starred messages";
        QTest::newRow("reactions") << kReactionsEntry << "/reactions"
                                   << "No reactions";
    }
    // On a narrow window the screens are pages of their own: the demo user has starred nothing
    // and no message of theirs has a reaction. The back arrow leaves the page.
    void emptyListsOnTheirPages() {
        QFETCH(int, entry);
        QFETCH(QString, route);
        QFETCH(QString, empty);
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        startSignedIn(harness, url, kNarrow);
        if (QTest::currentTestFailed()) return;
        const qsizetype opened = server.lineCount();
        clickWhenShown(harness, QStringLiteral("bottomBarItem0"));
        openEntry(harness, entry);
        if (QTest::currentTestFailed()) return;
        QTRY_COMPARE_WITH_TIMEOUT(harness.app().router()->location(), route, kStepWait);
        QTRY_VERIFY_WITH_TIMEOUT(shown(harness, QStringLiteral("activityEmpty")), kLongWait);
        QCOMPARE(shown(harness, QStringLiteral("activityEmpty"))->property("text").toString(),
                 empty);
        QTRY_VERIFY_WITH_TIMEOUT(server.count("GET", "/api/v1/messages", opened) >= 1, kStepWait);
        clickWhenShown(harness, QStringLiteral("activityBack"));
        QTRY_VERIFY_WITH_TIMEOUT(harness.app().router()->location() != route, kStepWait);
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    void refusedReactionIsTold_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << kWide;
        QTest::newRow("narrow") << kNarrow;
    }

    // A reaction from a message's menu that the server refuses is told in the red notice, on
    // the screen's own page of a narrow window as in the wide window's pane: the same reaction
    // given twice before the first came back.
    void refusedReactionIsTold() {
        QFETCH(QSize, size);
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        const auto release = qScopeGuard([&] { server.send(QStringLiteral("release-polls")); });
        ViewHarness harness;
        startSignedIn(harness, url, size);
        if (QTest::currentTestFailed()) return;
        if (!isWide(size)) clickWhenShown(harness, QStringLiteral("bottomBarItem0"));
        openEntry(harness, kMentionsEntry);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(!contents(harness).isEmpty(), kLongWait);
        if (!isWide(size))
            QCOMPARE(harness.app().router()->location(), QStringLiteral("/mentions"));

        // A mention in view.
        QAbstractItemModel* model = listed(harness);
        const int idRole = model->roleNames().key("messageId", -1);
        QQuickItem* bubble = nullptr;
        qint64 id = -1;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (int row = model->rowCount() - 1; row >= 0 && !bubble; --row) {
                    id = model->index(row, 0).data(idRole).toLongLong();
                    bubble = shown(harness, QStringLiteral("messageBubble_%1").arg(id));
                }
                return bubble != nullptr;
            }(),
            kStepWait);
        qsizetype line = server.lineCount();
        server.send(QStringLiteral("hold-polls"));
        QVERIFY(server.waitForLine(QStringLiteral("holding polls"), line, kStepWait) >= 0);

        const QString path = QStringLiteral("/api/v1/messages/%1/reactions").arg(id);
        const qsizetype since = server.lineCount();
        for (int n = 1; n <= 2; ++n) {
            // The menu of the first reaction has gone.
            QTRY_VERIFY_WITH_TIMEOUT(!harness.find(QStringLiteral("messageContextMenu")),
                                     kStepWait);
            harness.click(bubble, Qt::RightButton, QPointF(8, 8));
            QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("messageMenuPanel")),
                                     kStepWait);
            QTRY_COMPARE_WITH_TIMEOUT(
                harness.find(QStringLiteral("messageContextMenu"))->property("progress").toReal(),
                1.0, kStepWait);
            clickWhenShown(harness, QStringLiteral("quickReaction_thumbs_up"));
            QTRY_COMPARE_WITH_TIMEOUT(server.count("POST", path, since), n, kStepWait);
        }
        QList<int> statuses;
        for (const ServerRequest& request : server.requestsSince(since))
            if (request.path == path) statuses.append(request.status);
        QCOMPARE(statuses, (QList<int>{200, 400}));

        // Told over the screen the user looks at.
        const QString screen = QStringLiteral("mentionsRoute");
        QQuickItem* bar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (bar = shown(harness, QStringLiteral("errorSnackBarText"))) != nullptr &&
                bar->property("text").toString() == QStringLiteral("Reaction already exists."),
            kStepWait);
        const QRectF seen = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(size)).contains(seen));
        if (!isWide(size))
            QVERIFY(shownItem(shown(harness, screen), QStringLiteral("errorSnackBarText")));
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

private:
    const QString m_tls = serverTlsFolder();
};

CORVALUND_TEST(ActivityJourneysTest)

#include "activity_journeys_test.moc"
