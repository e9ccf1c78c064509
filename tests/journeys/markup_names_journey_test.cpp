// A journey through the views that show what people named: a colleague and a topic whose names
// hold a picture tag of the fake server's own address. Every view draws them as the characters
// they are, and the program never asks the server for the pictures they name.

#include <QAbstractItemModel>
#include <QFont>
#include <QFontMetricsF>
#include <QQuickItem>
#include <QTest>

#include "chat_list_fixture.h"
#include "demo_organization.h"
#include "journey_support.h"
#include "test_registry.h"
#include "view_harness.h"

using namespace journeys;

namespace {
const QStringList kPicturePaths = {QStringLiteral("/hostile-avatar.png"),
                                   QStringLiteral("/hostile-topic.png")};

QQuickItem* shown(ViewHarness& harness, const QString& name) {
    return harness.window() ? shownItem(harness.window()->contentItem(), name) : nullptr;
}

// The first visible item inside `root` (in the visual tree) whose text is exactly `text`.
QQuickItem* showingText(QQuickItem* root, const QString& text) {
    if (!root) return nullptr;
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible()) continue;
        const QVariant shownText = child->property("text");
        if (shownText.isValid() && shownText.toString() == text) return child;
        if (QQuickItem* found = showingText(child, text)) return found;
    }
    return nullptr;
}

// Whether the text item lays its whole text out as characters: its natural width is that of
// the string in its font. Drawn as markup, "Eve <img src=...>" is "Eve " and a picture.
bool laidOutAsCharacters(QQuickItem* text) {
    const QString string = text->property("text").toString();
    const qreal natural = text->implicitWidth();
    const qreal characters =
        QFontMetricsF(text->property("font").value<QFont>()).horizontalAdvance(string);
    return natural >= 0.9 * characters;
}

// Waits until a visible item inside the one named `within` shows exactly `text`, then checks
// that it draws every character of it.
void expectLiteral(ViewHarness& harness, const QString& within, const QString& text) {
    QQuickItem* found = nullptr;
    QTRY_VERIFY2_WITH_TIMEOUT((found = showingText(shown(harness, within), text)) != nullptr,
                              qPrintable(within + QStringLiteral(" does not show ") + text),
                              kStepWait);
    QVERIFY2(laidOutAsCharacters(found),
             qPrintable(QStringLiteral("%1 draws %2 %3 wide, not as its characters")
                            .arg(within, text)
                            .arg(found->implicitWidth())));
}

QVariant roleOf(QAbstractItemModel* model, int row, const char* role) {
    return model->index(row, 0).data(model->roleNames().key(role, -1));
}

// The shown conversation lists the topic's messages, and only them.
bool topicOpen(ViewHarness& harness, const QString& topic) {
    QQuickItem* list = shown(harness, QStringLiteral("messagesListView"));
    auto* messages = list ? list->property("model").value<QAbstractItemModel*>() : nullptr;
    if (!messages || messages->rowCount() < 2) return false;
    for (int row = 0; row < messages->rowCount(); ++row)
        if (roleOf(messages, row, "subject").toString() != topic) return false;
    return true;
}
}  // namespace

class MarkupNamesJourneyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        ViewHarness::prepareProcess();
        QVERIFY(!m_tls.isEmpty());
        trustServerCertificate(m_tls);
    }

    void cleanupTestCase() { forgetServerCertificate(); }

    void init() { ViewHarness::failOnWarnings(); }

    // Eve's name and her topic's name in the chat list, the topic's conversation, the readers
    // of the user's message and Eve's own conversation: shown as written, never fetched from.
    void namesWithPictureTagsStayText() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        const qsizetype seeded = server.lineCount();
        server.send(QStringLiteral("markup-names"));
        QVERIFY(server.waitForLine(QStringLiteral("markup names added"), seeded, kStepWait) >= 0);
        const QString eve = DemoOrganization::markupUserName(url);
        const QString topic = DemoOrganization::markupTopicName(url);
        const qint64 direct = DemoOrganization::markupConversationId;
        const qint64 channel = ChatListFixture::channelChatId(DemoOrganization::markupChannel);
        const QString directRow = QStringLiteral("chatItem_%1").arg(direct);
        const QString channelRow = QStringLiteral("chatItem_%1").arg(channel);
        const QString topicRow = QStringLiteral("topicItem_") + topic;

        ViewHarness harness;
        startSignedIn(harness, url);
        if (QTest::currentTestFailed()) return;

        // The chat list: the direct chat titled with Eve's name; the channel's row with her as
        // its last sender.
        showChatRow(harness, direct);
        if (QTest::currentTestFailed()) return;
        expectLiteral(harness, directRow, eve);
        if (QTest::currentTestFailed()) return;
        showChatRow(harness, channel);
        if (QTest::currentTestFailed()) return;
        expectLiteral(harness, channelRow, eve);
        if (QTest::currentTestFailed()) return;

        // The channel's topics open under its row: the topic's row, by its name, Eve last.
        harness.click(channelRow);
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, topicRow), kStepWait);
        QQuickItem* topics = item(harness, QStringLiteral("topicsUnderChat"));
        QVERIFY(topics);
        // Tapped once the box has grown to them: a tap while it slides lands elsewhere.
        QTRY_COMPARE_WITH_TIMEOUT(topics->parentItem()->parentItem()->height(), topics->height(),
                                  kStepWait);
        expectLiteral(harness, topicRow, QStringLiteral("# ") + topic);
        expectLiteral(harness, topicRow, eve);
        if (QTest::currentTestFailed()) return;

        // The topic's conversation: its name in the header, Eve's name over her message.
        harness.click(topicRow);
        QTRY_VERIFY_WITH_TIMEOUT(topicOpen(harness, topic), kLongWait);
        expectLiteral(harness, QStringLiteral("channelAppBarTitle"), QStringLiteral("# ") + topic);
        if (QTest::currentTestFailed()) return;
        QQuickItem* list = shown(harness, QStringLiteral("messagesListView"));
        QVERIFY(list);
        auto* messages = list->property("model").value<QAbstractItemModel*>();
        // The message's row brought into view; null while it is not drawn.
        const auto bubble = [&](qint64 id) -> QQuickItem* {
            int row = -1;
            QMetaObject::invokeMethod(messages, "rowOf", Q_RETURN_ARG(int, row),
                                      Q_ARG(double, double(id)));
            if (row < 0) return nullptr;
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row),
                                      Q_ARG(int, 4 /* ListView.Contain */));
            return shownItem(list, QStringLiteral("messageBubble_%1").arg(id));
        };
        QTRY_VERIFY_WITH_TIMEOUT(bubble(DemoOrganization::markupTopicMessageId), kStepWait);
        expectLiteral(
            harness, QStringLiteral("messageBubble_%1").arg(DemoOrganization::markupTopicMessageId),
            eve);
        if (QTest::currentTestFailed()) return;

        // Who read the user's message: Eve, by her name.
        QQuickItem* own = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((own = bubble(DemoOrganization::markupOwnMessageId)) != nullptr,
                                 kStepWait);
        harness.click(own, Qt::RightButton, QPointF(8, 8));
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("messageMenuPanel")), kStepWait);
        // Grown to full size: while it opens, a click meant for an entry closes it.
        QTRY_COMPARE_WITH_TIMEOUT(
            harness.find(QStringLiteral("messageContextMenu"))->property("progress").toReal(), 1.0,
            kStepWait);
        clickWhenShown(harness, QStringLiteral("menuViewedBy"));
        expectLiteral(harness,
                      QStringLiteral("messageReader_%1").arg(DemoOrganization::markupUserId), eve);
        if (QTest::currentTestFailed()) return;
        clickWhenShown(harness, QStringLiteral("messageReadersCancel"));
        QTRY_VERIFY_WITH_TIMEOUT(!visible(harness, QStringLiteral("messageReadersList")),
                                 kStepWait);

        // Eve's own conversation, her name in its header.
        showChatRow(harness, direct);
        if (QTest::currentTestFailed()) return;
        harness.click(directRow);
        QQuickItem* header = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (header = shown(harness, QStringLiteral("chatTitleName"))) != nullptr &&
                header->property("text").toString() == eve,
            kLongWait);
        QVERIFY2(laidOutAsCharacters(header),
                 "the conversation's header draws Eve's name as markup");

        // Every view above has drawn its names. The server prints each request before it
        // answers, so once it answers a command it has printed every request made before.
        QVERIFY(server.registrations() >= 1);
        QList<ServerRequest> pictures;
        for (const ServerRequest& request : server.requestsSince(0))
            if (kPicturePaths.contains(request.path)) pictures.append(request);
        QVERIFY2(pictures.isEmpty(), qPrintable(QStringLiteral("a name's picture was fetched:\n") +
                                                describe(pictures)));
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

private:
    const QString m_tls = serverTlsFolder();
};

CORVALUND_TEST(MarkupNamesJourneyTest)

#include "markup_names_journey_test.moc"
