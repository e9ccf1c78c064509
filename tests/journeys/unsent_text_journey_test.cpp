// Journeys of a message typed into a channel topic whose channel has not loaded: the fake server
// holds the channel's record, or refuses it. The text stays in the composer until the message
// can go, and then it goes once; a conversation that failed to load offers a retry, and loads
// again when the organization's connection comes back.

#include <QAbstractItemModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QTest>

#include "app/app_scope.h"
#include "app/corvalund_app.h"
#include "chat_list_fixture.h"
#include "features/messages/messages_select_cubit.h"
#include "i18n/locale_settings.h"
#include "i18n/translations.h"
#include "journey_support.h"
#include "rich_messages.h"
#include "test_registry.h"
#include "view_harness.h"

using namespace journeys;

namespace {
// The topic "ideas" of "releases".
const int kChannel = 2;
const QString kTopic = QStringLiteral("ideas");

QQuickItem* shown(ViewHarness& harness, const QString& name) {
    return harness.window() ? shownItem(harness.window()->contentItem(), name) : nullptr;
}

QString textOf(ViewHarness& harness, const QString& name) {
    QQuickItem* found = shown(harness, name);
    return found ? found->property("text").toString() : QString();
}

QString composerText(ViewHarness& harness) {
    return textOf(harness, QStringLiteral("composerField"));
}

QString channelRecordPath() {
    return QStringLiteral("/api/v1/streams/%1").arg(ChatListFixture::channelId(kChannel));
}

// The shown conversation lists the topic's messages, every one of them.
bool topicShown(ViewHarness& harness) {
    QQuickItem* list = shown(harness, QStringLiteral("messagesListView"));
    auto* messages = list ? list->property("model").value<QAbstractItemModel*>() : nullptr;
    if (!messages || messages->rowCount() < rich_messages::bodies().size() + 1) return false;
    const int subject = messages->roleNames().key("subject", -1);
    for (int row = 0; row < messages->rowCount(); ++row)
        if (messages->index(row, 0).data(subject).toString() != kTopic) return false;
    return true;
}

// The rows of the shown conversation whose HTML holds the text.
int rowsWith(ViewHarness& harness, const QString& text) {
    QQuickItem* list = shown(harness, QStringLiteral("messagesListView"));
    auto* messages = list ? list->property("model").value<QAbstractItemModel*>() : nullptr;
    int rows = 0;
    for (int row = 0; messages && row < messages->rowCount(); ++row) {
        const QModelIndex index = messages->index(row, 0);
        if (index.data(messages->roleNames().key("content", -1)).toString().contains(text)) ++rows;
    }
    return rows;
}

// The channel's records the server answered after the first `after` lines, by status.
QList<int> channelAnswers(const ServerProcess& server, qsizetype after) {
    QList<int> statuses;
    for (const ServerRequest& request : server.requestsSince(after))
        if (request.method == QLatin1String("GET") && request.path == channelRecordPath())
            statuses.append(request.status);
    return statuses;
}

void command(ServerProcess& server, const QString& line, const QString& answer) {
    const qsizetype before = server.lineCount();
    server.send(line);
    QVERIFY2(server.waitForLine(answer, before, kStepWait) >= 0, qPrintable(line));
}

// Opens the topic from the chat list as a user does, whatever its channel's record does: the
// channel's row, then the topic's (under the row on wide windows, in the topic panel on narrow
// ones). Waits for the topic's screen with its composer.
void openTopic(ViewHarness& harness, bool wide) {
    const qint64 chatId = ChatListFixture::channelChatId(kChannel);
    showChatRow(harness, chatId);
    if (QTest::currentTestFailed()) return;
    harness.click(item(harness, QStringLiteral("chatItem_%1").arg(chatId)));
    if (wide) {
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("topicItem_") + kTopic),
                                 kStepWait);
        QQuickItem* topics = item(harness, QStringLiteral("topicsUnderChat"));
        QVERIFY(topics);
        // Tapped once the box has grown to them: a tap while it slides lands elsewhere.
        QTRY_COMPARE_WITH_TIMEOUT(topics->parentItem()->parentItem()->height(), topics->height(),
                                  kStepWait);
        harness.click(item(harness, QStringLiteral("topicItem_") + kTopic));
    } else {
        const QString name = QStringLiteral("mobileTopicItem_") + kTopic;
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, name), kStepWait);
        // The topic panel slides in from the right: tapped once it is in place.
        QQuickItem* panel = item(harness, QStringLiteral("topics_list"));
        QVERIFY(panel);
        QTRY_COMPARE_WITH_TIMEOUT(panel->x() + panel->width(), panel->parentItem()->width(),
                                  kStepWait);
        harness.click(item(harness, name));
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        shown(harness, QStringLiteral("channelChatView")) &&
            shown(harness, QStringLiteral("channelChatView"))->property("topicName") == kTopic,
        kStepWait);
    QTRY_VERIFY_WITH_TIMEOUT(shown(harness, QStringLiteral("composerField")), kStepWait);
}

MessagesSelectCubit& selection(ViewHarness& harness) {
    return *harness.app().scope()->messagesSelectCubit();
}

// A reply to the newest message of the chat with Lena Koch, chosen as a user does (the message's
// menu, Reply): the message becomes the forward list, which the next message sent quotes. Back
// at the chat list afterwards.
void chooseForwardList(ViewHarness& harness, bool wide) {
    const qint64 chatId = ChatListFixture::directChatId(2);
    showChatRow(harness, chatId);
    if (QTest::currentTestFailed()) return;
    harness.click(item(harness, QStringLiteral("chatItem_%1").arg(chatId)));
    QQuickItem* list = nullptr;
    QAbstractItemModel* messages = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (list = shown(harness, QStringLiteral("messagesListView"))) != nullptr &&
            (messages = list->property("model").value<QAbstractItemModel*>()) != nullptr &&
            messages->rowCount() > 0 && shown(harness, QStringLiteral("chatView")),
        kLongWait);
    const qint64 newest =
        messages->index(0, 0).data(messages->roleNames().key("messageId", -1)).toLongLong();
    QQuickItem* bubble = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (bubble = shownItem(list, QStringLiteral("messageBubble_%1").arg(newest))) != nullptr,
        kStepWait);
    harness.click(bubble, Qt::RightButton, QPointF(8, 8));
    QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("messageMenuPanel")), kStepWait);
    // Grown to full size: while it opens, a click meant for an entry closes it.
    QTRY_COMPARE_WITH_TIMEOUT(
        harness.find(QStringLiteral("messageContextMenu"))->property("progress").toReal(), 1.0,
        kStepWait);
    clickWhenShown(harness, QStringLiteral("menuReply"));
    QTRY_COMPARE_WITH_TIMEOUT(selection(harness).selectedCount(), 1, kStepWait);
    if (!wide) {
        clickWhenShown(harness, QStringLiteral("conversationBack"));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(harness, QStringLiteral("chatView")), kStepWait);
    }
}

// Types into the composer as a user does, then presses Enter.
void typeAndSend(ViewHarness& harness, const QString& text) {
    QQuickItem* field = shown(harness, QStringLiteral("composerField"));
    QVERIFY(field);
    field->forceActiveFocus();
    if (!text.isEmpty()) harness.type(field, text);
    QTest::keyClick(harness.window(), Qt::Key_Return);
}

// Enter on a conversation that cannot take the message: the text stays, and the snackbar says
// why.
void expectKept(ViewHarness& harness, const QString& text) {
    QTRY_COMPARE_WITH_TIMEOUT(textOf(harness, QStringLiteral("errorSnackBarText")),
                              t().input().notLoaded(), kStepWait);
    QCOMPARE(composerText(harness), text);
}

// The topic is open and shown; Enter sends the text waiting in the composer, after the forward
// list's quote when there is one: one message to the topic, shown once, and the composer and
// the forward list empty.
void expectSentOnce(ServerProcess& server, ViewHarness& harness, const QString& text,
                    qsizetype since, bool forwarding = false) {
    QTRY_VERIFY_WITH_TIMEOUT(topicShown(harness), kLongWait);
    QCOMPARE(composerText(harness), text);
    // Nothing was sent while the channel was missing.
    QCOMPARE(server.count("POST", "/api/v1/messages", since), 0);
    const qsizetype sending = server.lineCount();
    typeAndSend(harness, QString());
    QTRY_COMPARE_WITH_TIMEOUT(rowsWith(harness, text), 1, kLongWait);
    const QList<QVariantMap> sent = server.forms("POST", "/api/v1/messages", sending);
    QCOMPARE(sent.size(), 1);
    const QString content = sent.first().value("content").toString();
    if (forwarding) {
        QVERIFY2(content.contains(QStringLiteral("```quote\n")) &&
                     content.endsWith(QStringLiteral("\n") + text),
                 qPrintable(content));
    } else {
        QCOMPARE(content, text);
    }
    QCOMPARE(selection(harness).selectedCount(), 0);
    QCOMPARE(sent.first().value("topic").toString(), kTopic);
    QCOMPARE(QJsonDocument::fromJson(sent.first().value("to").toString().toUtf8()).array(),
             QJsonArray{ChatListFixture::channelId(kChannel)});
    QCOMPARE(composerText(harness), QString());
    QCOMPARE(server.count("POST", "/api/v1/messages", since), 1);
    QCOMPARE(rowsWith(harness, text), 1);
}
}  // namespace

class UnsentTextJourneyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        ViewHarness::prepareProcess();
        QVERIFY(!m_tls.isEmpty());
        trustServerCertificate(m_tls);
    }

    void cleanupTestCase() { forgetServerCertificate(); }

    void init() { ViewHarness::failOnWarnings(); }

    void heldChannelKeepsTheText_data() { sizes(); }

    // The channel's record comes late: a message typed and sent meanwhile stays in the composer
    // with the forward list, and goes once, quoting it, when Enter is pressed after the channel
    // has come.
    void heldChannelKeepsTheText() {
        QFETCH(QSize, size);
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        startSignedIn(harness, url, size);
        if (QTest::currentTestFailed()) return;
        chooseForwardList(harness, isWide(size));
        if (QTest::currentTestFailed()) return;
        command(server, QStringLiteral("hold-channels"), QStringLiteral("holding channels"));
        const qsizetype since = server.lineCount();
        openTopic(harness, isWide(size));
        if (QTest::currentTestFailed()) return;

        const QString text = QStringLiteral("Typed before the channel came");
        typeAndSend(harness, text);
        expectKept(harness, text);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(selection(harness).selectedCount(), 1);
        QVERIFY(visible(harness, QStringLiteral("forwardBanner")));
        QVERIFY(!visible(harness, QStringLiteral("conversationError")));
        QVERIFY(channelAnswers(server, since).isEmpty());

        command(server, QStringLiteral("release-channels"), QStringLiteral("channels released"));
        expectSentOnce(server, harness, text, since, true);
        if (QTest::currentTestFailed()) return;
        QVERIFY(!channelAnswers(server, since).contains(500));
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    void refusedChannelOffersARetry_data() { sizes(); }

    // The channel's record is refused: "Some error..." with a retry in place of the messages,
    // the text typed stays; a retry while the server still refuses fails again, and one after
    // it answers opens the topic, where the text goes once.
    void refusedChannelOffersARetry() {
        QFETCH(QSize, size);
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        startSignedIn(harness, url, size);
        if (QTest::currentTestFailed()) return;
        command(server, QStringLiteral("refuse-channels"), QStringLiteral("refusing channels"));
        const qsizetype since = server.lineCount();
        openTopic(harness, isWide(size));
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("conversationRetry")), kStepWait);
        QCOMPARE(textOf(harness, QStringLiteral("conversationError")),
                 QStringLiteral("Some error..."));

        const QString text = QStringLiteral("Typed into a channel that did not load");
        typeAndSend(harness, text);
        expectKept(harness, text);
        if (QTest::currentTestFailed()) return;

        // Still refused: the retry asks once more and fails again.
        const qsizetype retried = server.lineCount();
        clickWhenShown(harness, QStringLiteral("conversationRetry"));
        QTRY_COMPARE_WITH_TIMEOUT(channelAnswers(server, retried), QList<int>{500}, kStepWait);
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("conversationRetry")), kStepWait);
        QCOMPARE(composerText(harness), text);

        command(server, QStringLiteral("release-channels"), QStringLiteral("channels released"));
        const qsizetype released = server.lineCount();
        clickWhenShown(harness, QStringLiteral("conversationRetry"));
        expectSentOnce(server, harness, text, since);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(channelAnswers(server, released), QList<int>{200});
        QVERIFY(!visible(harness, QStringLiteral("conversationError")));
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    // A topic that failed to load while the server was failing loads by itself once the
    // organization's connection is back after an outage.
    void returningConnectionLoadsTheTopic() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        startSignedIn(harness, url, kWide);
        if (QTest::currentTestFailed()) return;
        command(server, QStringLiteral("refuse-channels"), QStringLiteral("refusing channels"));
        openTopic(harness, true);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("conversationRetry")), kStepWait);

        const qsizetype before = server.lineCount();
        server.send(QStringLiteral("outage 3"));
        const qsizetype down = server.waitForLine(QStringLiteral("down"), before, kStepWait);
        QVERIFY(down >= 0);
        // Answered again once the server is back.
        command(server, QStringLiteral("release-channels"), QStringLiteral("channels released"));
        QVERIFY2(server.waitForLine(QStringLiteral("ready "), down, kLongWait) >= 0,
                 "the fake server did not come back");
        QTRY_VERIFY_WITH_TIMEOUT(topicShown(harness), kLongWait);
        QVERIFY(server.count("POST", "/api/v1/register", down) > 0);
        QCOMPARE(channelAnswers(server, down), QList<int>{200});
        QVERIFY(!visible(harness, QStringLiteral("conversationError")));
    }

    // The whole channel, no topic chosen: the banner asks for a topic and there is no
    // composer to type into. Keys typed on the open screen send nothing.
    void wholeChannelTakesNoText() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        startSignedIn(harness, url, kWide);
        if (QTest::currentTestFailed()) return;
        const qint64 chatId = ChatListFixture::channelChatId(kChannel);
        showChatRow(harness, chatId);
        if (QTest::currentTestFailed()) return;
        harness.click(item(harness, QStringLiteral("chatItem_%1").arg(chatId)));
        QQuickItem* list = nullptr;
        QAbstractItemModel* messages = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            shown(harness, QStringLiteral("channelChatView")) &&
                (list = shown(harness, QStringLiteral("messagesListView"))) != nullptr &&
                (messages = list->property("model").value<QAbstractItemModel*>()) != nullptr &&
                messages->rowCount() > 0,
            kLongWait);
        QCOMPARE(shown(harness, QStringLiteral("channelChatView"))->property("topicName"),
                 QVariant(QString()));
        QVERIFY(!shown(harness, QStringLiteral("composerField")));

        const qsizetype since = server.lineCount();
        for (const char key : {'u', 'n', 's', 'e', 'e', 'n'})
            QTest::keyClick(harness.window(), key);
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTest::qWait(1500);
        QCOMPARE(server.count("POST", "/api/v1/messages", since), 0);
        QCOMPARE(composerText(harness), QString());
    }

private:
    static void sizes() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << kWide;
        QTest::newRow("narrow") << kNarrow;
    }

    const QString m_tls = serverTlsFolder();
};

CORVALUND_TEST(UnsentTextJourneyTest)

#include "unsent_text_journey_test.moc"
