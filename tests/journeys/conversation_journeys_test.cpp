// Conversation journeys: the whole program window reading and writing in a channel topic, a
// one-to-one, a group and the own conversation against the standalone fake server, as a user
// clicks and types. What the program sent is read from the server's own account of it.

#include <QAbstractItemModel>
#include <QBuffer>
#include <QDBusConnection>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QQuickItem>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

#include "app/app_scope.h"
#include "app/corvalund_app.h"
#include "chat_list_fixture.h"
#include "core/utils/app_logger.h"
#include "demo_organization.h"
#include "fake_notification_service.h"
#include "features/chat/chat_cubit.h"
#include "features/drafts/drafts_cubit.h"
#include "features/organizations/organizations_cubit.h"
#include "journey_support.h"
#include "navigation/router.h"
#include "test_registry.h"
#include "view_harness.h"

using namespace journeys;

namespace {
enum class Kind { topic, direct, own };

// A conversation as the chat list leads to it.
struct Conversation {
    Kind kind = Kind::direct;
    // Its row in the chat list; the own conversation is reached through "My activity".
    qint64 chatId = -1;
    // What a message or a draft goes to: the members in id order, the own user among them, or
    // the channel.
    QJsonArray to;
    QString topic;
};

const Conversation kTopic{Kind::topic, ChatListFixture::channelChatId(2),
                          QJsonArray{ChatListFixture::channelId(2)}, QStringLiteral("ideas")};
// Lena Koch: no draft of hers in the demo organization.
const Conversation kOneToOne{Kind::direct,
                             ChatListFixture::directChatId(2),
                             QJsonArray{DemoOrganization::selfId, ChatListFixture::personId(2)},
                             {}};
// Ivo Tamm, whose chat has the demo organization's draft.
const Conversation kWithDraft{Kind::direct,
                              ChatListFixture::directChatId(1),
                              QJsonArray{DemoOrganization::selfId, ChatListFixture::personId(1)},
                              {}};
const Conversation kGroup{Kind::direct,
                          ChatListFixture::groupChatId(0),
                          QJsonArray{DemoOrganization::selfId, ChatListFixture::personId(0),
                                     ChatListFixture::personId(3)},
                          {}};
const Conversation kOwn{Kind::own, -1, QJsonArray{DemoOrganization::selfId}, {}};
// The topic the server's "message" command writes to, unread.
const Conversation kWeeklySync{Kind::topic, ChatListFixture::channelChatId(0),
                               QJsonArray{ChatListFixture::channelId(0)},
                               QStringLiteral("weekly sync")};
// Sara Lind, to whom the server's "unread" command gives unread messages.
const Conversation kUnreadOneToOne{
    Kind::direct,
    ChatListFixture::directChatId(DemoOrganization::unreadChat),
    QJsonArray{DemoOrganization::selfId, ChatListFixture::personId(DemoOrganization::unreadChat)},
    {}};
// Where a conversation is left for: Sara Lind's chat, which has no draft either.
const qint64 kElsewhere = ChatListFixture::directChatId(4);
const QString kDemoDraft = QStringLiteral("See you at the review");

// The first visible item of that name in the window.
QQuickItem* shown(ViewHarness& harness, const QString& name) {
    return harness.window() ? shownItem(harness.window()->contentItem(), name) : nullptr;
}

QString textOf(ViewHarness& harness, const QString& name) {
    QQuickItem* found = shown(harness, name);
    return found ? found->property("text").toString() : QString();
}

QAbstractItemModel* shownMessages(ViewHarness& harness) {
    QQuickItem* list = shown(harness, QStringLiteral("messagesListView"));
    return list ? list->property("model").value<QAbstractItemModel*>() : nullptr;
}

QVariant roleOf(QAbstractItemModel* model, int row, const char* role) {
    return model->index(row, 0).data(model->roleNames().key(role, -1));
}

// The rows of the shown conversation whose HTML holds the text.
QList<qint64> rowsWith(ViewHarness& harness, const QString& text) {
    QList<qint64> ids;
    QAbstractItemModel* messages = shownMessages(harness);
    for (int row = 0; messages && row < messages->rowCount(); ++row)
        if (roleOf(messages, row, "content").toString().contains(text))
            ids.append(roleOf(messages, row, "messageId").toLongLong());
    return ids;
}

// Whether the message's bubble lies whole inside the list's part of the window: the user sees it.
bool inView(ViewHarness& harness, qint64 messageId) {
    QQuickItem* list = shown(harness, QStringLiteral("messagesListView"));
    QQuickItem* bubble =
        list ? shownItem(list, QStringLiteral("messageBubble_%1").arg(messageId)) : nullptr;
    if (!bubble) return false;
    const QRectF area = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    return area.contains(bubble->mapRectToScene(QRectF(0, 0, bubble->width(), bubble->height())));
}

// Types into the composer as a user does, Shift+Enter for each line break.
void typeInComposer(ViewHarness& harness, const QString& text) {
    QQuickItem* field = shown(harness, QStringLiteral("composerField"));
    QVERIFY(field);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        if (n > 0) QTest::keyClick(harness.window(), Qt::Key_Return, Qt::ShiftModifier);
        harness.type(field, lines[n]);
    }
}

// Empties the composer as a user does.
void clearComposer(ViewHarness& harness) {
    QQuickItem* field = shown(harness, QStringLiteral("composerField"));
    QVERIFY(field);
    field->forceActiveFocus();
    QTest::keyClick(harness.window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(harness.window(), Qt::Key_Backspace);
    QCOMPARE(field->property("text").toString(), QString());
}

// Something dragged from another program and let go over the composer.
void dropOnComposer(ViewHarness& harness, const QMimeData& what) {
    QQuickItem* field = shown(harness, QStringLiteral("composerField"));
    QVERIFY(field);
    const QPointF at = field->mapToScene(QPointF(field->width() / 2, field->height() / 2));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &what, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(harness.window(), &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &what, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(harness.window(), &move);
    QDropEvent drop(at, Qt::CopyAction, &what, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(harness.window(), &drop);
}

// How many uploads the server was asked for since that line.
qsizetype uploadsSince(const ServerProcess& server, qsizetype since) {
    qsizetype count = 0;
    for (const ServerRequest& request : server.requestsSince(since))
        if (request.method == QLatin1String("POST") &&
            request.path == QLatin1String("/api/v1/user_uploads"))
            ++count;
    return count;
}

QString composerText(ViewHarness& harness) {
    return textOf(harness, QStringLiteral("composerField"));
}

// The chat list row's newest message id.
qint64 lastMessageIdOf(ViewHarness& harness, qint64 chatId) {
    QQuickItem* list = item(harness, QStringLiteral("chatList"));
    auto* model = list ? list->property("model").value<QAbstractItemModel*>() : nullptr;
    for (int row = 0; model && row < model->rowCount(); ++row)
        if (roleOf(model, row, "chatId").toLongLong() == chatId)
            return roleOf(model, row, "lastMessageId").toLongLong();
    return -1;
}

// The chat list row whose newest message this is; -1 for none.
qint64 chatWithNewest(ViewHarness& harness, qint64 messageId) {
    QQuickItem* list = item(harness, QStringLiteral("chatList"));
    auto* model = list ? list->property("model").value<QAbstractItemModel*>() : nullptr;
    for (int row = 0; model && row < model->rowCount(); ++row)
        if (roleOf(model, row, "lastMessageId").toLongLong() == messageId)
            return roleOf(model, row, "chatId").toLongLong();
    return -1;
}

// The drafts the program holds for the selected organization, by content.
QStringList draftTexts(ViewHarness& harness) {
    QStringList texts;
    for (const DraftEntity& draft : harness.app().scope()->draftsCubit()->state().drafts)
        texts.append(draft.content);
    return texts;
}

// The `drafts` field of a draft creation, its one draft.
QJsonObject createdDraft(const QVariantMap& form) {
    const QJsonArray drafts =
        QJsonDocument::fromJson(form.value(QStringLiteral("drafts")).toString().toUtf8()).array();
    return drafts.size() == 1 ? drafts.first().toObject() : QJsonObject();
}

// The quote blocks of a text: for each opening fence line ("```quote", or longer), whether a
// closing fence as long ends it, as Markdown reads it: the first line of backticks alone at
// least that long.
struct Quote {
    qsizetype open = -1;
    qsizetype close = -1;
    int fence = 0;
};

QList<Quote> quotesIn(const QString& text) {
    static const QRegularExpression opening(QStringLiteral("^(`{3,})quote$"));
    static const QRegularExpression fenceOnly(QStringLiteral("^`{3,}$"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QList<Quote> quotes;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const auto match = opening.match(lines[n]);
        if (!match.hasMatch()) continue;
        Quote quote{n, -1, int(match.capturedLength(1))};
        for (qsizetype m = n + 1; m < lines.size() && quote.close < 0; ++m)
            if (fenceOnly.match(lines[m]).hasMatch() && lines[m].size() >= quote.fence)
                quote.close = m;
        quotes.append(quote);
        if (quote.close < 0) break;
        n = quote.close;
    }
    return quotes;
}
}  // namespace

Q_DECLARE_METATYPE(Conversation)

class ConversationJourneysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        ViewHarness::prepareProcess();
        QVERIFY(!m_tls.isEmpty());
        trustServerCertificate(m_tls);
    }

    void cleanupTestCase() { forgetServerCertificate(); }

    void init() { ViewHarness::failOnWarnings(); }

    void readAndSend_data() { conversations(); }

    // A conversation opened from the chat list shows its own messages under its title; a
    // message written there reaches the server addressed to it and shows once.
    void readAndSend() {
        QFETCH(Conversation, conversation);
        QFETCH(QString, title);
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        FakeNotificationService notifications(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                          QStringLiteral("journey-ns")),
            1);
        QVERIFY(notifications.isRegistered());
        ViewHarness harness;
        startSignedIn(harness, url);
        if (QTest::currentTestFailed()) return;
        open(harness, conversation);
        if (QTest::currentTestFailed()) return;

        // Its history: only its own messages; the own conversation has none yet.
        if (conversation.kind == Kind::own) {
            QVERIFY(visible(harness, QStringLiteral("conversationEmpty")));
            QVERIFY(!shownMessages(harness));
        } else {
            QAbstractItemModel* messages = shownMessages(harness);
            QVERIFY(messages);
            QVERIFY(messages->rowCount() >= 4);
            for (int row = 0; row < messages->rowCount(); ++row) {
                const bool channel = roleOf(messages, row, "isChannelMessage").toBool();
                QCOMPARE(channel, conversation.kind == Kind::topic);
                if (channel) {
                    QCOMPARE(roleOf(messages, row, "subject").toString(), conversation.topic);
                } else {
                    const qint64 sender = roleOf(messages, row, "senderId").toLongLong();
                    QVERIFY2(conversation.to.contains(QJsonValue(sender)),
                             qPrintable(QString::number(sender)));
                }
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(titleShown(harness, conversation.kind), title, kStepWait);

        const QString text =
            QStringLiteral("Journey note: ") + QString::fromLatin1(QTest::currentDataTag());
        typeInComposer(harness, text);
        const qsizetype since = server.lineCount();
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(server.forms("POST", "/api/v1/messages", since).size(), 1,
                                  kStepWait);
        const QVariantMap sent = server.forms("POST", "/api/v1/messages", since).first();
        QCOMPARE(sent.value("type").toString(),
                 QString::fromLatin1(conversation.kind == Kind::topic ? "stream" : "direct"));
        QCOMPARE(QJsonDocument::fromJson(sent.value("to").toString().toUtf8()).array(),
                 conversation.to);
        QCOMPARE(sent.value("topic").toString(), conversation.topic);
        QCOMPARE(sent.value("content").toString(), text);
        QCOMPARE(composerText(harness), QString());
        QTRY_COMPARE_WITH_TIMEOUT(rowsWith(harness, text).size(), 1, kLongWait);
        const qint64 id = rowsWith(harness, text).first();
        settle(server, harness, id);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(rowsWith(harness, text).size(), 1);
        // At the bottom of the list, in view, and the newest of its chat list row (the own
        // conversation's row comes with it).
        QTRY_VERIFY_WITH_TIMEOUT(inView(harness, id), kStepWait);
        QTRY_VERIFY_WITH_TIMEOUT(chatWithNewest(harness, id) > 0, kStepWait);
        if (conversation.chatId > 0) QCOMPARE(chatWithNewest(harness, id), conversation.chatId);
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    // A send the server refuses gives the text back to the composer and says why; Enter then
    // sends it.
    void failedSendKeepsTheText() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        startSignedIn(harness, url);
        if (QTest::currentTestFailed()) return;
        open(harness, kOneToOne);
        if (QTest::currentTestFailed()) return;
        const qsizetype refusing = server.lineCount();
        server.send(QStringLiteral("refuse-sends 1"));
        QVERIFY(server.waitForLine(QStringLiteral("refusing 1 sends"), refusing, kStepWait) >= 0);

        const QString text = QStringLiteral("This one is refused first");
        typeInComposer(harness, text);
        qsizetype since = server.lineCount();
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(server.forms("POST", "/api/v1/messages", since).size(), 1,
                                  kStepWait);
        for (const ServerRequest& request : server.requestsSince(since))
            if (request.method == QLatin1String("POST") &&
                request.path == QLatin1String("/api/v1/messages"))
                QCOMPARE(request.status, 400);
        QTRY_COMPARE_WITH_TIMEOUT(composerText(harness), text, kStepWait);
        QTRY_VERIFY_WITH_TIMEOUT(textOf(harness, QStringLiteral("errorSnackBarText"))
                                     .contains(QStringLiteral("Sending is refused")),
                                 kStepWait);
        QVERIFY(rowsWith(harness, text).isEmpty());

        since = server.lineCount();
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(rowsWith(harness, text).size(), 1, kLongWait);
        QCOMPARE(server.forms("POST", "/api/v1/messages", since).size(), 1);
        QCOMPARE(server.forms("POST", "/api/v1/messages", since).first().value("content"),
                 QVariant(text));
        QCOMPARE(composerText(harness), QString());
    }

    // A picture dragged from a web page onto the composer is attached from the bytes the drag
    // carries, shown in its tile, and sent with the message; text dragged there is declined
    // with a notice and attaches nothing.
    void webPictureDropAttaches() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        startSignedIn(harness, url);
        if (QTest::currentTestFailed()) return;
        open(harness, kOneToOne);
        if (QTest::currentTestFailed()) return;

        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor(0x33, 0x99, 0x66));
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
        QMimeData web;
        web.setUrls({QUrl(QStringLiteral("https://pictures.example/gallery/meadow.png"))});
        web.setHtml(QStringLiteral("<img src=\"https://pictures.example/gallery/meadow.png\">"));
        web.setData(QStringLiteral("image/png"), png);
        qsizetype since = server.lineCount();
        dropOnComposer(harness, web);
        QTRY_COMPARE_WITH_TIMEOUT(uploadsSince(server, since), 1, kStepWait);
        // Its tile shows the picture itself, also once uploaded.
        QTRY_VERIFY_WITH_TIMEOUT(
            shown(harness, QStringLiteral("attachmentTileCorner")) &&
                textOf(harness, QStringLiteral("attachmentTilePercent")).isEmpty(),
            kStepWait);
        QQuickItem* preview = shown(harness, QStringLiteral("attachmentTilePreview"));
        QVERIFY(preview);
        QTRY_VERIFY_WITH_TIMEOUT(preview->property("loaded").toBool(), kStepWait);

        QMimeData words;
        words.setText(QStringLiteral("a line of text from the browser"));
        dropOnComposer(harness, words);
        QTRY_VERIFY_WITH_TIMEOUT(textOf(harness, QStringLiteral("errorSnackBarText"))
                                     .contains(QStringLiteral("Only files and pictures")),
                                 kStepWait);
        QCOMPARE(composerText(harness), QString());

        since = server.lineCount();
        QQuickItem* field = shown(harness, QStringLiteral("composerField"));
        QVERIFY(field);
        field->forceActiveFocus();
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(server.forms("POST", "/api/v1/messages", since).size(), 1,
                                  kStepWait);
        const QString content =
            server.forms("POST", "/api/v1/messages", since).first().value("content").toString();
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^\\[meadow\\.png\\]\\(/user_uploads/1/\\d+/meadow\\.png\\)$"))
                     .match(content)
                     .hasMatch(),
                 qPrintable(content));
        QCOMPARE(uploadsSince(server, since), 0);
    }

    // Enter pressed twice at once sends the message once.
    void doubleEnterSendsOnce() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        FakeNotificationService notifications(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                          QStringLiteral("journey-ns")),
            1);
        QVERIFY(notifications.isRegistered());
        ViewHarness harness;
        startSignedIn(harness, url);
        if (QTest::currentTestFailed()) return;
        open(harness, kOneToOne);
        if (QTest::currentTestFailed()) return;

        const QString text = QStringLiteral("Only once, please");
        typeInComposer(harness, text);
        const qsizetype since = server.lineCount();
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(rowsWith(harness, text).size(), 1, kLongWait);
        settle(server, harness, rowsWith(harness, text).first());
        if (QTest::currentTestFailed()) return;
        QCOMPARE(server.count("POST", "/api/v1/messages", since), 1);
        QCOMPARE(rowsWith(harness, text).size(), 1);
        QCOMPARE(composerText(harness), QString());
    }

    // Up in the empty composer edits the own last message; saved without a change, its
    // Markdown goes back byte for byte.
    void unchangedEditKeepsTheMarkdown() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        startSignedIn(harness, url);
        if (QTest::currentTestFailed()) return;
        open(harness, kOneToOne);
        if (QTest::currentTestFailed()) return;

        const QString text = QStringLiteral(
            "Two lines this time\nsee [the notes](https://docs.corvalund.test/notes)");
        typeInComposer(harness, text);
        qsizetype since = server.lineCount();
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(rowsWith(harness, QStringLiteral("Two lines this time")).size(),
                                  1, kLongWait);
        QCOMPARE(server.forms("POST", "/api/v1/messages", since).first().value("content"),
                 QVariant(text));
        const qint64 id = rowsWith(harness, QStringLiteral("Two lines this time")).first();
        const QString path = QStringLiteral("/api/v1/messages/%1").arg(id);

        since = server.lineCount();
        QTest::keyClick(harness.window(), Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(server.count("GET", path, since), 1, kStepWait);
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("editBanner")), kStepWait);
        QTRY_COMPARE_WITH_TIMEOUT(composerText(harness), text, kStepWait);
        since = server.lineCount();
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(server.forms("PATCH", path, since).size(), 1, kStepWait);
        QCOMPARE(server.forms("PATCH", path, since).first().value("content").toString(), text);
        QTRY_VERIFY_WITH_TIMEOUT(!visible(harness, QStringLiteral("editBanner")), kStepWait);
        QCOMPARE(composerText(harness), QString());
        QCOMPARE(server.count("POST", "/api/v1/messages", since), 0);
    }

    // A part of a message holding a code fence, quoted and sent, stays one quote: its own
    // fence is longer than the one inside.
    void quoteOfAFenceStaysOneQuote() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        startSignedIn(harness, url);
        if (QTest::currentTestFailed()) return;
        open(harness, kOneToOne);
        if (QTest::currentTestFailed()) return;

        const QString fenced = QStringLiteral("Start the block with\n```\nand end it alike");
        typeInComposer(harness, fenced);
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(rowsWith(harness, QStringLiteral("and end it alike")).size(), 1,
                                  kLongWait);
        const qint64 id = rowsWith(harness, QStringLiteral("and end it alike")).first();

        // The whole text of the message selected, then "Reply" in its menu.
        QTRY_VERIFY_WITH_TIMEOUT(inView(harness, id), kStepWait);
        QQuickItem* list = shown(harness, QStringLiteral("messagesListView"));
        QQuickItem* bubble = shownItem(list, QStringLiteral("messageBubble_%1").arg(id));
        QVERIFY(bubble);
        QQuickItem* block = shownItem(bubble, QStringLiteral("messageTextBlock"));
        QVERIFY(block);
        QMetaObject::invokeMethod(block, "selectAll");
        QTRY_VERIFY_WITH_TIMEOUT(
            block->property("selectedText").toString().contains(QStringLiteral("```")), kStepWait);
        harness.click(bubble, Qt::RightButton, QPointF(8, 8));
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("messageMenuPanel")), kStepWait);
        QTRY_COMPARE_WITH_TIMEOUT(
            harness.find(QStringLiteral("messageContextMenu"))->property("progress").toReal(), 1.0,
            kStepWait);
        clickWhenShown(harness, QStringLiteral("menuReply"));
        QTRY_VERIFY_WITH_TIMEOUT(composerText(harness).contains(QStringLiteral("quote\n")),
                                 kStepWait);

        const qsizetype since = server.lineCount();
        QQuickItem* field = shown(harness, QStringLiteral("composerField"));
        QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), kStepWait);
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(server.forms("POST", "/api/v1/messages", since).size(), 1,
                                  kStepWait);
        const QString content =
            server.forms("POST", "/api/v1/messages", since).first().value("content").toString();
        const QList<Quote> quotes = quotesIn(content);
        QVERIFY2(quotes.size() == 1, qPrintable(content));
        QVERIFY2(quotes.first().fence > 3, qPrintable(content));
        // Closed by its own fence on the last line, with the whole selection inside.
        QVERIFY2(quotes.first().close == content.split(QLatin1Char('\n')).size() - 1,
                 qPrintable(content));
        QVERIFY2(content.contains(QStringLiteral("quote\n") + fenced + QLatin1Char('\n')),
                 qPrintable(content));
    }

    void draftsRoundTrip_data() {
        QTest::addColumn<Conversation>("conversation");
        // The draft the composer opens with, "" for none.
        QTest::addColumn<QString>("existing");
        QTest::newRow("topic") << kTopic << QString();
        QTest::newRow("one-to-one") << kOneToOne << QString();
        QTest::newRow("group") << kGroup << QString();
        QTest::newRow("own") << kOwn << QString();
        QTest::newRow("one-to-one with a draft") << kWithDraft << kDemoDraft;
    }

    // Text left in a composer becomes the conversation's draft (created, or the existing one
    // changed), fills the composer again on the way back, and goes once the composer is
    // emptied.
    void draftsRoundTrip() {
        QFETCH(Conversation, conversation);
        QFETCH(QString, existing);
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        startSignedIn(harness, url);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(draftTexts(harness).contains(kDemoDraft), kStepWait);
        open(harness, conversation);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(composerText(harness), existing);

        const QString text =
            QStringLiteral("Draft kept for ") + QString::fromLatin1(QTest::currentDataTag());
        clearComposer(harness);
        typeInComposer(harness, text);
        qsizetype since = server.lineCount();
        leave(harness);
        if (QTest::currentTestFailed()) return;
        QJsonObject draft;
        if (existing.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(server.forms("POST", "/api/v1/drafts", since).size(), 1,
                                      kStepWait);
            draft = createdDraft(server.forms("POST", "/api/v1/drafts", since).first());
            QCOMPARE(draft.value("to").toArray(), conversation.to);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(server.forms("PATCH", "/api/v1/drafts/", since).size(), 1,
                                      kStepWait);
            QCOMPARE(server.count("POST", "/api/v1/drafts", since), 0);
            draft = QJsonDocument::fromJson(server.forms("PATCH", "/api/v1/drafts/", since)
                                                .first()
                                                .value("draft")
                                                .toString()
                                                .toUtf8())
                        .object();
        }
        QCOMPARE(draft.value("type").toString(),
                 QString::fromLatin1(conversation.kind == Kind::topic ? "stream" : "private"));
        QCOMPARE(draft.value("topic").toString(), conversation.topic);
        QCOMPARE(draft.value("content").toString(), text);
        // Listed again from the server before the way back (coming back sooner is the next
        // journey's).
        QTRY_VERIFY_WITH_TIMEOUT(draftTexts(harness).contains(text), kStepWait);

        open(harness, conversation);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(composerText(harness), text);
        clearComposer(harness);
        since = server.lineCount();
        leave(harness);
        if (QTest::currentTestFailed()) return;
        QTRY_COMPARE_WITH_TIMEOUT(server.forms("DELETE", "/api/v1/drafts/", since).size(), 1,
                                  kStepWait);
        QTRY_VERIFY_WITH_TIMEOUT(!draftTexts(harness).contains(text), kStepWait);
        QCOMPARE(server.count("POST", "/api/v1/drafts", since), 0);
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    // Back in a conversation right after leaving it, while the server's drafts list is still
    // on its way: the composer holds what was left in it.
    void draftBackBeforeTheListReloads() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        // Nothing waits on the server once the journey ends.
        const auto release = qScopeGuard([&] { server.send(QStringLiteral("release-drafts")); });
        startSignedIn(harness, url);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(draftTexts(harness).contains(kDemoDraft), kStepWait);
        open(harness, kOneToOne);
        if (QTest::currentTestFailed()) return;
        const QString text = QStringLiteral("Back in a moment");
        typeInComposer(harness, text);

        qsizetype since = server.lineCount();
        server.send(QStringLiteral("hold-drafts"));
        QVERIFY(server.waitForLine(QStringLiteral("holding drafts"), since, kStepWait) >= 0);
        since = server.lineCount();
        leave(harness);
        if (QTest::currentTestFailed()) return;
        QTRY_COMPARE_WITH_TIMEOUT(server.forms("POST", "/api/v1/drafts", since).size(), 1,
                                  kStepWait);
        open(harness, kOneToOne);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(composerText(harness), text);

        // Left again unchanged once the list came: no second draft.
        since = server.lineCount();
        server.send(QStringLiteral("release-drafts"));
        QTRY_VERIFY_WITH_TIMEOUT(draftTexts(harness).contains(text), kStepWait);
        leave(harness);
        if (QTest::currentTestFailed()) return;
        QVERIFY(server.registrations() >= 0);
        QCOMPARE(server.forms("POST", "/api/v1/drafts", since).size(), 0);
        QCOMPARE(draftTexts(harness).count(text), 1);
    }

    // The drafts list of an organization left while it was on its way is dropped: its drafts
    // fill no composer of the organization shown.
    void staleDraftsOfAnotherOrganization() {
        ServerProcess first(m_tls);
        ServerProcess second(m_tls);
        const QString firstUrl = first.waitUntilReady();
        const QString secondUrl = second.waitUntilReady();
        QVERIFY2(!firstUrl.isEmpty() && !secondUrl.isEmpty(), "the fake servers did not start");
        // The second organization has no drafts; the first keeps its draft to Ivo Tamm.
        qsizetype line = second.lineCount();
        second.send(QStringLiteral("clear-drafts"));
        QVERIFY(second.waitForLine(QStringLiteral("cleared 2 drafts"), line, kStepWait) >= 0);

        ViewHarness harness;
        const OrganizationEntity a =
            harness.addOrganizationAt(QStringLiteral("Corvalund Demo A"), firstUrl,
                                      QStringLiteral("/static/images/realm-icon.png"));
        harness.storeCredentials(a, QString::fromLatin1(DemoOrganization::email),
                                 QString::fromLatin1(DemoOrganization::apiKey));
        // Signed in to both; the second is the one shown at start.
        startSignedIn(harness, secondUrl);
        if (QTest::currentTestFailed()) return;
        OrganizationsCubit* organizations = harness.app().scope()->organizationsCubit();
        const auto selected = [&] {
            return organizations->state().selectedOrganizationId.value_or(-1);
        };
        QTRY_VERIFY_WITH_TIMEOUT(selected() > 0 && selected() != a.id, kStepWait);
        const qint64 b = selected();
        QTRY_VERIFY_WITH_TIMEOUT(second.count("GET", "/api/v1/drafts", 0) > 0, kLongWait);

        // The first organization's drafts are asked for and held; the second is shown again
        // before they come.
        AppLogger& logger = *harness.locator().get<AppLogger>();
        const QString firstDrafts =
            QStringLiteral("GET ") + firstUrl + QStringLiteral("/api/v1/drafts");
        RequestCounter asked(logger, firstDrafts);
        RequestCounter answered(logger, firstDrafts, true);
        line = first.lineCount();
        first.send(QStringLiteral("hold-drafts"));
        QVERIFY(first.waitForLine(QStringLiteral("holding drafts"), line, kStepWait) >= 0);
        selectOrganization(harness, true, a.id, 0);
        QTRY_COMPARE_WITH_TIMEOUT(selected(), a.id, kStepWait);
        QTRY_VERIFY_WITH_TIMEOUT(asked.count() > 0, kLongWait);
        const qsizetype backToSecond = second.lineCount();
        selectOrganization(harness, true, b, 1);
        QTRY_COMPARE_WITH_TIMEOUT(selected(), b, kStepWait);
        QTRY_VERIFY_WITH_TIMEOUT(chatRows(harness) >= 10, kLongWait);
        QTRY_VERIFY_WITH_TIMEOUT(second.count("GET", "/api/v1/drafts", backToSecond) > 0,
                                 kLongWait);
        QCOMPARE(answered.count(), 0);

        // Now the late answer comes, with the first organization's draft.
        line = first.lineCount();
        first.send(QStringLiteral("release-drafts"));
        QVERIFY(first.waitForLine(QStringLiteral("drafts released"), line, kStepWait) >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), asked.count(), kLongWait);
        // A conversation of the second organization opened and loaded after it; then the one
        // the first organization's draft belongs to.
        open(harness, kOneToOne);
        if (QTest::currentTestFailed()) return;
        open(harness, kWithDraft);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(composerText(harness), QString());
        QVERIFY2(draftTexts(harness).isEmpty(), qPrintable(draftTexts(harness).join(", ")));

        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    void narrowPageShowsWhatThePaneShows_data() {
        QTest::addColumn<Conversation>("conversation");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("location");
        QTest::newRow("topic") << kTopic << QStringLiteral("channelChatPage")
                               << QStringLiteral("/channels/%1/%2/ideas")
                                      .arg(ChatListFixture::channelChatId(2))
                                      .arg(ChatListFixture::channelId(2));
        QTest::newRow("one-to-one")
            << kOneToOne << QStringLiteral("chatPage")
            << QStringLiteral("/group-chat/%1/").arg(ChatListFixture::directChatId(2));
    }

    // The same conversation opened from the list of a wide window (in the pane) and of a narrow
    // one (on its page): the same messages, title and composer.
    void narrowPageShowsWhatThePaneShows() {
        QFETCH(Conversation, conversation);
        QFETCH(QString, page);
        QFETCH(QString, location);
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        struct Shown {
            QList<qint64> messages;
            QStringList title;
            bool composer = false;
        };
        const auto look = [&](QSize size) {
            Shown seen;
            ViewHarness harness;
            startSignedIn(harness, url, size);
            if (QTest::currentTestFailed()) return seen;
            const qsizetype opening = server.lineCount();
            open(harness, conversation, isWide(size));
            if (QTest::currentTestFailed()) return seen;
            // A topic opened from the narrow list loads its own page alone, never the whole
            // channel's first. (On wide windows a tap on the channel's row opens the whole
            // channel before its topics can be chosen.)
            if (conversation.kind == Kind::topic && !isWide(size)) {
                [&] {
                    QTRY_VERIFY_WITH_TIMEOUT(!channelPages(server, opening).isEmpty(), kStepWait);
                    QCOMPARE(
                        channelPages(server, opening),
                        QStringList{QStringLiteral("[{\"operator\":\"channel\",\"operand\":%1},"
                                                   "{\"operator\":\"topic\",\"operand\":"
                                                   "\"%2\"}]")
                                        .arg(ChatListFixture::channelId(2))
                                        .arg(conversation.topic)});
                }();
                if (QTest::currentTestFailed()) return seen;
            }
            if (isWide(size)) {
                QQuickItem* pane = item(harness, QStringLiteral("paneContent"));
                [&] { QVERIFY(pane && shownItem(pane, screenOf(conversation.kind))); }();
            } else {
                [&] {
                    QVERIFY(visible(harness, page));
                    QVERIFY2(harness.app().router()->location().startsWith(location),
                             qPrintable(harness.app().router()->location()));
                    // The page covers the list once it has slid in.
                    QTRY_VERIFY_WITH_TIMEOUT(!visible(harness, QStringLiteral("chatList")),
                                             kStepWait);
                }();
            }
            if (QTest::currentTestFailed()) return seen;
            [&] {
                QTRY_VERIFY_WITH_TIMEOUT(!titleShown(harness, conversation.kind).isEmpty(),
                                         kStepWait);
            }();
            if (QTest::currentTestFailed()) return seen;
            QAbstractItemModel* messages = shownMessages(harness);
            for (int row = 0; messages && row < messages->rowCount(); ++row)
                seen.messages.append(roleOf(messages, row, "messageId").toLongLong());
            seen.title = titleShown(harness, conversation.kind).split(QLatin1Char('|'));
            seen.composer = visible(harness, QStringLiteral("composerField")) &&
                            !visible(harness, QStringLiteral("inputBanner"));
            [&] {
                QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
            }();
            return seen;
        };
        const Shown wide = look(kWide);
        if (QTest::currentTestFailed()) return;
        const Shown narrow = look(kNarrow);
        if (QTest::currentTestFailed()) return;
        QVERIFY(!wide.messages.isEmpty());
        QCOMPARE(narrow.messages, wide.messages);
        QCOMPARE(narrow.title, wide.title);
        QVERIFY(wide.composer);
        QVERIFY(narrow.composer);
    }

    void readAllFromANarrowPage_data() {
        QTest::addColumn<Conversation>("conversation");
        QTest::addColumn<QString>("command");
        QTest::newRow("topic") << kWeeklySync << QStringLiteral("message Unread note");
        QTest::newRow("one-to-one") << kUnreadOneToOne << QString();
    }

    // A conversation page of a narrow window opened from the list at its oldest unread
    // message: the unread marker stands above it, and the button down to the newest marks the
    // whole conversation (the topic alone) read on the server.
    void readAllFromANarrowPage() {
        QFETCH(Conversation, conversation);
        QFETCH(QString, command);
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        // More unread messages than a page of the window shows.
        const qsizetype seeded = server.lineCount();
        if (command.isEmpty()) {
            server.send(QStringLiteral("unread 40"));
            QVERIFY(server.waitForLine(QStringLiteral("unread 40 "), seeded, kStepWait) >= 0);
        } else {
            for (int n = 0; n < 30; ++n)
                server.send(command + QLatin1Char(' ') + QString::number(n));
            QVERIFY(server.registrations() >= 0);
        }
        ViewHarness harness;
        startSignedIn(harness, url, kNarrow);
        if (QTest::currentTestFailed()) return;
        open(harness, conversation, false);
        if (QTest::currentTestFailed()) return;
        QQuickItem* list = shown(harness, QStringLiteral("messagesListView"));
        QVERIFY(list);
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(list, QStringLiteral("unreadMessagesMarker")),
                                 kStepWait);

        const qsizetype since = server.lineCount();
        clickWhenShown(harness, QStringLiteral("scrollToBottomButton"));
        QTRY_COMPARE_WITH_TIMEOUT(
            server.forms("POST", "/api/v1/messages/flags/narrow", since).size(), 1, kStepWait);
        const QVariantMap marked =
            server.forms("POST", "/api/v1/messages/flags/narrow", since).first();
        QCOMPARE(marked.value("op").toString(), QStringLiteral("add"));
        QCOMPARE(marked.value("flag").toString(), QStringLiteral("read"));
        // The narrow's terms, each as "operator operand", the members of a direct one in id
        // order.
        QStringList terms;
        for (const QJsonValue& term :
             QJsonDocument::fromJson(marked.value("narrow").toString().toUtf8()).array()) {
            QJsonValue operand = term[QLatin1String("operand")];
            if (operand.isArray()) {
                QVariantList ids = operand.toArray().toVariantList();
                std::sort(ids.begin(), ids.end(), [](const QVariant& a, const QVariant& b) {
                    return a.toLongLong() < b.toLongLong();
                });
                operand = QJsonArray::fromVariantList(ids);
            }
            const QString text =
                operand.isArray()
                    ? QString::fromUtf8(
                          QJsonDocument(operand.toArray()).toJson(QJsonDocument::Compact))
                : operand.isString() ? operand.toString()
                                     : QString::number(operand.toInteger());
            terms.append(term[QLatin1String("operator")].toString() + QLatin1Char(' ') + text);
        }
        QStringList expected{QStringLiteral("is unread")};
        if (conversation.kind == Kind::topic) {
            expected << QStringLiteral("channel %1").arg(conversation.to[0].toInteger())
                     << QStringLiteral("topic ") + conversation.topic;
        } else {
            expected << QStringLiteral("dm ") +
                            QString::fromUtf8(
                                QJsonDocument(conversation.to).toJson(QJsonDocument::Compact));
        }
        QCOMPARE(terms, expected);
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    void narrowPageTitleAndEscape_data() {
        QTest::addColumn<Conversation>("conversation");
        // Where a tap on the title leads below the conversation's location; "" for nowhere.
        QTest::addColumn<QString>("info");
        QTest::addColumn<bool>("avatar");
        QTest::newRow("topic") << kTopic << QStringLiteral("/channel_info") << false;
        QTest::newRow("one-to-one") << kOneToOne << QStringLiteral("/chat_info") << false;
        // A group's title shows the group's avatar and leads nowhere.
        QTest::newRow("group") << kGroup << QString() << true;
    }

    // On a conversation page of a narrow window the title leads to the conversation's
    // information page and back; Escape leaves the page for the chat list, as its back arrow
    // does.
    void narrowPageTitleAndEscape() {
        QFETCH(Conversation, conversation);
        QFETCH(QString, info);
        QFETCH(bool, avatar);
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        startSignedIn(harness, url, kNarrow);
        if (QTest::currentTestFailed()) return;
        Router* router = harness.app().router();
        const QString list = router->location();
        open(harness, conversation, false);
        if (QTest::currentTestFailed()) return;
        const QString page = router->location();
        QVERIFY(page != list);
        QTRY_VERIFY_WITH_TIMEOUT(!titleShown(harness, conversation.kind).isEmpty(), kStepWait);
        if (conversation.kind != Kind::topic)
            QCOMPARE(visible(harness, QStringLiteral("chatTitleAvatar")), avatar);

        const QString title = conversation.kind == Kind::topic
                                  ? QStringLiteral("channelAppBarTitle")
                                  : QStringLiteral("chatTitleName");
        harness.click(shown(harness, title));
        if (info.isEmpty()) {
            QTest::qWait(500);
            QCOMPARE(router->location(), page);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(router->location(), page + info, kStepWait);
            QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("infoPage")), kStepWait);
            clickWhenShown(harness, QStringLiteral("infoPageBack"));
            QTRY_COMPARE_WITH_TIMEOUT(router->location(), page, kStepWait);
        }

        // Escape with the composer focused, as the page opens, and then with nothing focused.
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("conversationBack")), kStepWait);
        QTest::keyClick(harness.window(), Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router->location(), list, kStepWait);
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("chatList")), kStepWait);
        // Gone once the page has slid away.
        QTRY_VERIFY_WITH_TIMEOUT(!shown(harness, screenOf(conversation.kind)), kStepWait);
        // Once more on the list: nothing further goes.
        QTest::keyClick(harness.window(), Qt::Key_Escape);
        QTest::qWait(300);
        QCOMPARE(router->location(), list);
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    // The header's menu of a wide window opens where the pointer went down on its button, not
    // at a fixed place under it.
    void headerMenuOpensAtThePointer() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        startSignedIn(harness, url);
        if (QTest::currentTestFailed()) return;
        open(harness, kOneToOne);
        if (QTest::currentTestFailed()) return;
        QQuickItem* button = shown(harness, QStringLiteral("conversationMenuButton"));
        QVERIFY(button);
        for (const QPointF at : {QPointF(6, 8), QPointF(40, 36)}) {
            harness.click(button, Qt::LeftButton, at);
            QObject* menu = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((menu = harness.find(QStringLiteral("chatViewMenu"))) &&
                                         menu->property("progress").toReal() == 1.0,
                                     kStepWait);
            const QPointF pointer = button->mapToScene(at);
            QCOMPARE(menu->property("downwards").toBool(), true);
            const QPointF corner(menu->property("leftOffset").toReal(),
                                 menu->property("topOffset").toReal());
            QVERIFY2((corner - pointer).manhattanLength() < 1,
                     qPrintable(QStringLiteral("the menu opens at %1,%2 for the pointer at %3,%4")
                                    .arg(corner.x())
                                    .arg(corner.y())
                                    .arg(pointer.x())
                                    .arg(pointer.y())));
            QTest::keyClick(harness.window(), Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!harness.find(QStringLiteral("chatViewMenu")), kStepWait);
        }
        // Escape closed the menus only: the conversation stays.
        QVERIFY(shown(harness, QStringLiteral("chatView")));
    }

private:
    // The narrows of the pages of a channel asked for after the first `after` lines of the
    // server's output.
    static QStringList channelPages(const ServerProcess& server, qsizetype after) {
        QStringList narrows;
        for (const QVariantMap& page : server.forms("GET", "/api/v1/messages", after)) {
            const QString narrow = page.value("narrow").toString();
            if (narrow.contains(QLatin1String("\"channel\""))) narrows.append(narrow);
        }
        return narrows;
    }

    static void conversations() {
        QTest::addColumn<Conversation>("conversation");
        QTest::addColumn<QString>("title");
        QTest::newRow("topic") << kTopic << QStringLiteral("releases|# ideas");
        QTest::newRow("one-to-one") << kOneToOne << QStringLiteral("Lena Koch");
        QTest::newRow("group") << kGroup << QStringLiteral("Mira Olsen, Ann Berg, Omar Aziz");
        QTest::newRow("own") << kOwn << QStringLiteral("Mira Olsen");
    }

    // The object name of the conversation's screen.
    static QString screenOf(Kind kind) {
        return kind == Kind::topic ? QStringLiteral("channelChatView") : QStringLiteral("chatView");
    }

    // The header's title as shown: the name of the direct conversation, or the channel's name
    // and topic joined by "|"; "" while it loads.
    static QString titleShown(ViewHarness& harness, Kind kind) {
        if (kind == Kind::topic) {
            QQuickItem* title = shown(harness, QStringLiteral("channelAppBarTitle"));
            if (!title || title->opacity() < 1) return {};
            return textOf(harness, QStringLiteral("channelTitleName")) + QLatin1Char('|') +
                   textOf(harness, QStringLiteral("topicTitleText"));
        }
        if (!harness.app().scope()->chatCubit()->header().loaded) return {};
        return textOf(harness, QStringLiteral("chatTitleName"));
    }

    // Opens the conversation from the chat list, as a user does, and waits for its messages
    // (or for the word that it has none).
    static void open(ViewHarness& harness, const Conversation& conversation, bool wide = true) {
        switch (conversation.kind) {
            case Kind::topic:
                if (wide) {
                    QVERIFY(openIdeasTopic(harness));
                } else {
                    showChatRow(harness, conversation.chatId);
                    if (QTest::currentTestFailed()) return;
                    harness.click(
                        item(harness, QStringLiteral("chatItem_%1").arg(conversation.chatId)));
                    // The topic panel slides in from the right: tapped once it is in place.
                    const QString name = QStringLiteral("mobileTopicItem_") + conversation.topic;
                    QTRY_VERIFY_WITH_TIMEOUT(visible(harness, name), kStepWait);
                    QQuickItem* panel = item(harness, QStringLiteral("topics_list"));
                    QTRY_COMPARE_WITH_TIMEOUT(panel->x() + panel->width(),
                                              panel->parentItem()->width(), kStepWait);
                    harness.click(item(harness, name));
                }
                break;
            case Kind::direct:
                showChatRow(harness, conversation.chatId);
                if (QTest::currentTestFailed()) return;
                harness.click(
                    item(harness, QStringLiteral("chatItem_%1").arg(conversation.chatId)));
                break;
            case Kind::own:
                // The own conversation is the first entry of "My activity".
                if (!visible(harness, QStringLiteral("activityEntry_0")))
                    clickWhenShown(harness, QStringLiteral("myActivityHeader"));
                clickWhenShown(harness, QStringLiteral("activityEntry_0"));
                break;
        }
        if (QTest::currentTestFailed()) return;
        const QString screen = screenOf(conversation.kind);
        const auto opened = [&] {
            QQuickItem* view = shown(harness, screen);
            if (!view) return false;
            if (conversation.kind == Kind::topic)
                return view->property("topicName").toString() == conversation.topic;
            QList<qint64> ids;
            for (const QVariant& id : view->property("userIds").toList())
                ids.append(qint64(id.toDouble()));
            std::sort(ids.begin(), ids.end());
            QJsonArray members;
            for (qint64 id : std::as_const(ids)) members.append(id);
            return members == conversation.to;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(opened(), qPrintable(screen), kStepWait);
        QTRY_VERIFY_WITH_TIMEOUT(
            shownMessages(harness) || visible(harness, QStringLiteral("conversationEmpty")),
            kLongWait);
        // The list has taken its first place: it re-places its newest row for a few frames.
        const auto placed = [&] {
            QQuickItem* list = shown(harness, QStringLiteral("messagesList"));
            return !list ||
                   (list->property("positioned").toBool() && !list->property("jumping").toBool());
        };
        QTRY_VERIFY_WITH_TIMEOUT(placed(), kStepWait);
        QQuickItem* field = shown(harness, QStringLiteral("composerField"));
        QVERIFY(field);
        if (wide) QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), kStepWait);
    }

    // Leaves the open conversation for another one, as a user does.
    static void leave(ViewHarness& harness) {
        showChatRow(harness, kElsewhere);
        if (QTest::currentTestFailed()) return;
        harness.click(item(harness, QStringLiteral("chatItem_%1").arg(kElsewhere)));
        QTRY_VERIFY_WITH_TIMEOUT(
            shown(harness, QStringLiteral("chatView")) &&
                shown(harness, QStringLiteral("chatView"))->property("chatId").toDouble() ==
                    double(kElsewhere),
            kStepWait);
    }

    // Waits until every event told before a colleague's message in "general" has reached the
    // program: that message is told after them, and the chat list shows it. `after`: a message
    // id it comes after.
    static void settle(ServerProcess& server, ViewHarness& harness, qint64 after) {
        const qsizetype line = server.lineCount();
        server.send(QStringLiteral("message Settling down"));
        QCOMPARE(server.liveQueuesReached(line), 1);
        QTRY_VERIFY_WITH_TIMEOUT(
            lastMessageIdOf(harness, ChatListFixture::channelChatId(0)) > after, kLongWait);
    }

    const QString m_tls = serverTlsFolder();
};

CORVALUND_TEST(ConversationJourneysTest)

#include "conversation_journeys_test.moc"
