/*
 * Drives the QML rows of the chat list, their unread badge, menus and folder picker with simulated
 * clicks and checks what follows. The badge and link tests load one QML file with hand-made
 * properties. The others build a RowsWorld, which scripts server answers, loads them through the
 * cubit and puts a ChatListModel over it, then show a host view and find items by object name.
 * Results are read from item properties, the cubit's state and process-wide slots for menus and
 * dialogs, which are emptied after each test. Much of the UI settles later, so checks on it are
 * retried until a timeout.
 */
#include <QJsonArray>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "app/app_scope.h"
#include "await_task.h"
#include "core/views/desktop_opener.h"
#include "core/views/link_launcher.h"
#include "features/chat_list/chat_list_model.h"
#include "features/chat_list/context_menu_slot.h"
#include "features/theme/theme.h"
#include "recording_opener.h"
#include "test_registry.h"
#include "view_harness.h"

using test_support::await;

namespace {
// In milliseconds, the limit for the retried checks. A passing check returns as soon as its
// condition holds, so only a failure costs the full ten seconds.
constexpr int kWait = 10000;

// The chat id the tests look for comes from recipient_id: stream 5 gives 1005, hence
// "chatItem_1005". Read state is carried by the presence of "read" in flags, so an unread message
// has an empty array. The timestamp grows with the id, so a higher id is also a newer message.
QJsonObject channelMessage(qint64 id, qint64 stream, const QString& subject, bool unread) {
    QJsonArray flags;
    if (!unread) flags.append("read");
    return {
        {"id", id},
        {"is_me_message", false},
        {"avatar_url", QJsonValue::Null},
        {"content",
         QStringLiteral("<p>message %1 with <span class=\"user-mention\">@Ann</span></p>").arg(id)},
        {"sender_id", 7},
        {"sender_full_name", "Ann"},
        {"sender_email", "ann@example.com"},
        {"display_recipient", QStringLiteral("channel %1").arg(stream)},
        {"type", "stream"},
        {"subject", subject},
        {"timestamp", 1700000000 + id},
        {"reactions", QJsonArray{}},
        {"recipient_id", 1000 + stream},
        {"stream_id", stream},
        {"flags", flags}};
}

// Differs from a channel message in shape: display_recipient is an array of the people in the chat
// instead of a string, there is no stream_id and the subject is empty. The fixed recipient_id
// makes every message built here part of chat 500.
QJsonObject directMessage(qint64 id, bool unread) {
    QJsonArray flags;
    if (!unread) flags.append("read");
    return {{"id", id},
            {"is_me_message", false},
            {"avatar_url", QJsonValue::Null},
            {"content", QStringLiteral("<p>hello %1</p>").arg(id)},
            {"sender_id", 8},
            {"sender_full_name", "Bo"},
            {"sender_email", "bo@example.com"},
            {"display_recipient", QJsonArray{QJsonObject{{"id", 8},
                                                         {"email", "bo@example.com"},
                                                         {"full_name", "Bo"},
                                                         {"is_mirror_dummy", false}},
                                             QJsonObject{{"id", 42},
                                                         {"email", "me@example.com"},
                                                         {"full_name", "Me"},
                                                         {"is_mirror_dummy", false}}}},
            {"type", "private"},
            {"subject", ""},
            {"timestamp", 1700000000 + id},
            {"reactions", QJsonArray{}},
            {"recipient_id", 500},
            {"flags", flags}};
}

// An organization whose server holds one channel (stream 5, with 11 topics) and one direct
// chat; the chat list loaded.
struct RowsWorld {
    // The model is built on a cubit obtained from the harness's app scope. Members are destroyed
    // in reverse order, so keeping the harness first lets the model go before it.
    ViewHarness harness;
    OrganizationEntity organization;
    std::unique_ptr<ChatListModel> model;

    // The server's answers are registered before the cubit is told to load, because the awaited
    // request is answered from them.
    RowsWorld() {
        organization = harness.addOrganization("Acme");
        harness.storeCredentials(organization);
        FakeChatServer& server = harness.serverOf(organization);
        QJsonArray messages;
        // Each topic gets one message whose id equals its number. Only ids above 9 are unread, so
        // topics 10 and 11 are the unread ones and topic 11 is the newest.
        for (int i = 1; i <= 11; ++i)
            messages.append(channelMessage(i, 5, QStringLiteral("topic %1").arg(i), i > 9));
        // Id 30 lies above all channel ids, which makes the direct chat's message the newest and
        // the one the answer's anchor names.
        messages.append(directMessage(30, true));
        server.on("GET", "/api/v1/messages",
                  FakeResponse::success({{"messages", messages},
                                         {"found_oldest", true},
                                         {"found_newest", true},
                                         {"anchor", 30}}));
        server.on("GET", "/api/v1/users/me/subscriptions",
                  FakeResponse::success(
                      {{"subscriptions", QJsonArray{QJsonObject{{"stream_id", 5},
                                                                {"name", "channel 5"},
                                                                {"description", ""},
                                                                {"color", "#53B175"},
                                                                {"is_muted", false}}}}}));
        QJsonArray topics;
        // Here max_id repeats the id of the topic's only message, so the topic list and the
        // message list agree on which topic is newest.
        for (int i = 1; i <= 11; ++i)
            topics.append(QJsonObject{{"name", QStringLiteral("topic %1").arg(i)}, {"max_id", i}});
        server.on("GET", "/api/v1/users/me/5/topics", FakeResponse::success({{"topics", topics}}));
        MessengerCubit* cubit = harness.app().scope()->messengerCubit();
        // The organization is selected first, then its messages are loaded. The wait keeps the
        // model from being created before that load has finished.
        cubit->syncSelectedOrganization(organization.id);
        await(cubit->getInitialMessages());
        model = std::make_unique<ChatListModel>(cubit);
    }

    MessengerCubit* cubit() { return harness.app().scope()->messengerCubit(); }

    // The view receives a plain pointer to the model, which stays owned by this struct. The result
    // is false when loadView returns no root item.
    bool show(bool wide, QSize size) {
        const QString host = QFINDTESTDATA("ChatRowsHost.qml");
        return harness.loadView(QUrl::fromLocalFile(host).toString(),
                                {{"chatModel", QVariant::fromValue(model.get())}, {"wide", wide}},
                                size);
    }

    // Gives null both for an unknown name and for an object that is not a visual item. Tests rely
    // on this to check that a row has gone, as in !world.item("topicsUnderChat").
    QQuickItem* item(const QString& name) { return qobject_cast<QQuickItem*>(harness.find(name)); }
};

// A negative x means that no point was given, and the harness is then left to choose one. A point
// with x 0 still counts as given. On a null item the check marks the test as failed and leaves
// this helper only, so the caller goes on.
void click(ViewHarness& harness, QQuickItem* item, Qt::MouseButton button = Qt::LeftButton,
           QPointF at = {-1, -1}) {
    QVERIFY2(item, "no item to click");
    harness.click(item, button, at.x() < 0 ? std::nullopt : std::optional<QPointF>(at));
}
}  // namespace

class ChatRowsViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }
    // The opener and the three slots outlive a single test, so a menu or dialog left open would be
    // met by the next one. QtTest runs this after each test function and each data row, also when
    // that one failed.
    void cleanup() {
        DesktopOpener::replace(nullptr);
        ChatMenuSlot::instance()->close();
        TopicMenuSlot::instance()->close();
        ChatDialogSlot::instance()->close();
    }

    // The rows 999 and 1000 sit on both sides of the limit where the number gives way to "999+".
    // The muted row repeats 1000 to show that muting leaves the text as it is.
    void unreadBadge_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << false << "";
        QTest::newRow("999") << 999 << false << "999";
        QTest::newRow("1000") << 1000 << false << "999+";
        QTest::newRow("muted") << 1000 << true << "999+";
    }
    // The expected text decides the rest: with count 0 it is empty, so the badge must be invisible
    // and have no implicit width, which keeps it from taking room in a layout. The colour depends
    // on muted alone and is checked even for the hidden badge.
    void unreadBadge() {
        QFETCH(int, count);
        QFETCH(bool, muted);
        QFETCH(QString, text);
        ViewHarness harness;
        QQuickItem* badge =
            harness.loadView(QStringLiteral("qrc:/Corvalund/core/views/qml/UnreadBadge.qml"),
                             {{"count", count}, {"muted", muted}}, QSize(80, 30));
        QVERIFY(badge);
        QCOMPARE(badge->property("text").toString(), text);
        QCOMPARE(badge->isVisible(), !text.isEmpty());
        QCOMPARE(badge->implicitWidth() > 0, !text.isEmpty());
        const NoticeColorsValue notice = harness.app().theme()->noticeColors();
        QCOMPARE(badge->property("color").value<QColor>(),
                 muted ? notice.mutedBadge : notice.accent);
    }

    // A link in the preview of a topic row, a narrow topic row and a pin-order row goes out
    // through the launcher, as a link of a message does: another site only after the question,
    // the organization's own pages at once, other schemes never.
    void previewLinksGoThroughTheLauncher_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("href");      // {base}: the organization's address
        QTest::addColumn<QString>("outcome");   // asked (then opened), opened, refused
        QTest::addColumn<QString>("expected");  // the address opened
        // Three kinds of row with two links each give six cases. The four cases on other schemes
        // below run on the topic row only, ten in all.
        const QStringList rows{"topic", "narrow topic", "pin order"};
        for (const QString& row : rows) {
            QTest::addRow("%s, another site", qPrintable(row)) << row << "https://other.test/guide"
                                                               << "asked"
                                                               << "https://other.test/guide";
            QTest::addRow("%s, own page", qPrintable(row)) << row << "#narrow/channel/5"
                                                           << "opened"
                                                           << "{base}#narrow/channel/5";
        }
        // The address expected to open has lost its query, so the attach parameter must not reach
        // the mail program.
        QTest::newRow("topic, mail") << "topic"
                                     << "mailto:ann@example.com?attach=/etc/passwd"
                                     << "asked"
                                     << "mailto:ann@example.com";
        QTest::newRow("topic, file") << "topic"
                                     << "file:///etc/passwd"
                                     << "refused"
                                     << "";
        QTest::newRow("topic, script") << "topic"
                                       << "javascript:alert(1)"
                                       << "refused"
                                       << "";
        QTest::newRow("topic, custom scheme") << "topic"
                                              << "x-handler://run"
                                              << "refused"
                                              << "";
    }

    // Each case loads one row, clicks the link in its preview, answers the question if one is
    // expected, and then compares the launcher's signal and the recorded addresses with the
    // expected outcome.
    void previewLinksGoThroughTheLauncher() {
        QFETCH(QString, row);
        QFETCH(QString, href);
        QFETCH(QString, outcome);
        QFETCH(QString, expected);
        ViewHarness harness;
        const OrganizationEntity organization = harness.addSignedInOrganization("Acme");
        // The recorder has to be in place before the click, so that an opened address ends up in
        // this log rather than on the desktop.
        const std::shared_ptr<RecordingOpener::Log> desktop = RecordingOpener::install();
        // The organization exists only once the test runs, so the data rows carry a {base} mark
        // that is filled in here. The link "#narrow/channel/5" is thus expected to open as the
        // base address followed by that fragment.
        expected.replace("{base}", organization.baseUrl);
        // Escaping keeps a quote or an ampersand in a link from breaking out of the href
        // attribute.
        const QString preview =
            QStringLiteral("<p><a href=\"%1\">link</a> and some words after it</p>")
                .arg(href.toHtmlEscaped());
        // Properties shared by the two topic views; each branch below adds the ones its own view
        // needs. The null model is passed with its pointer type, so the property still receives a
        // ChatListModel pointer.
        const QVariantMap common{{"lastMessagePreview", preview},
                                 {"lastMessageSenderName", "Ann"},
                                 {"topicName", "plans"},
                                 {"maxId", 10.0},
                                 {"unreadCount", 0},
                                 {"placeholder", false},
                                 {"chats", QVariant::fromValue<ChatListModel*>(nullptr)}};
        QVariantMap properties;
        QString view;
        if (row == "topic") {
            view = "qrc:/Corvalund/ChatList/views/TopicItem.qml";
            properties = common;
            properties.insert({{"isMuted", false}, {"selected", false}, {"chatId", 1005.0}});
        } else if (row == "narrow topic") {
            view = "qrc:/Corvalund/ChatList/views/MobileTopicItem.qml";
            properties = common;
            properties.insert("firstUnreadMessageId", -1.0);
        } else {
            view = "qrc:/Corvalund/Pins/views/ChatReorderItem.qml";
            properties = {{"index", 0},
                          {"chatId", 1005.0},
                          {"displayTitle", "channel 5"},
                          {"avatarUrl", ""},
                          {"backgroundColor", "#53B175"},
                          {"isChannel", true},
                          {"lastMessageId", 10.0},
                          {"lastMessagePreview", preview},
                          {"lastMessageSenderName", "Ann"}};
        }
        QVERIFY(harness.loadView(view, properties, QSize(400, 120)));
        // A spy records only signals sent after it was created, so it must exist before the click.
        QSignalSpy launched(LinkLauncher::instance(), &LinkLauncher::finished);
        QQuickItem* text = qobject_cast<QQuickItem*>(harness.find("messagePreviewText"));
        QVERIFY(text);
        // Confirms that the anchor survived into the shown text. Without it the click would hit
        // plain words and the test would fail later with a less clear message.
        QVERIFY(text->property("text").toString().contains("<a href="));

        // The preview begins with the link, so a point 4 pixels from the left edge at half height
        // is aimed at it rather than at the words after it.
        click(harness, text, Qt::LeftButton, QPointF(4, text->height() / 2));
        if (outcome == "asked") {
            QTRY_VERIFY_WITH_TIMEOUT(
                harness.find("externalLinkDialog") &&
                    harness.find("externalLinkDialog")->property("opened").toBool(),
                kWait);
            // While the question is still open nothing may have been handed on; the address goes
            // out only after the button below is clicked.
            QVERIFY(desktop->opened.isEmpty());
            harness.click(QStringLiteral("externalLinkOpen"));
        }
        // The signal is expected for a refused link as well. Waiting for it gives the refused
        // cases a definite end, after which an empty log really shows that nothing was opened.
        QTRY_COMPARE_WITH_TIMEOUT(launched.size(), 1, kWait);
        QCOMPARE(launched.first().at(1).toBool(), outcome != "refused");
        QCOMPARE(desktop->opened, expected.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(expected)});
    }

    // A right click opens the menu at the pointer; a second one replaces the first. A direct
    // chat has three entries, a channel five.
    void contextMenuOnePerPointer() {
        RowsWorld world;
        QVERIFY(world.show(true, QSize(400, 700)));
        QTRY_VERIFY_WITH_TIMEOUT(world.item("chatItem_500"), kWait);
        QQuickItem* direct = world.item("chatItem_500");
        click(world.harness, direct, Qt::RightButton, QPointF(40, 20));
        // A QPointer turns null when its object is destroyed, which is how the test later sees
        // that the first menu is gone and not merely hidden.
        QPointer<QObject> first = ChatMenuSlot::instance()->current();
        QVERIFY(first);
        QCOMPARE(first->objectName(), QStringLiteral("chatContextMenu"));
        // The click point is local to the row, while the menu's offsets are compared in scene
        // coordinates. The left offset is held to at least 8: a pointer at x 3 would give 8, one
        // at x 40 gives 40.
        const QPointF pointer = direct->mapToScene(QPointF(40, 20));
        QCOMPARE(first->property("leftOffset").toReal(), pointer.x() < 8 ? 8.0 : pointer.x());
        QCOMPARE(first->property("topOffset").toReal(), pointer.y());
        QVERIFY(!world.item("menuMute")->isVisible());
        QVERIFY(!world.item("menuCreateTopic")->isVisible());
        QVERIFY(world.item("menuReadAll")->isVisible());

        QQuickItem* channel = world.item("chatItem_1005");
        QVERIFY(channel);
        click(world.harness, channel, Qt::RightButton);
        // The slot must hold the new menu right after the click, but the old object may be
        // destroyed a little later, so only its disappearance is waited for.
        QObject* second = ChatMenuSlot::instance()->current();
        QVERIFY(second && second != first);
        QTRY_VERIFY(!first);
        QVERIFY(world.item("menuMute")->isVisible());
        QVERIFY(world.item("menuCreateTopic")->isVisible());

        // An entry closes the menu before its work.
        QTRY_COMPARE(second->property("progress").toReal(), 1.0);
        click(world.harness, world.item("menuReadAll"));
        // Checked without a retry: the slot must already be empty when the click returns.
        QVERIFY(!ChatMenuSlot::instance()->current());
    }

    // On a wide window a channel row expands into its ten newest topics, then selects.
    void channelExpandsIntoTopics() {
        RowsWorld world;
        QVERIFY(world.show(true, QSize(400, 900)));
        QTRY_VERIFY_WITH_TIMEOUT(world.item("chatItem_1005"), kWait);
        // The tap counter is read from the parent of the chat list, so the test can tell a
        // reported tap from a mere expansion.
        QObject* host = world.harness.find("chatList")->parent();
        // Searched for below this one row, so that a card of another row cannot be picked up.
        QQuickItem* card = world.item("chatItem_1005")->findChild<QQuickItem*>("chatItemCard");
        click(world.harness, card);
        QTRY_COMPARE_WITH_TIMEOUT(host->property("taps").toInt(), 1, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(world.item("topicItem_topic 11"), kWait);
        // Of the eleven topics the newest ten are 11 down to 2, so topic 2 is the last one shown
        // and topic 1 appears only after "show more".
        QVERIFY(world.item("topicItem_topic 2"));
        QVERIFY(!world.item("topicItem_topic 1"));
        // The box under the row has grown to the whole list.
        QQuickItem* topics = world.item("topicsUnderChat");
        QTRY_COMPARE(topics->parentItem()->parentItem()->height(), topics->height());
        QQuickItem* more = world.item("showMoreTopics");
        QVERIFY(more && more->isVisible());
        click(world.harness, more);
        QTRY_VERIFY(world.item("topicItem_topic 1"));

        // A tap on a topic selects it; collapsing does not change the selection.
        click(world.harness, world.item("topicItem_topic 10"));
        QTRY_COMPARE(world.cubit()->state().selectedTopicText(), QStringLiteral("topic 10"));
        click(world.harness, card);
        QTRY_VERIFY(!world.item("topicsUnderChat"));
        // The chat is still selected after its topics were folded away. The counter stays at 1, so
        // neither the tap on the topic nor the second tap on the card was reported as a new tap.
        QCOMPARE(world.cubit()->state().selectedChatId(), 1005);
        QCOMPARE(host->property("taps").toInt(), 1);
    }

    // The arrow of a channel row expands it without selecting it; a second tap collapses it.
    void arrowExpandsWithoutSelecting() {
        RowsWorld world;
        QVERIFY(world.show(true, QSize(400, 900)));
        QTRY_VERIFY_WITH_TIMEOUT(world.item("chatItem_1005"), kWait);
        QObject* host = world.harness.find("chatList")->parent();
        QQuickItem* arrow = world.item("chatItem_1005")->findChild<QQuickItem*>("expandArrow");
        QVERIFY(arrow && arrow->isVisible());
        click(world.harness, arrow);
        QTRY_VERIFY_WITH_TIMEOUT(world.item("topicItem_topic 11"), kWait);
        // Read only after the topics have appeared, when the click has taken effect, so a zero
        // here means that expanding did not report a tap.
        QCOMPARE(host->property("taps").toInt(), 0);
        click(world.harness, arrow);
        QTRY_VERIFY_WITH_TIMEOUT(!world.item("topicsUnderChat"), kWait);
        QCOMPARE(host->property("taps").toInt(), 0);
    }

    // The "Add to folder" entry opens the folder picker, which waits for the chat's folders;
    // when they cannot be loaded it offers no save.
    void folderPickerFromTheMenu() {
        RowsWorld world;
        QVERIFY(world.show(true, QSize(600, 700)));
        QTRY_VERIFY_WITH_TIMEOUT(world.item("chatItem_500"), kWait);
        click(world.harness, world.item("chatItem_500"), Qt::RightButton);
        // The menu is used only once its progress has reached 1.0, so the click does not land on
        // an entry while the menu is still opening.
        QTRY_COMPARE(ChatMenuSlot::instance()->current()->property("progress").toReal(), 1.0);
        click(world.harness, world.item("menuAddToFolder"));
        // The menu and the picker live in separate slots: the first must be empty and the second
        // filled as soon as the click returns.
        QVERIFY(!ChatMenuSlot::instance()->current());
        QObject* dialog = ChatDialogSlot::instance()->current();
        QVERIFY(dialog);
        // RowsWorld registers no answer about folders, and the test expects the picker to end in
        // its error state. The item is checked for null first because the lookup may find nothing
        // on early tries.
        QTRY_VERIFY_WITH_TIMEOUT(
            world.item("folderPickerError") && world.item("folderPickerError")->isVisible(), kWait);
        QVERIFY(!world.item("folderPickerSave")->isEnabled());
        click(world.harness, world.item("folderPickerCancel"));
        QTRY_VERIFY(!ChatDialogSlot::instance()->current());
    }
};

// The test class carries Q_OBJECT inside a .cpp file, so its generated moc code has to be included
// here, after the class is fully declared.
CORVALUND_TEST(ChatRowsViewsTest)
#include "chat_rows_views_test.moc"
