// A journey against a server of the feature level of the server's API description, which leaves
// out what came later (a channel's subscriber count), and which refuses the organization's icon:
// every channel (as a whole on wide windows, which offer that) and every topic of it opens with
// its messages and its member count, and the icon's tile shows the organization's initial, in
// the bar of wide windows and the drawer of narrow ones.

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

#include "app/app_scope.h"
#include "chat_list_fixture.h"
#include "demo_organization.h"
#include "features/channel_chat/channel_chat_cubit.h"
#include "features/organizations/organizations_cubit.h"
#include "journey_support.h"
#include "test_registry.h"
#include "view_harness.h"

using namespace journeys;

namespace {
constexpr int kChannels = 6;
const QString kIconPath = QStringLiteral("/static/images/realm-icon.png");

QQuickItem* shown(ViewHarness& harness, const QString& name) {
    return harness.window() ? shownItem(harness.window()->contentItem(), name) : nullptr;
}

QString textOf(QQuickItem* item) {
    return item ? item->property("text").toString() : QString();
}

QVariant roleOf(QAbstractItemModel* model, int row, const char* role) {
    return model->index(row, 0).data(model->roleNames().key(role, -1));
}

// The title of the channel's row in the chat list.
QString chatTitle(ViewHarness& harness, qint64 chatId) {
    auto* list = item(harness, QStringLiteral("chatList"));
    auto* model = list ? list->property("model").value<QAbstractItemModel*>() : nullptr;
    for (int row = 0; model && row < model->rowCount(); ++row)
        if (roleOf(model, row, "chatId").toLongLong() == chatId)
            return roleOf(model, row, "displayTitle").toString();
    return {};
}

// The names of the topic rows shown inside `root` whose object names start with `prefix`;
// none while placeholders stand in for them.
QStringList topicRows(QQuickItem* root, const QString& prefix) {
    QStringList names;
    if (!root) return names;
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible()) continue;
        if (child->objectName().startsWith(prefix)) {
            if (child->property("placeholder").toBool()) return {};
            names.append(child->objectName().mid(prefix.size()));
        } else {
            const QStringList inside = topicRows(child, prefix);
            if (inside.isEmpty() && shownItem(child, prefix)) return {};
            names.append(inside);
        }
    }
    if (names.contains(QString())) return {};
    return names;
}

// Scrolls the chat list until the item lies wholly inside it; whether it does.
bool inView(ViewHarness& harness, QQuickItem* target) {
    QQuickItem* list = item(harness, QStringLiteral("chatList"));
    if (!list || !target) return false;
    const qreal top = target->mapToItem(list, QPointF(0, 0)).y();
    const qreal contentY = list->property("contentY").toReal();
    if (top < 0) {
        list->setProperty("contentY", contentY + top);
        return false;
    }
    if (top + target->height() > list->height()) {
        list->setProperty("contentY", contentY + top + target->height() - list->height());
        return false;
    }
    return true;
}

// What the open conversation of the channel shows, or why it is not (yet) what it must be: the
// channel's header with its name, the topic and a member count that is the members' (at least
// the user), its messages (under the topic, when one is open) and no error.
QString channelShown(ViewHarness& harness, const QString& channel, const QString& topic) {
    ChannelChatCubit* cubit = harness.app().scope()->channelChatCubit();
    if (!shown(harness, QStringLiteral("channelChatView"))) return QStringLiteral("no channel");
    if (visible(harness, QStringLiteral("conversationError")))
        return QStringLiteral("the error: ") +
               textOf(item(harness, QStringLiteral("conversationError")));
    if (!cubit->channelLoaded() || cubit->topicName() != topic)
        return QStringLiteral("the channel loads");
    QQuickItem* title = shown(harness, QStringLiteral("channelAppBarTitle"));
    if (!title || title->opacity() < 1) return QStringLiteral("the header's placeholders");
    const QString name = textOf(shownItem(title, QStringLiteral("channelTitleName")));
    if (name != channel) return QStringLiteral("the header names ") + name;
    const qsizetype members = cubit->channelMembers().size();
    const QString count = textOf(shownItem(title, QStringLiteral("channelTitleMembers")));
    if (members < 1 || count != QStringLiteral("%1 members").arg(members))
        return QStringLiteral("the count \"%1\" for %2 members").arg(count).arg(members);
    if (cubit->firstPage() != ChatCubitMixin::FirstPage::loaded || cubit->isMessagesPending())
        return QStringLiteral("the messages load");
    QQuickItem* list = shown(harness, QStringLiteral("messagesListView"));
    auto* messages = list ? list->property("model").value<QAbstractItemModel*>() : nullptr;
    if (!messages || messages->rowCount() == 0) return QStringLiteral("no messages");
    for (int row = 0; !topic.isEmpty() && row < messages->rowCount(); ++row) {
        const QString subject = roleOf(messages, row, "subject").toString();
        if (subject.compare(topic, Qt::CaseInsensitive) != 0)
            return QStringLiteral("a message of \"%1\"").arg(subject);
    }
    return QStringLiteral("open");
}

void expectOpen(ViewHarness& harness, const QString& channel, const QString& topic) {
    QTRY_COMPARE_WITH_TIMEOUT(channelShown(harness, channel, topic), QStringLiteral("open"),
                              kStepWait);
}

// The organization's tile inside `root`: its initial shown, not its picture.
QString tileShows(QQuickItem* root) {
    if (!root) return QStringLiteral("no tile");
    if (shownItem(root, QStringLiteral("organizationIconPicture")))
        return QStringLiteral("the picture");
    if (QQuickItem* initial = shownItem(root, QStringLiteral("organizationIconInitial")))
        return textOf(initial);
    return QStringLiteral("an empty tile");
}
}  // namespace

class ServerLevelJourneyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        ViewHarness::prepareProcess();
        QVERIFY(!m_tls.isEmpty());
        trustServerCertificate(m_tls);
    }

    void cleanupTestCase() { forgetServerCertificate(); }

    // Every warning fails the journey, but the organization icon's report of its refused
    // picture.
    void init() {
        QTest::failOnWarning(QRegularExpression(
            QStringLiteral("^(?!.*/OrganizationIcon\\.qml:\\d+:\\d+: QML QQuickImage: )")));
    }

    void everyChannelAndTopicOpens_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << kWide;
        QTest::newRow("narrow") << kNarrow;
    }

    void everyChannelAndTopicOpens() {
        QFETCH(QSize, size);
        const bool wide = isWide(size);
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        const qsizetype seeded = server.lineCount();
        server.send(QStringLiteral("level description"));
        QVERIFY(server.waitForLine(QStringLiteral("level description"), seeded, kStepWait) >= 0);
        server.send(QStringLiteral("refuse-icon"));
        QVERIFY(server.waitForLine(QStringLiteral("refusing the icon"), seeded, kStepWait) >= 0);

        ViewHarness harness;
        startSignedIn(harness, url, size);
        if (QTest::currentTestFailed()) return;

        // The refused icon: the organization's initial on its tile, in the bar or the drawer.
        const QString initial = QString::fromLatin1(DemoOrganization::name).left(1);
        if (wide) {
            const QVariantList organizations =
                harness.app().scope()->organizationsCubit()->state().items();
            QCOMPARE(organizations.size(), 1);
            const QString tile =
                QStringLiteral("organization_%1")
                    .arg(organizations.constFirst().toMap().value("id").toLongLong());
            QTRY_COMPARE_WITH_TIMEOUT(tileShows(shown(harness, tile)), initial, kStepWait);
        } else {
            clickWhenShown(harness, QStringLiteral("appBarLeading"));
            QTRY_COMPARE_WITH_TIMEOUT(tileShows(shown(harness, QStringLiteral("organizationRow0"))),
                                      initial, kStepWait);
            QTest::keyClick(harness.window(), Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!visible(harness, QStringLiteral("organizationRow0")),
                                     kStepWait);
        }
        if (QTest::currentTestFailed()) return;
        QVERIFY(server.registrations() >= 1);
        QList<ServerRequest> icons;
        for (const ServerRequest& request : server.requestsSince(seeded))
            if (request.path == kIconPath) icons.append(request);
        QVERIFY2(!icons.isEmpty(), "the icon was not asked for");
        for (const ServerRequest& request : std::as_const(icons)) QCOMPARE(request.status, 401);

        int topicsOpened = 0;
        for (int c = 0; c < kChannels; ++c) {
            const qint64 chatId = ChatListFixture::channelChatId(c);
            showChatRow(harness, chatId);
            if (QTest::currentTestFailed()) return;
            const QString channel = chatTitle(harness, chatId);
            QVERIFY(!channel.isEmpty());
            const QString rowName = QStringLiteral("chatItem_%1").arg(chatId);
            harness.click(rowName);
            QStringList topics;
            if (wide) {
                // The whole channel opens in the pane; its topics unfold under its row.
                expectOpen(harness, channel, QString());
                if (QTest::currentTestFailed()) return;
                const QString prefix = QStringLiteral("topicItem_");
                QTRY_VERIFY_WITH_TIMEOUT(
                    !(topics = topicRows(item(harness, rowName), prefix)).isEmpty(), kStepWait);
                QQuickItem* under =
                    shownItem(item(harness, rowName), QStringLiteral("topicsUnderChat"));
                QVERIFY(under);
                // Tapped once the box has grown to them: a tap while it slides lands elsewhere.
                QTRY_COMPARE_WITH_TIMEOUT(under->parentItem()->parentItem()->height(),
                                          under->height(), kStepWait);
                for (const QString& topic : std::as_const(topics)) {
                    QQuickItem* topicRow = shownItem(item(harness, rowName), prefix + topic);
                    QTRY_VERIFY_WITH_TIMEOUT(inView(harness, topicRow), kStepWait);
                    harness.click(topicRow);
                    expectOpen(harness, channel, topic);
                    if (QTest::currentTestFailed()) return;
                    qInfo("opened \"%s\" of %s", qPrintable(topic), qPrintable(channel));
                    ++topicsOpened;
                }
                // Folded again, so the next channel's topics are the only ones shown.
                QQuickItem* card =
                    shownItem(item(harness, rowName), QStringLiteral("chatItemCard"));
                QTRY_VERIFY_WITH_TIMEOUT(inView(harness, card), kStepWait);
                harness.click(card);
                QTRY_VERIFY_WITH_TIMEOUT(!item(harness, rowName)->property("expanded").toBool(),
                                         kStepWait);
            } else {
                // The channel's topics slide in from the right; each opens on a page of its
                // own, and the way back leads to them again.
                const QString prefix = QStringLiteral("mobileTopicItem_");
                QQuickItem* panel = item(harness, QStringLiteral("topics_list"));
                QVERIFY(panel);
                QTRY_VERIFY_WITH_TIMEOUT(!(topics = topicRows(panel, prefix)).isEmpty(), kStepWait);
                for (const QString& topic : std::as_const(topics)) {
                    QTRY_COMPARE_WITH_TIMEOUT(panel->x() + panel->width(),
                                              panel->parentItem()->width(), kStepWait);
                    QTRY_VERIFY_WITH_TIMEOUT(shownItem(panel, prefix + topic), kStepWait);
                    harness.click(shownItem(panel, prefix + topic));
                    expectOpen(harness, channel, topic);
                    if (QTest::currentTestFailed()) return;
                    qInfo("opened \"%s\" of %s", qPrintable(topic), qPrintable(channel));
                    ++topicsOpened;
                    clickWhenShown(harness, QStringLiteral("conversationBack"));
                    QTRY_VERIFY_WITH_TIMEOUT(!shown(harness, QStringLiteral("channelChatView")),
                                             kStepWait);
                }
                clickWhenShown(harness, QStringLiteral("appBarLeading"));
                QTRY_VERIFY_WITH_TIMEOUT(panel->x() >= panel->parentItem()->width(), kStepWait);
            }
        }
        QVERIFY(topicsOpened >= kChannels * 4);
        // Each channel and its subscribers were asked for, and answered. The server prints each
        // request before it answers, so once it answers a command it has printed them all.
        QVERIFY(server.registrations() >= 1);
        const QList<ServerRequest> requests = server.requestsSince(seeded);
        for (int c = 0; c < kChannels; ++c) {
            const QString path =
                QStringLiteral("/api/v1/streams/%1").arg(ChatListFixture::channelId(c));
            for (const QString& asked : {path, path + QStringLiteral("/members")}) {
                const bool answered = std::any_of(
                    requests.cbegin(), requests.cend(),
                    [&](const ServerRequest& r) { return r.path == asked && r.status == 200; });
                QVERIFY2(answered, qPrintable(asked + QStringLiteral(" was not answered:\n") +
                                              describe(requests)));
            }
        }
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

private:
    const QString m_tls = serverTlsFolder();
};

CORVALUND_TEST(ServerLevelJourneyTest)

#include "server_level_journey_test.moc"
