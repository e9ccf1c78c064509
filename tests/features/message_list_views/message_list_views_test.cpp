#include <QAccessible>
#include <QPointingDevice>
#include <QQuickItem>
#include <QTest>

#include "app/app_scope.h"
#include "await_task.h"
#include "chat_list_fixture.h"
#include "chat_views_world.h"
#include "domain/organizations/organizations_use_cases.h"
#include "fake_event_queues.h"
#include "features/chat/conversation_messages_model.h"
#include "features/chat_list/messenger_cubit.h"
#include "features/message_list/message_ui_order.h"
#include "features/messenger/messenger_view_state.h"
#include "features/profile/profile_cubit.h"
#include "features/theme/theme.h"
#include "recording_opener.h"
#include "test_registry.h"
#include "view_harness.h"

using test_support::await;

namespace {
constexpr int kWait = 15000;
const QString kViews = QStringLiteral("qrc:/Corvalund/MessageList/views/");
const QString kChatListViews = QStringLiteral("qrc:/Corvalund/ChatList/views/");

QString summary(const RecordedRequest& request) {
    QStringList parts{request.method, request.path};
    for (const auto& [key, value] : request.query) parts.append(key + "=" + value);
    return parts.join(QLatin1Char(' '));
}

QColor borderOf(QQuickItem* rectangle) {
    return rectangle->property("border").value<QObject*>()->property("color").value<QColor>();
}

bool shownIn(QQuickItem* item, const QString& name) {
    QQuickItem* found = itemInside(item, name);
    return found && found->isVisible();
}

// One signed-in organization whose server holds the chat-list fixture; a message row on a page
// over the app-wide channel conversation.
struct RowWorld : SignedInChatsWorld {
    QQuickItem* row = nullptr;

    MessengerCubit* messenger() { return scope()->messengerCubit(); }
    MessagesSelectCubit* select() { return scope()->messagesSelectCubit(); }
    const Theme& theme() { return *harness.app().theme(); }

    // The first channel open in the app-wide conversation, its messages loaded.
    ConversationMessagesModel* openChannel() {
        if (!selectOrganization()) return nullptr;
        ChannelChatCubit* channel = scope()->channelChatCubit();
        channel->openChannel(double(ChatListFixture::channelId(0)), QString());
        ConversationMessagesModel* model = channel->messagesModel();
        if (!QTest::qWaitFor([&] { return model->count() > 0; }, kWait)) return nullptr;
        return model;
    }

    // The newest message of the open channel: another user's.
    const MessageEntity& newest(ConversationMessagesModel* model) {
        const int row = 0;
        const qint64 id =
            model->data(model->index(row), ConversationMessagesModel::IdRole).toLongLong();
        return *model->find(id);
    }

    QQuickItem* showRow(const QVariantMap& values, QSize size = QSize(800, 400)) {
        const QString host = QFINDTESTDATA("MessageItemHost.qml");
        if (!harness.loadView(QUrl::fromLocalFile(host).toString(), {}, size)) return nullptr;
        row = item("hostRow");
        if (!row) return nullptr;
        for (auto it = values.begin(); it != values.end(); ++it)
            row->setProperty(it.key().toUtf8().constData(), it.value());
        return row;
    }

    QQuickItem* showMessage(const MessageEntity& message, QVariantMap values = {},
                            QSize size = QSize(800, 400)) {
        values.insert("messageId", double(message.id));
        values.insert("senderId", double(message.senderId));
        values.insert("senderFullName", message.senderFullName);
        values.insert("content", message.content.toString());
        values.insert("subject", message.subject);
        values.insert("timeText", QStringLiteral("10:24"));
        return showRow(values, size);
    }

    QQuickItem* bubble() {
        return itemInside(
            row,
            QStringLiteral("messageBubble_%1").arg(qint64(row->property("messageId").toDouble())));
    }

    // A point of the bubble's inset, where no text is.
    QPointF bubbleCorner() {
        QQuickItem* b = bubble();
        return row->mapFromItem(b, QPointF(5, b->height() - 5));
    }

    // Beside the bubble, at the far end of another's message row.
    QPointF besideBubble() { return QPointF(row->width() - 10, row->height() - 15); }

    void clickRow(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        harness.click(row, button, at);
    }

    bool menuShown() {
        QObject* panel = harness.find("messageMenuPanel");
        return panel && qobject_cast<QQuickItem*>(panel)->isVisible();
    }

    QStringList requestsTo(const QString& path) {
        QStringList seen;
        for (const RecordedRequest& request : server().requests())
            if (request.path.startsWith(path)) seen.append(summary(request));
        return seen;
    }

    QList<qint64> selectedIds() {
        QList<qint64> ids;
        for (const MessageEntity& message : select()->selectedMessages()) ids.append(message.id);
        return ids;
    }
};

// Puts the desktop back after a test that recorded what it was asked to open.
struct DesktopRecorder {
    std::shared_ptr<RecordingOpener::Log> log = RecordingOpener::install();
    ~DesktopRecorder() { DesktopOpener::replace(nullptr); }
};
}  // namespace

class MessageListViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    // Another sender's avatar stands at the foot of a run and before a day change, the name at
    // its head; own messages never show an avatar, sit at the right and never show the unread
    // dot.
    void rowFollowsItsPlaceInTheRun_data() {
        QTest::addColumn<bool>("mine");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("lastOfDay");
        QTest::addColumn<bool>("unread");
        QTest::addColumn<bool>("avatar");
        QTest::addColumn<bool>("name");
        QTest::addColumn<bool>("dot");
        using namespace MessageUIOrder;
        QTest::newRow("another's first, unread")
            << false << int(First) << false << true << false << true << true;
        QTest::newRow("another's middle")
            << false << int(Middle) << false << false << false << false << false;
        QTest::newRow("another's last")
            << false << int(Last) << false << false << true << false << false;
        QTest::newRow("another's single")
            << false << int(Single) << false << false << true << true << false;
        QTest::newRow("another's newest alone, unread")
            << false << int(LastSingle) << false << true << true << true << true;
        QTest::newRow("another's middle before a new day")
            << false << int(Middle) << true << false << true << false << false;
        QTest::newRow("own first, unread")
            << true << int(First) << false << true << false << true << false;
        QTest::newRow("own last before a new day")
            << true << int(Last) << true << true << false << false << false;
        QTest::newRow("own newest alone")
            << true << int(LastSingle) << false << false << false << true << false;
    }
    void rowFollowsItsPlaceInTheRun() {
        QFETCH(bool, mine);
        QFETCH(int, order);
        QFETCH(bool, lastOfDay);
        QFETCH(bool, unread);
        QFETCH(bool, avatar);
        QFETCH(bool, name);
        QFETCH(bool, dot);
        RowWorld world;
        QQuickItem* row = world.showRow({{"messageId", 7.0},
                                         {"senderFullName", "Ivo Tamm"},
                                         {"content", "<p>Short note</p>"},
                                         {"timeText", "09:05"},
                                         {"order", order},
                                         {"isMyMessage", mine},
                                         {"isLastOfDay", lastOfDay},
                                         {"isUnread", unread}});
        QVERIFY(row);
        QTRY_COMPARE_WITH_TIMEOUT(shownIn(row, "messageAvatar"), avatar, kWait);
        QCOMPARE(shownIn(row, "messageHeader"), name);
        QCOMPARE(shownIn(row, "unreadDot"), dot);
        QCOMPARE(world.text("messageTimeText"), QStringLiteral("09:05"));
        QVERIFY(!shownIn(row, "selectionIndicator"));
        QQuickItem* bubble = world.bubble();
        const QRectF placed = row->mapRectFromItem(bubble, QRectF(0, 0, bubble->width(), 0));
        if (mine)
            QCOMPARE(placed.right(), row->width());
        else
            QCOMPARE(placed.left(), 42.0);
    }

    // A placeholder row of another sender has its avatar as a plain circle, whatever its place,
    // and bars for its time; no unread dot, no reactions.
    void placeholderRowDrawsBars() {
        RowWorld world;
        const QVariantList reactions{QVariantMap{{"emojiName", "heart"},
                                                 {"emojiCode", "2764"},
                                                 {"count", 2},
                                                 {"userIds", QVariantList{7.0, 8.0}}}};
        QQuickItem* row = world.showRow({{"messageId", 7.0},
                                         {"content", "<p>Short note</p>"},
                                         {"timeText", "09:05"},
                                         {"order", int(MessageUIOrder::Middle)},
                                         {"isUnread", true},
                                         {"isSkeleton", true},
                                         {"reactions", reactions}});
        QVERIFY(row);
        QTRY_VERIFY_WITH_TIMEOUT(shownIn(row, "messageAvatar"), kWait);
        QCOMPARE(itemInside(row, "messageAvatar")->property("radius").toReal(), 15.0);
        QVERIFY(!shownIn(row, "messageTimeText"));
        QVERIFY(!shownIn(row, "unreadDot"));
        QVERIFY(!shownIn(row, "messageContent"));
        QVERIFY(!itemInside(row, "messageReactions"));
    }

    // In selection mode the mark takes the avatar's place, the whole line of the row toggles
    // the message on a click (also beside the bubble and on its text), a right click opens no
    // menu and a double click replies to nothing.
    void selectionModeTakesTheWholeLine() {
        RowWorld world;
        ConversationMessagesModel* model = world.openChannel();
        QVERIFY(model);
        const MessageEntity message = world.newest(model);
        QVERIFY(world.showMessage(message, {{"order", int(MessageUIOrder::LastSingle)}}));
        QTRY_VERIFY_WITH_TIMEOUT(shownIn(world.row, "messageAvatar"), kWait);

        world.select()->setSelectMode(true, message);
        QTRY_VERIFY_WITH_TIMEOUT(shownIn(world.row, "selectionIndicator"), kWait);
        QVERIFY(!shownIn(world.row, "messageAvatar"));
        QTRY_VERIFY_WITH_TIMEOUT(shownIn(world.row, "selectionChecked"), kWait);
        QVERIFY(shownIn(world.row, "selectionTint"));

        world.clickRow(world.bubbleCorner(), Qt::RightButton);
        QVERIFY(!world.menuShown());
        QCOMPARE(world.selectedIds(), QList<qint64>{message.id});

        world.clickRow(world.besideBubble());
        QTRY_COMPARE_WITH_TIMEOUT(world.selectedIds(), QList<qint64>{}, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!shownIn(world.row, "selectionTint"), kWait);

        QQuickItem* text = itemInside(world.row, "messageTextBlock");
        QVERIFY(text);
        world.harness.click(text);
        QTRY_COMPARE_WITH_TIMEOUT(world.selectedIds(), QList<qint64>{message.id}, kWait);
        // A mouse selects on press: nothing of the text was selected on the way.
        QCOMPARE(world.row->property("selectedText").toString(), QString());

        QTest::mouseDClick(world.harness.window(), Qt::LeftButton, {},
                           world.row->mapToScene(world.bubbleCorner()).toPoint());
        QCoreApplication::processEvents();
        QVERIFY(world.select()->isSelectMode());
        QVERIFY(!world.requestsTo("/api/v1/messages").join("\n").contains("message_ids"));
    }

    // A finger selects on lift, unless it moved more than 6 px from where it came down.
    void touchSelectsOnLiftUnlessMoved_data() {
        QTest::addColumn<QPoint>("move");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("still") << QPoint(0, 0) << true;
        QTest::newRow("6 px across") << QPoint(6, 0) << true;
        QTest::newRow("6 px down") << QPoint(0, 6) << true;
        QTest::newRow("7 px across") << QPoint(7, 0) << false;
        QTest::newRow("5 and 5 px, 7.1 px away") << QPoint(5, 5) << false;
    }
    void touchSelectsOnLiftUnlessMoved() {
        QFETCH(QPoint, move);
        QFETCH(bool, toggles);
        static QPointingDevice* const finger = QTest::createTouchDevice();
        RowWorld world;
        ConversationMessagesModel* model = world.openChannel();
        QVERIFY(model);
        const MessageEntity message = world.newest(model);
        QVERIFY(world.showMessage(message));
        world.select()->setSelectMode(true, message);
        QTRY_VERIFY_WITH_TIMEOUT(shownIn(world.row, "selectionChecked"), kWait);

        const QPoint down = world.row->mapToScene(world.besideBubble()).toPoint();
        QTest::touchEvent(world.harness.window(), finger).press(0, down);
        QTest::touchEvent(world.harness.window(), finger).move(0, down + move);
        QCOMPARE(world.selectedIds(), QList<qint64>{message.id});
        QTest::touchEvent(world.harness.window(), finger).release(0, down + move);
        // A busy machine may deliver the lift a moment later.
        QTRY_COMPARE_WITH_TIMEOUT(world.selectedIds(),
                                  toggles ? QList<qint64>{} : QList<qint64>{message.id}, kWait);
    }

    // Outside selection mode a right click on the message, its text too, opens its menu;
    // beside it, nothing. A double click replies: the message becomes the one the next message
    // quotes.
    void rightClickOpensTheMenuAndDoubleClickReplies_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("onBubble");
        QTest::newRow("on the bubble's edge") << "edge" << true;
        QTest::newRow("on the text") << "text" << true;
        QTest::newRow("beside it") << "beside" << false;
    }
    void rightClickOpensTheMenuAndDoubleClickReplies() {
        QFETCH(QString, where);
        QFETCH(bool, onBubble);
        RowWorld world;
        ConversationMessagesModel* model = world.openChannel();
        QVERIFY(model);
        const MessageEntity message = world.newest(model);
        QVERIFY(world.showMessage(message));
        QQuickItem* text = itemInside(world.row, "messageTextBlock");
        QVERIFY(text);
        const QPointF at = where == "edge"   ? world.bubbleCorner()
                           : where == "text" ? world.row->mapFromItem(text, QPointF(4, 8))
                                             : world.besideBubble();
        world.clickRow(at, Qt::RightButton);
        QCOMPARE(world.menuShown(), onBubble);
        if (!onBubble) return;
        QObject* menu = world.harness.find("messageContextMenu");
        QVERIFY(menu);
        QCOMPARE(menu->property("actions").value<QObject*>()->property("messageId").toDouble(),
                 double(message.id));
        QCOMPARE(menu->property("chatWidget").value<QObject*>(),
                 world.row->property("chatWidget").value<QObject*>());
        QMetaObject::invokeMethod(menu, "finish");
        QTRY_VERIFY_WITH_TIMEOUT(!world.menuShown(), kWait);

        QTest::mouseDClick(world.harness.window(), Qt::LeftButton, {},
                           world.row->mapToScene(world.bubbleCorner()).toPoint());
        QTRY_COMPARE_WITH_TIMEOUT(world.selectedIds(), QList<qint64>{message.id}, kWait);
        QVERIFY(!world.select()->isSelectMode());
        QVERIFY(world.requestsTo("/api/v1/messages")
                    .join("\n")
                    .contains(QStringLiteral("message_ids=[%1]").arg(message.id)));
    }

    // The "+" of the quick reactions turns the menu into the emoji picker: the menu widens to
    // the picker's width and the picker grows in from a collapsed start, from just above its
    // place, rather than appearing at full size.
    void plusTurnsTheMenuIntoThePicker() {
        RowWorld world;
        ConversationMessagesModel* model = world.openChannel();
        QVERIFY(model);
        // Room below the message for the whole picker.
        QVERIFY(world.showMessage(world.newest(model), {}, QSize(800, 900)));
        world.clickRow(world.bubbleCorner(), Qt::RightButton);
        QTRY_VERIFY_WITH_TIMEOUT(world.menuShown(), kWait);
        auto* panel = qobject_cast<QQuickItem*>(world.harness.find("messageMenuPanel"));
        QVERIFY(panel && shownIn(panel, "openEmojiPicker"));
        QCOMPARE(panel->width(), 240.0);

        QList<qreal> heights;
        QList<qreal> widths;
        QList<qreal> pickerTops;
        QObject recording;  // ends the recording before the lists go
        connect(panel, &QQuickItem::heightChanged, &recording,
                [&] { heights.append(panel->height()); });
        connect(panel, &QQuickItem::widthChanged, &recording,
                [&] { widths.append(panel->width()); });
        auto* picker = qobject_cast<QQuickItem*>(world.harness.find("reactionPickerView"));
        QVERIFY(picker);
        connect(picker, &QQuickItem::yChanged, &recording,
                [&] { pickerTops.append(picker->y()); });
        // What its "+" does (the journeys tap it).
        world.harness.find("messageContextMenu")->setProperty("showEmojiPicker", true);

        QTRY_COMPARE_WITH_TIMEOUT(panel->height(), 300.0, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(panel->width(), 300.0, kWait);
        QCOMPARE(picker->y(), 0.0);
        QVERIFY(!shownIn(panel, "menuViewedBy"));
        QVERIFY(shownIn(panel, "reactionPicker"));
        QVERIFY2(!heights.isEmpty() && heights.first() < 300.0, "the picker appeared at full height");
        QVERIFY2(!widths.isEmpty() && widths.first() < 300.0, "the menu jumped to its new width");
        QVERIFY2(!pickerTops.isEmpty() && pickerTops.first() < 0.0,
                 "the picker did not come from above its place");
    }

    // A chip shows the emoji, and the count only above 1; the user's own reaction is filled and
    // its count bolder.
    void reactionChipsShowCountAndOwnReaction() {
        RowWorld world;
        const QVariantList reactions{QVariantMap{{"emojiName", "thumbs_up"},
                                                 {"emojiCode", "1f44d"},
                                                 {"count", 1},
                                                 {"userIds", QVariantList{101.0}}},
                                     QVariantMap{{"emojiName", "heart"},
                                                 {"emojiCode", "2764"},
                                                 {"count", 3},
                                                 {"userIds", QVariantList{7.0, 42.0, 8.0}}}};
        QQuickItem* row = world.showRow({{"messageId", 7.0},
                                         {"content", "<p>Short note</p>"},
                                         {"myUserId", 42.0},
                                         {"reactions", reactions}});
        QVERIFY(row);
        QQuickItem* others = nullptr;
        QQuickItem* mine = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (others = itemInside(row, "reaction_thumbs_up")) && (mine = itemInside(row, "reaction_heart")),
            kWait);
        QVERIFY(!shownIn(others, "reactionCount"));
        QVERIFY(shownIn(mine, "reactionCount"));
        QCOMPARE(itemInside(mine, "reactionCount")->property("text").toString(), QStringLiteral("3"));
        QCOMPARE(itemInside(mine, "reactionCount")->property("font").value<QFont>().weight(),
                 QFont::DemiBold);
        const auto& scheme = world.theme().colorScheme();
        QCOMPARE(mine->property("color").value<QColor>(), scheme.primaryFixedDim);
        QCOMPARE(borderOf(mine), scheme.primary);
        QCOMPARE(others->property("color").value<QColor>().alpha(), 0);
        QCOMPARE(borderOf(others), scheme.outlineVariant);
        // In the order of first use.
        QVERIFY(others->x() < mine->x());
    }

    // A tap on another's reaction adds the user's; on the user's own it takes it back.
    void reactionChipTapAsksTheServer_data() {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("method");
        QTest::newRow("another's reaction") << "thumbs_up"
                                            << "POST";
        QTest::newRow("the user's own") << "heart"
                                        << "DELETE";
    }
    void reactionChipTapAsksTheServer() {
        QFETCH(QString, chip);
        QFETCH(QString, method);
        RowWorld world;
        ConversationMessagesModel* model = world.openChannel();
        QVERIFY(model);
        const MessageEntity message = world.newest(model);
        // The server holds the user's heart already.
        await(
            world.scope()->messagesCubit()->addEmojiReaction(message.id, QStringLiteral("heart")));
        const QVariantList reactions{
            QVariantMap{{"emojiName", "thumbs_up"},
                        {"emojiCode", "1f44d"},
                        {"count", 1},
                        {"userIds", QVariantList{101.0}}},
            QVariantMap{{"emojiName", "heart"},
                        {"emojiCode", "2764"},
                        {"count", 1},
                        {"userIds", QVariantList{double(ChatListFixture::selfId)}}}};
        QVERIFY(world.showMessage(
            message, {{"myUserId", double(ChatListFixture::selfId)}, {"reactions", reactions}}));
        QQuickItem* target = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((target = itemInside(world.row, "reaction_" + chip)), kWait);
        const QString path = QStringLiteral("/api/v1/messages/%1/reactions").arg(message.id);
        const qsizetype before = world.requestsTo(path).size();
        world.click(target);
        QTRY_COMPARE_WITH_TIMEOUT(world.requestsTo(path).size(), before + 1, kWait);
        QCOMPARE(world.requestsTo(path).last(),
                 QStringLiteral("%1 %2 emoji_name=%3").arg(method, path, chip));
    }

    // A call on the organization's meeting address shows the call and its join button, which
    // opens the meeting; a link elsewhere is an ordinary message.
    void callRowJoinsTheMeeting_data() {
        QTest::addColumn<bool>("onMeetingAddress");
        QTest::newRow("on the meeting address") << true;
        QTest::newRow("elsewhere") << false;
    }
    void callRowJoinsTheMeeting() {
        QFETCH(bool, onMeetingAddress);
        RowWorld world;
        DesktopRecorder desktop;
        QVERIFY(world.selectOrganization());
        const QString meeting = world.server().baseUrl();
        auto update = world.harness.locator().get<UpdateOrganizationMeetingUrlUseCase>();
        await(update->call(world.organization.id, meeting));
        QTRY_COMPARE_WITH_TIMEOUT(world.scope()->organizationsCubit()->state().meetingAddress(),
                                  meeting, kWait);
        const QString link = (onMeetingAddress ? meeting : QStringLiteral("https://example.org")) +
                             QStringLiteral("/standup-4821");
        QVERIFY(
            world.showRow({{"messageId", 9.0},
                           {"senderFullName", "Ivo Tamm"},
                           {"content", QStringLiteral("<p><a href=\"%1\">%1</a></p>").arg(link)},
                           {"timeText", "11:00"}}));
        QTRY_COMPARE_WITH_TIMEOUT(shownIn(world.row, "messageCallBody"), onMeetingAddress, kWait);
        QCOMPARE(shownIn(world.row, "joinCallButton"), onMeetingAddress);
        QCOMPARE(shownIn(world.row, "messageBody"), !onMeetingAddress);
        if (!onMeetingAddress) return;
        QCOMPARE(world.text("callName"), QStringLiteral("standup-4821"));
        world.click(itemInside(world.row, "joinCallButton"));
        QTRY_COMPARE_WITH_TIMEOUT(desktop.log->opened, QList<QUrl>{QUrl(link)}, kWait);
    }

    // The marker counts the unread messages while there are any, in either language, and
    // names itself for assistive technology.
    void unreadMarkerText_data() {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::newRow("en, 5") << AppLocale::en << 5 << QStringLiteral("Unread messages • 5")
                               << QStringLiteral("Unread messages marker");
        QTest::newRow("en, none left") << AppLocale::en << 0 << QStringLiteral("Unread messages")
                                       << QStringLiteral("Unread messages marker");
        QTest::newRow("ru, 12") << AppLocale::ru << 12
                                << QStringLiteral("Непрочитанные сообщения • 12")
                                << QStringLiteral("Маркер непрочитанных сообщений");
        QTest::newRow("ru, none left")
            << AppLocale::ru << 0 << QStringLiteral("Непрочитанные сообщения")
            << QStringLiteral("Маркер непрочитанных сообщений");
    }
    void unreadMarkerText() {
        QFETCH(AppLocale, locale);
        QFETCH(int, count);
        QFETCH(QString, text);
        QFETCH(QString, label);
        ViewHarness harness(locale);
        QQuickItem* marker =
            harness.loadView(kViews + "UnreadMessagesMarker.qml", {{"count", count}}, {600, 60});
        QVERIFY(marker);
        QCOMPARE(harness.find("unreadMessagesMarkerText")->property("text").toString(), text);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(marker);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), label);
    }

    // A topic title with no name takes no space.
    void topicTitleSize_data() {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("takesSpace");
        QTest::newRow("no topic") << QString() << false;
        QTest::newRow("a topic") << QStringLiteral("roadmap") << true;
    }
    void topicTitleSize() {
        QFETCH(QString, topic);
        QFETCH(bool, takesSpace);
        ViewHarness harness;
        QQuickItem* title =
            harness.loadView(kChatListViews + "TopicTitle.qml", {{"topicName", topic}}, {300, 40});
        QVERIFY(title);
        QCOMPARE(title->implicitWidth() > 0, takesSpace);
        QCOMPARE(title->implicitHeight() > 0, takesSpace);
        QObject* text = harness.find("topicTitleText");
        QCOMPARE(qobject_cast<QQuickItem*>(text)->isVisible(), takesSpace);
        if (takesSpace) QCOMPARE(text->property("text").toString(), "# " + topic);
    }

    // A tap on a topic separator's name opens that topic of the channel; a channel the chat list
    // does not hold opens nothing.
    void topicSeparatorOpensItsTopic_data() {
        QTest::addColumn<qint64>("channelId");
        QTest::addColumn<qint64>("chatId");
        QTest::newRow("a channel of the list")
            << ChatListFixture::channelId(1) << ChatListFixture::channelChatId(1);
        QTest::newRow("a channel it does not hold") << qint64(987654) << qint64(-1);
    }
    void topicSeparatorOpensItsTopic() {
        QFETCH(qint64, channelId);
        QFETCH(qint64, chatId);
        RowWorld world;
        QVERIFY(world.loadChatList());
        QVERIFY(!world.messenger()->state().selectedChat);
        QVERIFY(world.harness.loadView(
            kChatListViews + "TopicSeparator.qml",
            {{"messageId", 1003.0}, {"streamId", double(channelId)}, {"subject", "release dates"}},
            {600, 40}));
        world.click("topicSeparatorName");
        if (chatId < 0) {
            QCoreApplication::processEvents();
            QVERIFY(!world.messenger()->state().selectedChat);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(world.messenger()->state().selectedChat, kWait);
        QCOMPARE(world.messenger()->state().selectedChat->chatId, chatId);
        QCOMPARE(world.messenger()->state().selectedTopic, QStringLiteral("release dates"));
    }

    // The topic in a row's header opens the message's chat with that topic.
    void rowTopicOpensTheMessagesChat() {
        RowWorld world;
        QVERIFY(world.loadChatList());
        ConversationMessagesModel* model = world.openChannel();
        QVERIFY(model);
        const MessageEntity message = world.newest(model);
        QVERIFY(!message.subject.isEmpty());
        QVERIFY(world.showMessage(message, {{"showTopic", true}}));
        QQuickItem* chip = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((chip = itemInside(world.row, "topicChip")) && chip->isVisible(),
                                 kWait);
        world.harness.click(chip, Qt::LeftButton, QPointF(chip->width() - 10, chip->height() / 2));
        QTRY_VERIFY_WITH_TIMEOUT(world.messenger()->state().selectedChat, kWait);
        QCOMPARE(world.messenger()->state().selectedChat->chatId,
                 ChatListFixture::channelChatId(0));
        QCOMPARE(world.messenger()->state().selectedTopic, message.subject);
    }
};

CORVALUND_TEST(MessageListViewsTest)
#include "message_list_views_test.moc"
