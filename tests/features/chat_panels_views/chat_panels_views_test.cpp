/*
 * Drives the messenger's QML views, its information panel and its forwarding, topic and folder
 * dialogs against a fake server, and checks both what is drawn and what was requested. PanelsWorld
 * holds the server's replies and the helpers; a test either calls openMessenger() for the whole
 * view or signs in with selectOrganization() and loads one panel or page. Input goes in through
 * clicks, item properties or the cubits, and results are read from items found by name, from the
 * view state and from the server's recorded requests. Replies arrive asynchronously, so most
 * checks wait with a time limit, and some replies are held back to look at the state in between. A
 * reply for the messages routes has to be registered after openMessenger(), which sets its own.
 */
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <mutex>

#include "app/app_scope.h"
#include "await_task.h"
#include "chat_list_fixture.h"
#include "chat_views_world.h"
#include "core/config/app_constants.h"
#include "core/views/view_helpers.h"
#include "fake_event_queues.h"
#include "features/channel_chat/channel_chat_cubit.h"
#include "features/chat_list/chat_list_model.h"
#include "features/chat_list/context_menu_slot.h"
#include "features/messages/messages_select_cubit.h"
#include "features/messenger/messenger_view_state.h"
#include "navigation/router.h"
#include "server_records.h"
#include "test_registry.h"
#include "view_harness.h"

using test_support::await;

namespace {
// Upper limit in milliseconds for a wait, not a delay: a condition that comes true earlier ends
// the wait at once. The fixed pauses of 200 ms further down are for checks that something does not
// happen.
constexpr int kWait = 15000;
const QString kViews = QStringLiteral("qrc:/Corvalund/Messenger/views/");
const QString kInfoViews = QStringLiteral("qrc:/Corvalund/InfoPanel/views/");
const QSize kWide(1280, 800);
// Presence: users 1-9 online, 10-19 bots, the others last seen two hours ago.
const qint64 kTwoHoursAgo = QDateTime::currentSecsSinceEpoch() - 2 * 3600 - 30;

// Person <id>, u<id>@example.com; ids 10-19 are bots.
QJsonObject person(qint64 id) {
    return serverUser(id, QStringLiteral("Person %1").arg(id),
                      QStringLiteral("u%1@example.com").arg(id), true, id >= 10 && id < 20);
}

// A read message from user 4 whose content names its own id, so a test can tell which messages
// came back and in which order. The asterisks are Markdown source: rawMessage(303) has the content
// "**raw 303**" and the timestamp 1700000303.
QJsonObject rawMessage(qint64 id) {
    return QJsonObject{{"id", id},
                       {"is_me_message", false},
                       {"avatar_url", QJsonValue::Null},
                       {"content", QStringLiteral("**raw %1**").arg(id)},
                       {"sender_id", 4},
                       {"sender_full_name", "Person 4"},
                       {"sender_email", "u4@example.com"},
                       {"display_recipient", QJsonArray{QJsonObject{{"id", 4},
                                                                    {"email", "u4@example.com"},
                                                                    {"full_name", "Person 4"},
                                                                    {"is_mirror_dummy", false}}}},
                       {"type", "private"},
                       {"subject", ""},
                       {"timestamp", 1700000000 + id},
                       {"reactions", QJsonArray{}},
                       {"recipient_id", 3001},
                       {"flags", QJsonArray{"read"}}};
}

// A direct chat whose chat, message and other user have ids beyond 32 bits: a view that keeps
// them in an `int` sees other numbers.
constexpr qint64 kWideChatId = 5'000'000'000;
// One more than the chat's id, so a view that mixes up the two is noticed. Cut to 32 bits the
// chat's id would become 705032704 and this one 705032705, both plausible positive numbers, so
// comparing with the full value is what shows the loss.
constexpr qint64 kWideMessageId = 5'000'000'001;
// Cut to 32 bits this would read 1705032704. It is far below 2^53, so a JavaScript or JSON number
// still holds it exactly.
constexpr qint64 kWideUserId = 6'000'000'000;

// The message that brings the wide chat into being on the server: sender, message and recipient
// ids are all wide, and the recipients are the own user and Vera Lang, which makes it a one-to-one
// chat. Unlike rawMessage() it carries no "read" flag.
QJsonObject wideIdMessage() {
    const auto member = [](qint64 id, const QString& name) {
        return QJsonObject{{"id", id},
                           {"email", QStringLiteral("u%1@example.com").arg(id)},
                           {"full_name", name},
                           {"is_mirror_dummy", false}};
    };
    return QJsonObject{
        {"id", kWideMessageId},
        {"is_me_message", false},
        {"avatar_url", QJsonValue::Null},
        {"content", "<p>Far out</p>"},
        {"sender_id", kWideUserId},
        {"sender_full_name", "Vera Lang"},
        {"sender_email", QStringLiteral("u%1@example.com").arg(kWideUserId)},
        {"display_recipient", QJsonArray{member(ChatListFixture::selfId, "Mira Olsen"),
                                         member(kWideUserId, "Vera Lang")}},
        {"type", "private"},
        {"subject", ""},
        {"timestamp", 1800000000},
        {"reactions", QJsonArray{}},
        {"recipient_id", kWideChatId},
        {"flags", QJsonArray{}}};
}

// Ids from a query value such as "[3,1]".
QStringList idsIn(const QString& value) {
    // The brackets and commas are all separators, so "[3,1]" splits into an empty part, "3", "1"
    // and another empty part; skipping the empty ones leaves "3" and "1" in their order. "[]"
    // gives an empty list.
    return value.split(QRegularExpression("[\\[\\],]"), Qt::SkipEmptyParts);
}

// One signed-in organization whose server holds the chat-list fixture, its users with their
// presence, and messages fetched by id.
struct PanelsWorld : ChatViewsWorld {
    // Created in the constructor's body from the server of the base class. As a member it is
    // destroyed before that base, so the server outlives it.
    std::unique_ptr<FakeEventQueues> queues;
    // Null until openMessenger() has read it from the view, and not owned here. Tests that load
    // only a panel or a page leave it null, so showChat() and chooseChat() are not for them.
    MessengerViewState* state = nullptr;
    // Adds one more message to what the fixture serves. Call it before openMessenger(), so that
    // the message's chat is among those the first load finds.
    ChatListFixture::MessageSink addMessage;

    // All these replies are in place before a test signs in, so the requests that follow the
    // sign-in already find them.
    PanelsWorld() {
        addMessage = ChatListFixture::serve(server(), {});
        queues = std::make_unique<FakeEventQueues>(server());
        queues->acceptBasic(QStringLiteral("me@corvalund.test"), QStringLiteral("api-key"));
        // Answers with just the users asked for, in the order asked, and makes up any id on the
        // spot. That is why a request for the wide user id succeeds, and why a wrong id has to be
        // caught in the recorded requests instead of by a missing user.
        server().on("GET", "/api/v1/users", [](const RecordedRequest& request) {
            QJsonArray listed;
            for (const QString& id : idsIn(request.queryValue("user_ids")))
                listed.append(person(id.toLongLong()));
            return FakeResponse::success({{"members", listed}});
        });
        // Users 1 to 99 all have the same timestamp, two hours and 30 seconds old, and differ only
        // in their status. The extra 30 seconds keep the age above two full hours. User 4 is
        // therefore "active" with an old timestamp, which lets the tests tell a view that reads
        // the status from one that reads the time.
        server().on("GET", "/api/v1/realm/presence", [](const RecordedRequest&) {
            QJsonObject presences;
            for (qint64 id = 1; id < 100; ++id)
                presences.insert(
                    QStringLiteral("u%1@example.com").arg(id),
                    QJsonObject{{"aggregated", QJsonObject{{"client", "website"},
                                                           {"status", id < 10 ? "active" : "idle"},
                                                           {"timestamp", kTwoHoursAgo}}}});
            return FakeResponse::success({{"presences", presences}, {"server_timestamp", 1.0}});
        });
    }

    // The messenger view, wide, with its chats loaded; then messages are served by id.
    bool openMessenger() {
        // Reports failure by its result because a QVERIFY in here would only leave this helper;
        // the caller wraps the call in its own QVERIFY and so ends the test.
        if (!selectOrganization()) return false;
        if (!harness.loadView(kViews + "MessengerView.qml", {}, kWide)) return false;
        // The state is created by the view, so it can be read only after loading. The tests use it
        // to read the chats, the selected chat and the pane.
        state = harness.find("messengerView")->property("viewState").value<MessengerViewState*>();
        if (!state ||
            !QTest::qWaitFor(
                [this] { return !state->initialLoading() && state->chats()->rowCount() > 0; },
                kWait))
            return false;
        // Set only now because this handler answers by message_ids alone: a request without them
        // would get an empty page, so the chats have to be loaded before it takes over.
        server().on("GET", "/api/v1/messages", [](const RecordedRequest& request) {
            QJsonArray listed;
            for (const QString& id : idsIn(request.queryValue("message_ids")))
                listed.append(rawMessage(id.toLongLong()));
            return messagesPage(listed);
        });
        server().onPattern("GET", "/api/v1/messages/[0-9]+", [](const RecordedRequest& request) {
            // The path is split at its slashes, with an empty first part: in "/api/v1/messages/77"
            // part 4 is "77".
            return FakeResponse::success(
                {{"message", rawMessage(request.path.section('/', 4, 4).toLongLong())}});
        });
        return true;
    }

    // The page's forwarding dialog, opened for a message (none: -1).
    QObject* openForwardDialog(qint64 messageId) {
        // A function written in QML without types takes its arguments as QVariant, so the id has
        // to be passed as one; with another argument type the call would not find the method.
        if (!QMetaObject::invokeMethod(harness.find("messengerView"), "openForwardDialog",
                                       Q_ARG(QVariant, messageId)))
            return nullptr;
        QObject* dialog = nullptr;
        // The dialog is looked up again on every poll because it need not exist yet right after
        // the call. The lambda writes to the outer variable, so the dialog that was found open is
        // the one returned.
        const bool opened = QTest::qWaitFor(
            [&] {
                dialog = harness.find("forwardMessageDialog");
                return dialog && dialog->property("opened").toBool();
            },
            kWait);
        return opened ? dialog : nullptr;
    }

    // Brings the chat list's row of the chat into view.
    void showChat(qint64 chatId) {
        // A list view creates items only for rows in or near its visible part, so a row further
        // down has no item to click until the list has been moved to it. A failed check in here
        // marks the test as failed but returns only from this helper.
        auto* list = item("chatList");
        QVERIFY(list);
        int row = -1;
        for (int r = 0; r < state->chats()->rowCount(); ++r)
            if (state->chats()->chatAt(r).chatId == chatId) row = r;
        QVERIFY(row >= 0);
        // The position mode 0 is ListView.Beginning: the row goes to the top of the list, as far
        // as the list can scroll, which leaves room below it for menus and topics.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 0));
        QTRY_VERIFY_WITH_TIMEOUT(item("chatItem_" + QString::number(chatId)), kWait);
    }

    // Chooses the chat as the chat list does.
    void chooseChat(qint64 chatId) {
        // Goes straight to the view state, so the row need not be visible and no mouse event is
        // involved. A chat that is not listed is passed over silently; callers notice it when they
        // wait for the result.
        for (int row = 0; row < state->chats()->rowCount(); ++row)
            if (state->chats()->chatAt(row).chatId == chatId) state->tapChat(row);
    }

    // Compares the path without its query and ignores the method. It tells that a request has
    // arrived at the server, not that it has been answered.
    bool asked(const QString& path) {
        for (const RecordedRequest& request : server().requests())
            if (request.path == path) return true;
        return false;
    }

    // Brings the dialog's row of the chat into view and taps it.
    void tapForwardChat(qint64 chatId) {
        auto* list = item("forwardChats");
        QVERIFY(list);
        // The row number has to come from the model behind the dialog's own list, since a tab or a
        // search there changes which chats it shows and so where they stand.
        auto* model = list->property("model").value<ChatListModel*>();
        int row = -1;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->chatAt(r).chatId == chatId) row = r;
        QVERIFY(row >= 0);
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 0));
        const QString name = "forwardChat_" + QString::number(chatId);
        // The item is created some time after the list has moved, so it is waited for before it is
        // used below.
        QTRY_VERIFY_WITH_TIMEOUT(item(name), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!list->property("moving").toBool(), kWait);
        // The row's own line, above its topics.
        click(item(name)->childItems().value(0));
    }

    // Gives -1 while the list does not exist, so that waiting for 0 rows cannot succeed just
    // because the dialog is missing.
    int forwardRows() {
        auto* list = item("forwardChats");
        return list ? list->property("count").toInt() : -1;
    }

    // The requests other than GET below /corvalund/v1/, in the order they arrived, each as method,
    // path and body with a space between. The 14 characters cut off are that prefix, so creating a
    // folder reads "POST folders/ {...}".
    QStringList vendorWrites() {
        QStringList writes;
        for (const RecordedRequest& r : server().requests())
            if (r.method != QLatin1String("GET") &&
                r.path.startsWith(QLatin1String("/corvalund/v1/")))
                writes.append(r.method + ' ' + r.path.mid(14) + ' ' + QString::fromUtf8(r.body));
        return writes;
    }
};

// Only the id is filled in. The content found in the selection after forwarding must therefore
// come from the fetch and not from the message that was selected.
MessageEntity messageWithId(qint64 id) {
    MessageEntity message;
    message.id = id;
    return message;
}
}  // namespace

// Each test builds a PanelsWorld of its own, so recorded requests, selections and panel states do
// not carry over. A slot with a matching _data slot runs once for each of its rows.
class ChatPanelsViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    // QtTest calls this before each test function and again before each data row, whereas
    // initTestCase() runs once at the start.
    void init() { ViewHarness::failOnWarnings(); }

    // The selection is fetched again as raw Markdown and becomes the forward list in the
    // order it was selected; the chat opens in the pane.
    void forwardingFillsTheForwardListInOrder() {
        PanelsWorld world;
        QVERIFY(world.openMessenger());
        MessagesSelectCubit* select = world.scope()->messagesSelectCubit();
        // Entering the select mode with a message selects it, and the toggle adds the second. The
        // ids are chosen in falling order, so a list sorted by id would be told apart from one in
        // the order of selection.
        select->setSelectMode(true, messageWithId(303));
        select->toggleMessageSelection(messageWithId(301));
        // 999 is not part of the selection. The title's count of 2 and the ids fetched below show
        // that an existing selection takes precedence over the message passed in.
        QObject* dialog = world.openForwardDialog(999);
        QVERIFY(dialog);
        QCOMPARE(world.text("forwardTitle"), QStringLiteral("Forward (2)"));
        // With no tab or search chosen yet, the dialog offers as many chats as the messenger's own
        // list.
        QTRY_COMPARE_WITH_TIMEOUT(world.forwardRows(), world.state->chats()->rowCount(), kWait);

        const qint64 target = ChatListFixture::directChatId(1);
        world.tapForwardChat(target);
        // The end of the select mode marks the fetch as done. The selected messages outlive it:
        // they stay as the forward list, which is why the count is still 2.
        QTRY_VERIFY_WITH_TIMEOUT(!select->isSelectMode(), kWait);
        QCOMPARE(select->selectedCount(), 2);
        QStringList contents;
        for (const MessageEntity& m : select->selectedMessages())
            contents.append(m.content.toString());
        QCOMPARE(contents, (QStringList{"**raw 303**", "**raw 301**"}));
        // Taken before the waits below, because lastRequest() gives just the latest one and
        // opening the chat may send more.
        const RecordedRequest fetch = world.server().lastRequest();
        QCOMPARE(fetch.queryValue("message_ids"), QStringLiteral("[303,301]"));
        // Asks for the Markdown source and not for rendered HTML.
        QCOMPARE(fetch.queryValue("apply_markdown"), QStringLiteral("false"));

        // The lookup finds nothing any more, so the dialog has been removed and not merely hidden.
        QTRY_VERIFY_WITH_TIMEOUT(!world.harness.find("forwardMessageDialog"), kWait);
        // A wide window opens the conversation with the chat's users in the pane.
        QTRY_COMPARE_WITH_TIMEOUT(world.state->pane().screen, QStringLiteral("Chat"), kWait);
        QVERIFY(world.state->pane().userIds.contains(ChatListFixture::selfId));
    }

    // Without a selection the message of the context menu is forwarded; a channel row itself
    // forwards nothing, its topic does, and the topic opens.
    void forwardingToATopic() {
        PanelsWorld world;
        QVERIFY(world.openMessenger());
        QObject* dialog = world.openForwardDialog(77);
        QVERIFY(dialog);
        // Without a selection the title has no count, unlike "Forward (2)" above.
        QCOMPARE(world.text("forwardTitle"), QStringLiteral("Forward"));
        QTRY_VERIFY_WITH_TIMEOUT(world.forwardRows() > 0, kWait);

        const qint64 channel = ChatListFixture::channelChatId(4);
        // The channel's topics are kept back until the placeholders have been seen.
        FakeResponse topics = FakeResponse::success(
            {{"topics", QJsonArray{QJsonObject{{"name", "weekly sync"}, {"max_id", 1059}},
                                   QJsonObject{{"name", "roadmap"}, {"max_id", 1058}}}}});
        topics.held = true;
        // Has to be registered before the channel is expanded, since that is what asks for its
        // topics.
        world.server().on(
            "GET", QStringLiteral("/api/v1/users/me/%1/topics").arg(ChatListFixture::channelId(4)),
            topics);
        // The channel's own line is tapped before it is expanded. The count of 0 checked after the
        // expansion covers both steps: neither the tap nor the opening forwards anything.
        world.tapForwardChat(channel);
        world.click(world.item("forwardExpand_" + QString::number(channel)));
        QTRY_VERIFY_WITH_TIMEOUT(
            world.item("forwardChat_" + QString::number(channel))->property("expanded").toBool(),
            kWait);
        QCOMPARE(world.scope()->messagesSelectCubit()->selectedCount(), 0);
        const auto placeholders = [&] { return world.countShown("forwardTopicPlaceholder"); };
        QTRY_COMPARE_WITH_TIMEOUT(placeholders(), 4, kWait);
        // The request must have reached the server before the release; otherwise there would be no
        // held reply to let go and the topics would not follow.
        QTRY_COMPARE_WITH_TIMEOUT(world.server().heldCount(), 1, kWait);
        world.server().releaseHeld();
        // The channel's topics are drawn under it in its order; a tap on one forwards.
        const QString topicName = QStringLiteral("weekly sync");
        const QString topicRow = "forwardTopic_" + topicName;
        // Being shown is not enough: the item can exist before it has been laid out, so its height
        // is awaited too.
        QTRY_VERIFY_WITH_TIMEOUT(world.shown(topicRow) && world.item(topicRow)->height() > 0,
                                 kWait);
        QVERIFY(world.shown("forwardTopic_roadmap"));
        QCOMPARE(placeholders(), 0);
        // Fully drawn inside its row once the opening has run: the topics' column lays them
        // out a frame after they arrive, and only then does the opening grow to their height.
        QQuickItem* row = world.item("forwardChat_" + QString::number(channel));
        // The row has two children: its own line at index 0, which tapForwardChat() taps, and at
        // index 1 the part that opens and holds the topics.
        QQuickItem* opening = row->childItems().value(1);
        // Two conditions together tell that the opening has finished: there is room for both
        // topics, and the opening is exactly as high as the column inside it. While it still
        // grows, the lower topic would be cut off.
        QTRY_VERIFY_WITH_TIMEOUT(opening->height() >= 2 * world.item(topicRow)->height() &&
                                     opening->height() == opening->childItems().value(0)->height(),
                                 kWait);
        // A press on a list that is still moving only stops it: the tap waits for it to rest,
        // with the topic inside it.
        QQuickItem* list = world.item("forwardChats");
        QQuickItem* topicItem = world.item(topicRow);
        QTRY_VERIFY_WITH_TIMEOUT(!list->property("moving").toBool(), kWait);
        // The topic's middle is converted to the list's coordinates, because its own coordinates
        // are relative to its parent and say nothing about whether it lies inside the visible
        // list.
        const QPointF centre =
            topicItem->mapToItem(list, QPointF(topicItem->width() / 2, topicItem->height() / 2));
        QVERIFY(centre.y() > 0 && centre.y() < list->height());
        world.click(topicRow);
        QTRY_COMPARE_WITH_TIMEOUT(world.scope()->messagesSelectCubit()->selectedCount(), 1, kWait);
        // The one message is fetched by its own address, as Markdown.
        QStringList fetched;
        // The slash at the end of the prefix leaves out the route that takes message_ids, so the
        // comparison below also proves that the single message was fetched exactly once.
        for (const RecordedRequest& request : world.server().requests())
            if (request.path.startsWith(QLatin1String("/api/v1/messages/")))
                fetched.append(request.path + "?" + request.queryValue("apply_markdown"));
        QCOMPARE(fetched, QStringList{"/api/v1/messages/77?false"});
        QCOMPARE(world.scope()->messagesSelectCubit()->selectedMessages().at(0).content.toString(),
                 QStringLiteral("**raw 77**"));
        QTRY_VERIFY_WITH_TIMEOUT(!world.harness.find("forwardMessageDialog"), kWait);
        // A topic has no chat of its own in the selection: the selected chat is the channel, and
        // the pane's topic name tells which topic is open.
        QTRY_COMPARE_WITH_TIMEOUT(world.state->selectedChatId(), channel, kWait);
        QCOMPARE(world.state->pane().topicName, topicName);
    }

    // The tab number is the end of the tab's item name: 0 shows all chats, 1 and 2 the two
    // folders. The first row expects 6 + 7 + 2 = 15 chats. The last row applies the folder and the
    // search at the same time.
    void chatChoice_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("rows");
        // The fixture: 6 channels, 7 direct and 2 group chats; "Work" holds the channels,
        // "Friends" three direct chats.
        QTest::newRow("all chats") << 0 << "" << 15;
        QTest::newRow("a folder") << 1 << "" << 6;
        QTest::newRow("another folder") << 2 << "" << 3;
        QTest::newRow("nothing matches") << 0 << "zzzz" << 0;
        QTest::newRow("a folder and a query") << 2 << "zzzz" << 0;
    }
    void chatChoice() {
        QFETCH(int, tab);
        QFETCH(QString, query);
        QFETCH(int, rows);
        PanelsWorld world;
        QVERIFY(world.openMessenger());
        QObject* dialog = world.openForwardDialog(-1);
        QVERIFY(dialog);
        // The tab's item is waited for before the click, because the dialog can be open before its
        // tabs have been created.
        QTRY_VERIFY_WITH_TIMEOUT(world.item("forwardTab_" + QString::number(tab)), kWait);
        world.click(world.item("forwardTab_" + QString::number(tab)));
        // The text is set directly, so the search has to react to the changed text itself; neither
        // focus nor key events are needed.
        world.item("forwardSearch")->setProperty("text", query);
        QTRY_COMPARE_WITH_TIMEOUT(world.forwardRows(), rows, kWait);
    }

    // A chat's title found in any case, with spaces around it.
    void searchIgnoresCaseAndSpaces() {
        PanelsWorld world;
        QVERIFY(world.openMessenger());
        // The title is taken from the loaded list and not written down here. The single row
        // expected below holds as long as no other chat's title contains this one.
        const QString title = world.state->chats()->chatAt(0).displayTitle;
        QObject* dialog = world.openForwardDialog(-1);
        QVERIFY(dialog);
        world.item("forwardSearch")->setProperty("text", "  " + title.toUpper() + " ");
        QTRY_COMPARE_WITH_TIMEOUT(world.forwardRows(), 1, kWait);
    }

    // A failed fetch shows the server's words, stores nothing and keeps the dialog open.
    void aFailedForwardKeepsTheDialog() {
        PanelsWorld world;
        QVERIFY(world.openMessenger());
        // A selection of one still goes through the route with message_ids; the single-message
        // route serves forwarding without a selection. The refusal therefore has to be set on the
        // former.
        world.scope()->messagesSelectCubit()->setSelectMode(true, messageWithId(5));
        // Replaces the handler that openMessenger() has set for the same route, so it has to come
        // after that call.
        world.server().on("GET", "/api/v1/messages",
                          FakeResponse::error(400, QStringLiteral("Invalid message(s)")));
        // The helper is one instance shared by the whole process. The spy counts from here on, so
        // messages of earlier tests do not matter, but it has to exist before the tap that fails.
        QSignalSpy snack(ViewHelpers::instance(), &ViewHelpers::errorSnackBarRequested);
        QObject* dialog = world.openForwardDialog(-1);
        QVERIFY(dialog);
        const qint64 selected = world.state->selectedChatId();
        QTRY_VERIFY_WITH_TIMEOUT(world.forwardRows() > 0, kWait);
        world.tapForwardChat(ChatListFixture::directChatId(0));
        // The message on the snackbar is the sign that the refusal has been handled. The checks
        // after it look for things that did not change, and would pass too early without this
        // wait.
        QTRY_COMPARE_WITH_TIMEOUT(snack.size(), 1, kWait);
        QCOMPARE(snack.at(0).at(0).toString(), QStringLiteral("Invalid message(s)"));
        QVERIFY(dialog->property("opened").toBool());
        // The selection stays as it was.
        QVERIFY(world.scope()->messagesSelectCubit()->isSelectMode());
        QCOMPARE(world.scope()->messagesSelectCubit()->selectedCount(), 1);
        QCOMPARE(world.state->selectedChatId(), selected);
    }

    // The numbers are cast to InfoPanelStatus in the test, so these rows depend on the order of
    // its enumerators.
    void panelStates_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        QTest::newRow("closed") << 0 << "";
        QTest::newRow("channel") << 1 << "channelInfoPanel";
        QTest::newRow("direct chat") << 2 << "privateInfoPanel";
        QTest::newRow("own profile") << 3 << "profileNavigator";
    }
    void panelStates() {
        QFETCH(int, status);
        QFETCH(QString, shown);
        PanelsWorld world;
        QVERIFY(world.selectOrganization());
        // Set before the view is loaded, so this checks what a panel builds at its start and not
        // how it changes from one state to another.
        world.scope()->infoPanelCubit()->setInfoPanelState(InfoPanelStatus(status));
        QVERIFY(world.harness.loadView(kInfoViews + "InfoPanel.qml",
                                       {{"chatUserIds", QVariantList{42, 31}}, {"ownUserId", 42}},
                                       QSize(315, 700)));
        // The views are checked for existence and not for visibility: a panel that belongs to
        // another state must not be built at all.
        for (const QString& view :
             {QStringLiteral("channelInfoPanel"), QStringLiteral("privateInfoPanel"),
              QStringLiteral("profileNavigator")})
            QCOMPARE(world.harness.find(view) != nullptr, view == shown);
    }

    // The open channel's header and members, as the server lists its subscribers: the name
    // of the topic, else of the channel; the count; each member with its presence line. A
    // refused members request still names the channel, with no count and the progress
    // indicator.
    void channelMembers_data() {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("served");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("count");
        QTest::newRow("whole channel") << "" << true << "general"
                                       << "3 members";
        QTest::newRow("topic") << "roadmap" << true << "roadmap"
                               << "3 members";
        QTest::newRow("members refused") << "" << false << "general"
                                         << "0 members";
    }
    void channelMembers() {
        QFETCH(QString, topic);
        QFETCH(bool, served);
        QFETCH(QString, title);
        QFETCH(QString, count);
        PanelsWorld world;
        const QString members =
            QStringLiteral("/api/v1/streams/%1/members").arg(ChatListFixture::channelId(0));
        // The reply's 4, 12 and 31 stand for the three kinds of user in the presence data: an
        // active one, a bot and an idle one.
        world.server().on("GET", members,
                          served ? FakeResponse::success({{"subscribers", QJsonArray{4, 12, 31}}})
                                 : FakeResponse::error(400, QStringLiteral("Invalid channel ID")));
        QVERIFY(world.selectOrganization());
        world.scope()->infoPanelCubit()->setInfoPanelState(InfoPanelStatus::channelInfo);
        // The cubit is told which channel is open before the panel exists, so the panel has to
        // pick it up from the state when it loads.
        world.scope()->channelChatCubit()->openChannel(ChatListFixture::channelId(0), topic);
        QVERIFY(world.harness.loadView(kInfoViews + "InfoPanel.qml", {{"ownUserId", 42}},
                                       QSize(315, 700)));
        // Waiting for the request comes first because a count of 0 could also be seen before
        // anything was asked.
        QTRY_VERIFY_WITH_TIMEOUT(world.asked(members), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(world.text("channelInfoTitle"), title, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(world.text("channelInfoCount"), count, kWait);
        if (!served) {
            // The refusal may still be on its way here. The pause gives it time to arrive, so that
            // the indicator is checked after the answer and not just before it.
            QTest::qWait(200);
            QVERIFY(world.shown("channelMembersLoading"));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(world.item("memberItem_31"), kWait);
        QStringList lines;
        for (qint64 id : {4, 12, 31})
            lines.append(world.item("memberItem_" + QString::number(id))
                             ->findChild<QObject*>("memberPresence")
                             ->property("text")
                             .toString());
        // User 4 is "Online" by its status in spite of the old timestamp, 12 is a bot whatever its
        // presence says, and 31 is idle, so its line comes from the age of about 7230 seconds,
        // which makes 2 hours.
        QCOMPARE(lines, (QStringList{"Online", "Bot", "was online 2 hours ago"}));
        QVERIFY(!world.item("channelMembersLoading")->isVisible());
    }

    // A channel chosen in the messenger view fills the open panel: the fixture's channel with
    // the own user and everyone who wrote in it.
    void channelPanelInTheMessengerView() {
        PanelsWorld world;
        QVERIFY(world.openMessenger());
        // The panel is opened before a channel is chosen, so it has to follow the choice that
        // comes next.
        world.scope()->infoPanelCubit()->setInfoPanelState(InfoPanelStatus::channelInfo);
        world.chooseChat(ChatListFixture::channelChatId(1));
        QTRY_COMPARE_WITH_TIMEOUT(world.text("channelInfoTitle"), QStringLiteral("design"), kWait);
        // The number of members depends on who wrote in the fixture's channel, so it is read from
        // the cubit and the panel's text is compared with it.
        const int subscribers =
            int(world.scope()->channelChatCubit()->state().channelMembers.size());
        QVERIFY(subscribers > 1);
        QCOMPARE(world.text("channelInfoCount"), QStringLiteral("%1 members").arg(subscribers));
        QTRY_VERIFY_WITH_TIMEOUT(
            world.item("memberItem_" + QString::number(ChatListFixture::selfId)), kWait);
    }

    // The pages of narrow windows, reached by their routes: a channel's information with its
    // members, and the other user of a direct chat; the way back leaves the page.
    void infoPages_data() {
        // The same params serve twice in the test: for the location of the chat below and for the
        // page itself. The user ids of a direct chat travel as one text with commas, such as
        // "4,42".
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shows");
        QTest::newRow("channel") << "channel-info"
                                 << QVariantMap{{"chatId", ChatListFixture::channelChatId(0)},
                                                {"channelId", ChatListFixture::channelId(0)},
                                                {"topicName", "weekly sync"}}
                                 << "channelInfoPage"
                                 << "channelInfoTitle"
                                 << "weekly sync";
        QTest::newRow("direct chat")
            << "chat-info"
            << QVariantMap{{"chatId", ChatListFixture::directChatId(0)}, {"userIds", "4,42"}}
            << "privateInfoPage"
            << "privateInfoName"
            << "Person 4";
    }
    void infoPages() {
        QFETCH(QString, route);
        QFETCH(QVariantMap, params);
        QFETCH(QString, page);
        QFETCH(QString, label);
        QFETCH(QString, shows);
        PanelsWorld world;
        world.server().on(
            "GET", QStringLiteral("/api/v1/streams/%1/members").arg(ChatListFixture::channelId(0)),
            FakeResponse::success({{"subscribers", QJsonArray{4, 12}}}));
        QVERIFY(world.selectOrganization());
        // The own user is loaded before the route is opened, because the page has to tell which of
        // the users 4 and 42 is the other one, and this test does not pass ownUserId as the panel
        // tests do.
        await(world.scope()->profileCubit()->getOwnUser());
        Router* router = world.scope()->router();
        const QString parent = router->namedLocation(
            route == "chat-info" ? "/group-chat" : "/channel-chat/topic", params);
        // The chat's location goes onto the router first, so that the page has something beneath
        // it to return to; the last check compares the location with exactly this one.
        router->push(parent);
        router->pushNamed(route, params);
        // The last page of the root navigator is the topmost one. The router supplies only its
        // component and properties, and the harness loads them, so the page is built from what the
        // route really hands over.
        const QVariantMap shown = router->pages(Router::kRootNavigator).last().toMap();
        QCOMPARE(shown.value("name").toString(), route);
        QVERIFY(world.harness.loadView(shown.value("component").toString(),
                                       shown.value("properties").toMap(), QSize(600, 900)));
        QVERIFY(world.item(page));
        QTRY_COMPARE_WITH_TIMEOUT(world.text(label), shows, kWait);
        // The button that closes the panel beside a chat has no place on a page of its own, which
        // is left by the back button.
        QVERIFY(!world.shown("closeInfoPanel"));
        if (route == "channel-info") {
            QTRY_COMPARE_WITH_TIMEOUT(world.text("channelInfoCount"), "2 members", kWait);
            QTRY_VERIFY_WITH_TIMEOUT(world.item("memberItem_12"), kWait);
            QCOMPARE(world.item("channelMembers")->parentItem()->height(), 400.0);
        } else {
            QVERIFY(!world.shown("privateInfoLoading"));
        }
        world.click("infoPageBack");
        QTRY_COMPARE_WITH_TIMEOUT(router->location(), parent, kWait);
    }

    // A group chat has no single other user: the bare bar and the progress indicator.
    void directChatDetails_data() {
        // 42 is the own user. Taking it away leaves just user 4 in the first row, but 4 and 31 in
        // the second, where no single name can be shown.
        QTest::addColumn<QVariantList>("userIds");
        QTest::addColumn<QString>("name");
        QTest::newRow("one-to-one") << QVariantList{42, 4} << "Person 4";
        QTest::newRow("group") << QVariantList{42, 4, 31} << "";
    }
    void directChatDetails() {
        QFETCH(QVariantList, userIds);
        QFETCH(QString, name);
        PanelsWorld world;
        QVERIFY(world.selectOrganization());
        world.scope()->infoPanelCubit()->setInfoPanelState(InfoPanelStatus::dmInfo);
        QVERIFY(world.harness.loadView(kInfoViews + "InfoPanel.qml",
                                       {{"chatUserIds", userIds}, {"ownUserId", 42}},
                                       QSize(315, 700)));
        if (name.isEmpty()) {
            // Nothing is expected to change for a group, so there is no event to wait for; the
            // pause gives a header that appears wrongly the time to do so.
            QTest::qWait(200);
            QVERIFY(world.item("privateInfoLoading"));
            QVERIFY(world.item("privateInfoLoading")->isVisible());
            QVERIFY(!world.item("privateInfoHeader")->isVisible());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(world.text("privateInfoName"), name, kWait);
        // Online now, yet the header speaks of the timestamp only.
        QCOMPARE(world.text("privateInfoLastSeen"), QStringLiteral("was online 2 hours ago"));
        QCOMPARE(world.item("privateInfoEmail")->property("value").toString(),
                 QStringLiteral("u4@example.com"));
    }

    // In the messenger view the panel opens beside a direct chat and gives way to the profile.
    void panelInTheMessengerView() {
        PanelsWorld world;
        QVERIFY(world.openMessenger());
        const qint64 chat = ChatListFixture::directChatId(0);
        for (int row = 0; row < world.state->chats()->rowCount(); ++row)
            if (world.state->chats()->chatAt(row).chatId == chat) world.state->tapChat(row);
        // The chat has to be selected before the panel is toggled, since the toggle opens the
        // panel for the current chat.
        QTRY_COMPARE_WITH_TIMEOUT(world.state->selectedChatId(), chat, kWait);
        world.state->toggleInfoPanel();
        QQuickItem* panel = world.item("infoPanel");
        // The panel reaches its full width of 315 before its contents are checked and its close
        // button is clicked, so that the click meets the button at its final place.
        QTRY_COMPARE_WITH_TIMEOUT(panel->width(), 315.0, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(world.text("privateInfoName").startsWith("Person "), kWait);
        world.click(world.item("closeInfoPanel"));
        QTRY_COMPARE_WITH_TIMEOUT(world.scope()->infoPanelCubit()->state().status,
                                  InfoPanelStatus::closed, kWait);
        world.scope()->infoPanelCubit()->toggleProfilePanel();
        // The panel is only hidden while the profile is open, not destroyed, so the pointer taken
        // above can still be used here.
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), kWait);
    }

    // Ids beyond 32 bits pass through the rows, the panel and the forwarding dialog whole: the
    // tapped row selects its chat, the panel asks for its user, the chosen message is fetched.
    void idsBeyond32BitsArriveWhole() {
        PanelsWorld world;
        world.addMessage(wideIdMessage());
        QVERIFY(world.openMessenger());
        world.showChat(kWideChatId);
        // A real click and not chooseChat(): the id has to pass through the row's own QML, which
        // is where a property of type int would cut it.
        world.click(world.item("chatItem_" + QString::number(kWideChatId)));
        QTRY_COMPARE_WITH_TIMEOUT(world.state->selectedChatId(), kWideChatId, kWait);
        QCOMPARE(world.state->pane().chatId, kWideChatId);
        QCOMPARE(world.state->pane().messageId, kWideMessageId);

        // Collects the values one query key had in all requests to a path, in their order.
        // Requests without the key are left out, so an empty result means that it has not been
        // asked for yet.
        const auto asked = [&world](const QString& path, const QString& key) {
            QStringList values;
            for (const RecordedRequest& request : world.server().requests())
                if (request.path == path && !request.queryValue(key).isEmpty())
                    values.append(request.queryValue(key));
            return values;
        };

        world.state->toggleInfoPanel();
        QTRY_VERIFY_WITH_TIMEOUT(world.item("privateInfoPanel"), kWait);
        // QML numbers are doubles, which hold 6000000000 exactly, so the value is read as one and
        // converted afterwards. A property cut to 32 bits would give 1705032704 here.
        QTRY_COMPARE_WITH_TIMEOUT(
            qint64(world.item("privateInfoPanel")->property("userId").toDouble()), kWideUserId,
            kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!asked("/api/v1/users", "user_ids").isEmpty(), kWait);
        const QStringList users = asked("/api/v1/users", "user_ids");
        // Compared as sets, so the same user may be asked for more than once, but a request with
        // any other id fails the test.
        QCOMPARE(QSet<QString>(users.begin(), users.end()),
                 QSet<QString>{QStringLiteral("[%1]").arg(kWideUserId)});
        world.state->closeInfoPanel();

        // Nothing is selected, so this id alone decides which message is fetched. It passes
        // through the page and the dialog before it shows up in the path checked below.
        QVERIFY(world.openForwardDialog(kWideMessageId));
        QTRY_VERIFY_WITH_TIMEOUT(world.forwardRows() > 0, kWait);
        world.tapForwardChat(kWideChatId);
        QTRY_COMPARE_WITH_TIMEOUT(world.scope()->messagesSelectCubit()->selectedCount(), 1, kWait);
        // The path contains the full id, so a shortened one would leave this list empty; the
        // single entry also shows that the message was fetched just once.
        QTRY_COMPARE_WITH_TIMEOUT(
            asked(QStringLiteral("/api/v1/messages/%1").arg(kWideMessageId), "apply_markdown"),
            QStringList{QStringLiteral("false")}, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!world.harness.find("forwardMessageDialog"), kWait);
    }

    // A refused mute reaches the snackbar in the server's words, also once its menu is gone;
    // a refused topic unmute only while its menu, kept open until the answer, is still shown.
    void refusedMuteReachesTheSnackbar_data() {
        // The rows cover a channel and a topic, mute and unmute, and whether the menu is gone
        // before the answer comes. "told" is whether the snackbar shows the refusal; it is false
        // only for the unmute whose menu is gone.
        QTest::addColumn<bool>("topic");
        QTest::addColumn<bool>("unmute");
        QTest::addColumn<bool>("menuGone");
        QTest::addColumn<bool>("told");
        QTest::newRow("channel") << false << false << true << true;
        QTest::newRow("topic mute") << true << false << false << true;
        QTest::newRow("topic mute, menu gone") << true << false << true << true;
        QTest::newRow("topic unmute") << true << true << false << true;
        QTest::newRow("topic unmute, menu gone") << true << true << true << false;
    }
    // The refusal is held while the menu entry is clicked, so that the menu can be closed between
    // the request and its answer. The order is fixed: the request has arrived, the menu is closed
    // if the row says so, the answer is released, and then the snackbar is checked.
    void refusedMuteReachesTheSnackbar() {
        QFETCH(bool, topic);
        QFETCH(bool, unmute);
        QFETCH(bool, menuGone);
        QFETCH(bool, told);
        PanelsWorld world;
        QVERIFY(world.openMessenger());
        FakeResponse refusal = FakeResponse::error(400, QStringLiteral("Muting is off here"));
        refusal.held = true;
        // Both routes get the same refusal, although a row uses only one of them, depending on
        // whether it mutes a channel or a topic.
        world.server().on("POST", "/api/v1/users/me/subscriptions/properties", refusal);
        world.server().on("POST", "/api/v1/user_topics", refusal);
        QSignalSpy snack(ViewHelpers::instance(), &ViewHelpers::errorSnackBarRequested);
        // Tells when the answer to a topic request has been handled. The row that expects no
        // message needs this, since an empty snackbar alone could also mean that the answer is not
        // there yet.
        QSignalSpy finished(world.state->chats(), &ChatListModel::topicMuteFinished);
        // A pinned channel at the top, with room for its topics and menus; neither it nor its
        // topics are muted.
        const qint64 chat = ChatListFixture::channelChatId(1);
        const QString row = "chatItem_" + QString::number(chat);
        world.showChat(chat);
        const QString menu = topic ? "topicContextMenu" : "chatContextMenu";
        if (topic) {
            world.click(row);
            QTRY_VERIFY_WITH_TIMEOUT(world.item("topicItem_weekly sync"), kWait);
            // The box under the row has grown to its topics.
            QQuickItem* topics = world.item("topicsUnderChat");
            // While the box still grows, a topic lies outside the part that is shown, so the right
            // click waits for the full height.
            QTRY_COMPARE_WITH_TIMEOUT(topics->parentItem()->parentItem()->height(),
                                      topics->height(), kWait);
            world.click("topicItem_weekly sync", Qt::RightButton);
        } else {
            world.click(row, Qt::RightButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(world.harness.find(menu), kWait);
        // A progress of 1 means that the menu has finished opening, so its entries are at their
        // final place for the click.
        QTRY_COMPARE_WITH_TIMEOUT(world.harness.find(menu)->property("progress").toReal(), 1.0,
                                  kWait);
        // The topic is not muted on the server, so the menu is told that it is; its mute entry
        // then sends an unmute.
        if (unmute) world.harness.find(menu)->setProperty("topicMuted", true);
        world.click(topic ? "topicMenuMute" : "menuMute");
        const QString path =
            topic ? "/api/v1/user_topics" : "/api/v1/users/me/subscriptions/properties";
        const auto asked = [&] {
            for (const RecordedRequest& request : world.server().requests())
                if (request.path == path) return true;
            return false;
        };
        // The reply is still held here, so the check that follows sees the menus between request
        // and answer: the channel's menu is already gone, the topic's is still there.
        QTRY_VERIFY_WITH_TIMEOUT(asked(), kWait);
        // The topic menu waits for the answer.
        QCOMPARE(world.harness.find(menu) != nullptr, topic);
        if (menuGone) {
            // The pointer turns null by itself when the menu is destroyed, so the wait below is
            // for its destruction and not merely for its closing. In the channel row the menu is
            // gone already and the pointer starts out null.
            QPointer<QObject> shown = world.harness.find(menu);
            TopicMenuSlot::instance()->close();
            QTRY_VERIFY(!shown);
        }
        world.server().releaseHeld();
        // Only the topic rows emit this signal; the channel row is covered by waiting for the
        // snackbar.
        if (topic) QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kWait);
        if (told) {
            QTRY_COMPARE_WITH_TIMEOUT(snack.size(), 1, kWait);
            QCOMPARE(snack.at(0).at(0).toString(), QStringLiteral("Muting is off here"));
        }
        // Repeated for all rows: it catches a second message where one is expected, and any
        // message where none is.
        QCOMPARE(snack.size(), told ? 1 : 0);
        QTRY_VERIFY(!world.harness.find(menu));
    }

    // The channel menu's "Create topic" opens the dialog for that channel; its name opens the
    // topic in the pane.
    void createTopicFromTheChannelMenu() {
        PanelsWorld world;
        QVERIFY(world.openMessenger());
        // A pinned channel: at the top, with room for the menu below it.
        const qint64 chat = ChatListFixture::channelChatId(1);
        world.showChat(chat);
        world.click("chatItem_" + QString::number(chat), Qt::RightButton);
        // The click on an entry has to wait until the menu is fully open and its entries no longer
        // move.
        QTRY_COMPARE_WITH_TIMEOUT(
            world.harness.find("chatContextMenu")->property("progress").toReal(), 1.0, kWait);
        world.click("menuCreateTopic");
        QTRY_VERIFY_WITH_TIMEOUT(world.isOpen("createTopicDialog"), kWait);
        QVERIFY(!world.harness.find("chatContextMenu"));
        // The dialog needs the channel's id, which is a different number from the chat's id used
        // to find the row.
        QCOMPARE(world.harness.find("createTopicDialog")->property("channelId").toLongLong(),
                 ChatListFixture::channelId(1));
        // Typed with a space on either side; the pane's topic name below is "launch plan", without
        // them.
        world.type("topicNameField", " launch plan ");
        world.click("createTopicCreate");
        QTRY_VERIFY_WITH_TIMEOUT(!world.harness.find("createTopicDialog"), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(world.state->selectedChatId(), chat, kWait);
        QCOMPARE(world.state->pane().topicName, QStringLiteral("launch plan"));
    }

    // A folderIndex of -1 means a new folder, 1 and 2 are the fixture's folders, and a colorCircle
    // of -1 means that no circle is clicked. "write" is the one request expected, in the form
    // vendorWrites() gives, with sorted keys. Creating sends the whole folder, while editing sends
    // just colour and title, and does so even if the title has not changed.
    void folderForm_data() {
        QTest::addColumn<int>("folderIndex");
        QTest::addColumn<QString>("startName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("colorCircle");
        QTest::addColumn<QString>("write");
        QTest::newRow("create with a colour")
            << -1 << ""
            << "  Trips  " << 2
            << R"(POST folders/ {"background_color_value":4279080072,"system_type":"created","title":"Trips","unread_messages":[]})";
        QTest::newRow("create with the default colour")
            << -1 << ""
            << "Trips" << -1
            << R"(POST folders/ {"background_color_value":4280640491,"system_type":"created","title":"Trips","unread_messages":[]})";
        // "Work" has a colour that is none of the eight: untouched, it stays.
        QTest::newRow("edit keeps a foreign colour")
            << 1 << "Work"
            << " Projects " << -1
            << R"(PUT folders/work-folder {"background_color_value":4293227379,"title":"Projects"})";
        QTest::newRow("edit with a colour")
            << 2 << "Friends"
            << "Friends" << 5
            << R"(PUT folders/friends-folder {"background_color_value":4292617766,"title":"Friends"})";
    }
    void folderForm() {
        QFETCH(int, folderIndex);
        QFETCH(QString, startName);
        QFETCH(QString, typed);
        QFETCH(int, colorCircle);
        QFETCH(QString, write);
        PanelsWorld world;
        QVERIFY(world.openMessenger());
        QObject* dialog = world.harness.find("folderFormDialog");
        QVERIFY(QMetaObject::invokeMethod(dialog, "openFor", Q_ARG(QVariant, folderIndex)));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kWait);
        QQuickItem* name = world.item("folderNameField");
        QCOMPARE(name->property("text").toString(), startName);
        QCOMPARE(world.text("folderFormTitle"), folderIndex < 0 ? "New folder" : "Edit folder");
        // Counts the marked circles. A new folder starts with exactly one, the default colour,
        // which is why the row without a click still sends a colour.
        int marked = 0;
        for (int i = 0; i < 8; ++i)
            marked += world.item("folderColor_" + QString::number(i))->property("chosen").toBool();
        // The fixture's folders have colours that are none of the eight.
        QCOMPARE(marked, folderIndex >= 0 ? 0 : 1);

        // A name of spaces counts as empty: it cannot be saved, and the preview falls back to its
        // own word.
        name->setProperty("text", "   ");
        QVERIFY(!world.item("saveFolderButton")->isEnabled());
        QCOMPARE(world.text("folderPreviewText"), QStringLiteral("Preview"));
        name->setProperty("text", typed);
        QCOMPARE(world.text("folderPreviewText"), typed.trimmed());
        if (colorCircle >= 0) {
            world.click(world.item("folderColor_" + QString::number(colorCircle)));
            // Waits until the circle is marked, so that saving takes the new colour and not the
            // one before it.
            QTRY_VERIFY_WITH_TIMEOUT(world.item("folderColor_" + QString::number(colorCircle))
                                         ->property("chosen")
                                         .toBool(),
                                     kWait);
        }
        QVERIFY(world.item("saveFolderButton")->isEnabled());
        world.click(world.item("saveFolderButton"));
        // The write is looked for only after the dialog has closed, since saving is asynchronous.
        // The dialog object itself stays and is merely invisible, so its pointer remains usable.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), kWait);
        const QStringList writes = world.vendorWrites();
        // Also guards the access to the first entry below, and shows that one click on the button
        // sends one request.
        QCOMPARE(writes.size(), 1);
        // The body's keys in a stable order.
        const QString head = writes[0].section(' ', 0, 1);
        // Takes everything after the second space, so spaces inside the body survive. Parsing and
        // writing it again sorts the keys, because a QJsonObject keeps them in order.
        const QJsonDocument body = QJsonDocument::fromJson(writes[0].section(' ', 2).toUtf8());
        QCOMPARE(head + ' ' + QString::fromUtf8(body.toJson(QJsonDocument::Compact)), write);
    }

    // A blank name cannot be submitted, not even with the keyboard.
    void blankNameSubmitsNothing() {
        PanelsWorld world;
        QVERIFY(world.openMessenger());
        QObject* dialog = world.harness.find("folderFormDialog");
        QVERIFY(QMetaObject::invokeMethod(dialog, "openFor", Q_ARG(QVariant, -1)));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kWait);
        world.item("folderNameField")->setProperty("text", "  ");
        // The key press goes to the window and from there to the item with the focus; without this
        // wait Return might never reach the name field and the test would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(world.item("folderNameField")->hasActiveFocus(), kWait);
        QTest::keyClick(world.harness.window(), Qt::Key_Return);
        // Gives a wrongly sent request or a closing dialog the time to show before both are ruled
        // out.
        QTest::qWait(200);
        QVERIFY(dialog->property("opened").toBool());
        QVERIFY(world.vendorWrites().isEmpty());
    }

    // "Cancel" of the delete confirmation deletes nothing.
    void deleteConfirmationCancel() {
        PanelsWorld world;
        QVERIFY(world.openMessenger());
        QObject* dialog = world.harness.find("deleteFolderDialog");
        QVERIFY(QMetaObject::invokeMethod(dialog, "openFor", Q_ARG(QVariant, 1)));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kWait);
        QCOMPARE(world.text("deleteFolderText"),
                 QStringLiteral("Are you sure you want to delete \"Work\"?"));
        world.click(world.item("cancelDeleteFolder"));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), kWait);
        // A DELETE would be listed here like any other request that is not a GET. It is checked
        // after the dialog has closed, when the button has had its effect.
        QVERIFY(world.vendorWrites().isEmpty());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it has to be
// included below, after the class; without it the slots could not be found and linking would fail.
CORVALUND_TEST(ChatPanelsViewsTest)
#include "chat_panels_views_test.moc"
