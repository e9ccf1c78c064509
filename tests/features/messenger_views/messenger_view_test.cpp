/*
 * Loads the messenger's QML view in a real window against a fake chat server and drives it as a
 * user would, with clicks, keys and live messages. Each test builds its own MessengerWorld, which
 * prepares the server, credentials and selected organization, and then calls open, which returns
 * the view state once the chat list has rows. Tests find items by object name, act on them, and
 * check the view state, the router, the cubits or the write requests the server recorded. Almost
 * everything is asynchronous, so results are polled for, while checks that nothing happened follow
 * directly on the input.
 */
#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "app/app_scope.h"
#include "await_task.h"
#include "chat_list_fixture.h"
#include "core/config/app_constants.h"
#include "data/messages/dto/message_dto.h"
#include "fake_event_queues.h"
#include "features/chat_list/chat_list_model.h"
#include "features/chat_list/context_menu_slot.h"
#include "features/chat_list/messenger_cubit.h"
#include "features/chat_list/open_chat_mixin.h"
#include "features/messenger/messenger_view_state.h"
#include "navigation/router.h"
#include "services/real_time/multi_polling_service.h"
#include "test_registry.h"
#include "view_harness.h"

using test_support::await;

namespace {
// Upper limit in milliseconds for one wait. The waits end as soon as their condition holds, so a
// large value costs time only when a test fails.
constexpr int kWait = 15000;
const QString kView = QStringLiteral("qrc:/Corvalund/Messenger/views/MessengerView.qml");
// The two sizes lie on either side of the switch between wide and narrow layout. The switch to the
// large layout, above 1024, has its own widths in myActivity_data.
const QSize kWide(1280, 800);
const QSize kNarrow(600, 800);

// One signed-in organization whose server holds the fixture's chat list.
struct MessengerWorld {
    // Declared first and so destroyed last: the queues are built on a server that the harness
    // hands out, and they must go before it does.
    ViewHarness harness;
    OrganizationEntity organization;
    // A pointer because the queues need the organization's server, which exists only after
    // addOrganization has run in the constructor's body.
    std::unique_ptr<FakeEventQueues> queues;

    // The order matters: the organization brings its server, the server gets the chat list and the
    // event queues, and only then are the credentials stored. All of this is in place before open
    // loads the view and the first requests go out.
    explicit MessengerWorld(const ChatListFixture::Options& options = {}) {
        organization = harness.addOrganization(QStringLiteral("Acme"));
        ChatListFixture::serve(harness.serverOf(organization), options);
        queues = std::make_unique<FakeEventQueues>(harness.serverOf(organization));
        queues->acceptBasic(QStringLiteral("me@corvalund.test"), QStringLiteral("api-key"));
        harness.storeCredentials(organization);
        // These two are statics shared by the whole process, so only one world can be in use at a
        // time.
        AppConstants::baseUrl = organization.baseUrl;
        AppConstants::selectedOrganizationId = organization.id;
    }
    // Keeps the next world from starting with this one's organization selected. The base URL stays
    // as it is, since the next constructor overwrites it.
    ~MessengerWorld() { AppConstants::selectedOrganizationId.reset(); }

    // Loads the view and waits until the list shows its chats.
    MessengerViewState* open(QSize size) {
        // As start-up does: the stored organization becomes the selected one.
        OrganizationsCubit* organizations = harness.app().scope()->organizationsCubit();
        // The stored organizations arrive asynchronously, and selecting by id needs the entry to
        // be there. Each failed step in open returns null, which the tests check before they go
        // on.
        if (!QTest::qWaitFor([&] { return organizations->state().organizations.size() == 1; },
                             kWait))
            return nullptr;
        // The selection is waited for as well, so that the view is loaded with the organization
        // already selected.
        organizations->selectOrganizationById(organization.id);
        if (!QTest::qWaitFor([&] { return organizations->state().selectedId() == organization.id; },
                             kWait))
            return nullptr;
        if (!harness.loadView(kView, {}, size)) return nullptr;
        // The view state belongs to the loaded view and is read from its property. The value is
        // null if the property doesn't hold a MessengerViewState.
        auto* state =
            harness.find("messengerView")->property("viewState").value<MessengerViewState*>();
        if (!state) return nullptr;
        // Both conditions are needed: the tests read rows and look up chats straight after open,
        // so a finished load with an empty list would not do.
        if (!QTest::qWaitFor(
                [state] { return !state->initialLoading() && state->chats()->rowCount() > 0; },
                kWait))
            return nullptr;
        return state;
    }

    // Gives null when the object is missing or is not a visual item. Tests therefore wait on
    // item(...) itself wherever an entry is created late, before they use it.
    QQuickItem* item(const QString& name) const {
        return qobject_cast<QQuickItem*>(harness.find(name));
    }

    // A failed check in this helper, as in tapChat and pick, returns from the helper alone; the
    // calling test is marked as failed but runs on.
    void click(const QString& name, Qt::MouseButton button = Qt::LeftButton) {
        QQuickItem* target = item(name);
        QVERIFY2(target, qPrintable(name));
        harness.click(target, button);
    }

    // Returns -1 for a chat that is not listed, for example one filtered out by the search. Rows
    // shift whenever a message arrives, so the row is looked up afresh each time instead of being
    // kept.
    int rowOf(MessengerViewState* state, qint64 chatId) const {
        for (int row = 0; row < state->chats()->rowCount(); ++row)
            if (state->chats()->chatAt(row).chatId == chatId) return row;
        return -1;
    }

    // Brings the row into view and taps it.
    void tapChat(MessengerViewState* state, qint64 chatId) {
        // A list view creates items only for rows in or near its visible part, so the row's item
        // may not exist until the view has been positioned there.
        auto* list = item("chatList");
        QVERIFY(list);
        const int row = rowOf(state, chatId);
        QVERIFY(row >= 0);
        // The last argument is the position mode; 0 is ListView.Beginning, which puts the row at
        // the top of the view as far as the list's length allows.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 0));
        // The item is looked up by chat id, not by row, so the click reaches the right chat even
        // if the rows have shifted since rowOf.
        QTRY_VERIFY_WITH_TIMEOUT(item("chatItem_" + QString::number(chatId)), kWait);
        click("chatItem_" + QString::number(chatId));
    }

    // Picks a menu entry as a click does: its action runs, the menu closes.
    void pick(QObject* menu, const char* entry) {
        // Emitting triggered runs the entry's handler but does not close the menu as a real click
        // would, hence the explicit close. The wait is on visible, not opened, because a popup
        // stays visible while its closing transition runs.
        QVERIFY(menu);
        QMetaObject::invokeMethod(menu->findChild<QObject*>(entry), "triggered");
        QMetaObject::invokeMethod(menu, "close");
        QTRY_VERIFY_WITH_TIMEOUT(!menu->property("visible").toBool(), kWait);
    }

    // Lists the requests that change something, in the order the server recorded them, each as
    // method, path and body. Reads and requests outside the vendor's own API are left out, so a
    // test can compare the whole list.
    QStringList vendorWrites() {
        QStringList writes;
        for (const RecordedRequest& r : harness.serverOf(organization).requests()) {
            // The prefix is 14 characters long, which is what mid(14) cuts off: a PUT to
            // /corvalund/v1/folders/x becomes "PUT folders/x " followed by the body.
            if (r.method != QLatin1String("GET") &&
                r.path.startsWith(QLatin1String("/corvalund/v1/")))
                writes.append(r.method + ' ' + r.path.mid(14) + ' ' + QString::fromUtf8(r.body));
        }
        return writes;
    }
};

// The name is empty while the pane shows no screen, which is how the tests check that a
// conversation has been closed.
QString paneScreen(MessengerViewState* state) {
    return state->pane().screen;
}
}  // namespace

class MessengerViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    // Runs before each test function and, where there is a table, before each of its rows, so the
    // setting is made anew for every run.
    void init() { ViewHarness::failOnWarnings(); }

    // The table holds the layout expected for each size, so one test body covers both by comparing
    // visibility with wide or its opposite.
    void layouts_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QString>("title");
        QTest::newRow("wide") << kWide << true << "Chats and channels";
        QTest::newRow("narrow") << kNarrow << false << "Messenger";
    }
    // Wide windows get the rail, "My activity" and the pane; narrow ones the folder strip.
    void layouts() {
        QFETCH(QSize, size);
        QFETCH(bool, wide);
        QFETCH(QString, title);
        MessengerWorld world;
        MessengerViewState* state = world.open(size);
        QVERIFY(state);
        // Checks the model's signals and indexes for consistency for as long as it lives, so the
        // updates that arrive during the rest of the test are covered too.
        QAbstractItemModelTester tester(state->chats());
        QCOMPARE(state->wide(), wide);
        QCOMPARE(world.item("folderRail")->isVisible(), wide);
        QCOMPARE(world.item("myActivitySection")->isVisible(), wide);
        QCOMPARE(world.item("rightPane")->isVisible(), wide);
        QCOMPARE(world.item("folderStrip")->isVisible(), !wide);
        // The title is polled for, since it can settle after the list has its rows.
        QTRY_COMPARE_WITH_TIMEOUT(world.item("appBarTitle")->property("text").toString(), title,
                                  kWait);
        // In the wide layout the column has a fixed width and leaves the rest to the pane; in the
        // narrow one it fills the window, here 600.
        QCOMPARE(world.item("leftColumn")->width(), wide ? 315.0 : size.width());
        if (wide) QVERIFY(world.item("selectAnyChat")->isVisible());
        // Pinned chats come first, in their stored order.
        QTRY_COMPARE_WITH_TIMEOUT(state->chats()->chatAt(0).chatId,
                                  ChatListFixture::channelChatId(1), kWait);
        // The other tests build on this order: channel 1 then direct chat 2 at rows 0 and 1, so
        // that the first unpinned chat is at row 2.
        QCOMPARE(state->chats()->chatAt(1).chatId, ChatListFixture::directChatId(2));
    }

    void searchNarrowsTheList() {
        MessengerWorld world;
        MessengerViewState* state = world.open(kWide);
        QVERIFY(state);
        // Kept to prove later that clearing the search brings back exactly the full list. The
        // lower limit makes sure that a result of one row really is a narrowing.
        const int all = state->chats()->rowCount();
        QVERIFY(all > 10);
        // Setting the property changes the text without key events, so the field needs no focus.
        // The list follows after a while, hence the wait.
        world.item("searchField")->setProperty("text", "design");
        QTRY_COMPARE_WITH_TIMEOUT(state->chats()->rowCount(), 1, kWait);
        QCOMPARE(state->chats()->chatAt(0).displayTitle, QStringLiteral("design"));
        world.item("searchField")->setProperty("text", "no such chat");
        QTRY_COMPARE_WITH_TIMEOUT(state->chats()->rowCount(), 0, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(world.item("folderEmpty")->isVisible(), kWait);
        world.click("clearSearchButton");
        QTRY_COMPARE_WITH_TIMEOUT(state->chats()->rowCount(), all, kWait);
        // The button has to empty the field as well as the filter; a restored list alone would not
        // show that.
        QCOMPARE(world.item("searchField")->property("text").toString(), QString());
        QVERIFY(!world.item("folderEmpty")->isVisible());
    }

    void folderSwitching_data() {
        QTest::addColumn<QSize>("size");
        // The rail and the strip name their entries alike except for this prefix, so the same
        // steps run on both.
        QTest::addColumn<QString>("prefix");
        QTest::newRow("rail") << kWide << "railFolder_";
        QTest::newRow("strip") << kNarrow << "stripFolder_";
    }
    void folderSwitching() {
        QFETCH(QSize, size);
        QFETCH(QString, prefix);
        MessengerWorld world;
        MessengerViewState* state = world.open(size);
        QVERIFY(state);
        // Entry 2 is the last folder the test uses; once it exists, the entries before it can be
        // clicked too.
        QTRY_VERIFY_WITH_TIMEOUT(world.item(prefix + "2"), kWait);
        world.click(prefix + "1");
        QTRY_COMPARE_WITH_TIMEOUT(state->selectedFolderIndex(), 1, kWait);
        // "Work" holds the six channels.
        QTRY_COMPARE_WITH_TIMEOUT(state->chats()->rowCount(), 6, kWait);
        // Checked on wide windows only, where the title follows the selected folder.
        if (state->wide()) QCOMPARE(state->title(), QStringLiteral("Work"));
        world.click(prefix + "2");
        QTRY_COMPARE_WITH_TIMEOUT(state->chats()->rowCount(), 3, kWait);
        // Folder 0 is the system folder. Going back to it must bring back more than the six and
        // three rows of the other two.
        world.click(prefix + "0");
        QTRY_VERIFY_WITH_TIMEOUT(state->chats()->rowCount() > 10, kWait);
    }

    // Each folder shows the number of its unread ids; the strip underlines the selected tab in
    // the folder's colour, and its entries open their menu on a long press.
    void folderEntriesShowUnreadsAndSelection_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("rail") << kWide << "railFolder_";
        QTest::newRow("strip") << kNarrow << "stripFolder_";
    }
    void folderEntriesShowUnreadsAndSelection() {
        QFETCH(QSize, size);
        QFETCH(QString, prefix);
        MessengerWorld world;
        MessengerViewState* state = world.open(size);
        QVERIFY(state);
        QTRY_VERIFY_WITH_TIMEOUT(world.item(prefix + "2"), kWait);
        // The fixture's channels, all in "Work", have unread messages.
        const auto unreadOf = [&](int i) {
            return state->folders().value(i).toMap().value("unreadCount").toInt();
        };
        QTRY_VERIFY_WITH_TIMEOUT(unreadOf(1) > 0, kWait);
        QCOMPARE(state->folders().size(), 3);
        // Every entry has a badge with the same object name, so the search starts at the entry and
        // not at the view.
        const auto badge = [&](int i) {
            return world.item(prefix + QString::number(i))
                ->findChild<QQuickItem*>(QStringLiteral("folderBadge"));
        };
        // The count is checked for all three folders, and a badge with nothing to count must be
        // hidden instead of showing 0.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(badge(i));
            const int count = unreadOf(i);
            QTRY_COMPARE(badge(i)->property("count").toInt(), count);
            QCOMPARE(badge(i)->isVisible(), count > 0);
        }
        QCOMPARE(badge(1)->findChild<QQuickItem*>("badgeText")->property("text").toString(),
                 QString::number(unreadOf(1)));

        const auto underline = [&](int i) {
            return world.item(prefix + QString::number(i))
                ->findChild<QQuickItem*>(QStringLiteral("selectedUnderline"));
        };
        // The underline exists in both layouts but is shown only on the strip. That is why
        // visibility is compared with strip here, while the item itself is required in either
        // case.
        const bool strip = !state->wide();
        QVERIFY(underline(0));
        QCOMPARE(underline(0)->isVisible(), strip);
        QVERIFY(!underline(1)->isVisible());
        // Selecting another folder must move the underline: it appears under entry 1 and leaves
        // entry 0. On the rail both stay hidden.
        world.click(prefix + "1");
        QTRY_COMPARE_WITH_TIMEOUT(state->selectedFolderIndex(), 1, kWait);
        QTRY_COMPARE(underline(1)->isVisible(), strip);
        QVERIFY(!underline(0)->isVisible());
        // The selected title stands out: on the rail in the folder's colour.
        const auto titleColor = [&](int i) {
            return world.item(prefix + QString::number(i))
                ->findChild<QQuickItem*>(QStringLiteral("folderTitle"))
                ->property("color")
                .value<QColor>();
        };
        // Read from the underline even on the rail, where it is hidden, because it carries the
        // folder's colour in both layouts.
        const QColor work = underline(1)->property("color").value<QColor>();
        QCOMPARE(work, QColor(0xFFE57373));
        QVERIFY(titleColor(1) != titleColor(2));
        // On the rail the selected title has the folder's colour; on the strip it must not, since
        // the underline shows the colour there.
        QCOMPARE(titleColor(1) == work, !strip);
        if (!strip) {
            // Hovering an entry of the rail shows its full title in a tooltip.
            QQuickItem* entry = world.item(prefix + "2");
            // Mouse events take window coordinates, so the entry's middle is mapped from its own
            // coordinates to the scene's.
            const QPoint centre =
                entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2)).toPoint();
            QTest::mouseMove(world.harness.window(), centre);
            const auto tooltipShown = [&] {
                // Gathers the whole item tree level by level: the list grows while the loop walks
                // it. It goes by index because appending can invalidate iterators.
                QList<QQuickItem*> all{world.harness.window()->contentItem()};
                for (int i = 0; i < all.size(); ++i) all.append(all[i]->childItems());
                for (QQuickItem* candidate : all) {
                    // The entry's own title also reads "Friends", so everything inside the entry
                    // is passed over; otherwise the check would succeed without a tooltip.
                    if (!candidate->isVisible() || entry->isAncestorOf(candidate)) continue;
                    if (candidate->property("text").toString() != QLatin1String("Friends"))
                        continue;
                    // Popups are shown in the window's overlay. A matching text counts only if one
                    // of its ancestors is the overlay, which tells the tooltip from any other item
                    // with the same text.
                    for (QQuickItem* up = candidate; up; up = up->parentItem())
                        if (QByteArray(up->metaObject()->className()).contains("Overlay"))
                            return true;
                }
                return false;
            };
            // The tree is searched again on each try, because the tooltip may appear only some
            // time after the pointer has come to rest.
            QTRY_VERIFY_WITH_TIMEOUT(tooltipShown(), kWait);
            // The rail's part ends here; the long press below concerns the strip alone.
            return;
        }
        // Long press on a tab.
        QQuickItem* tab = world.item(prefix + "2");
        const QPoint centre =
            tab->mapToScene(QPointF(tab->width() / 2, tab->height() / 2)).toPoint();
        auto* menu = tab->findChild<QObject*>("folderMenu");
        // The button stays down while the wait runs the event loop, which gives the press time to
        // count as long. Releasing it before the menu is open would make it an ordinary click.
        QTest::mousePress(world.harness.window(), Qt::LeftButton, {}, centre);
        QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool(), kWait);
        QTest::mouseRelease(world.harness.window(), Qt::LeftButton, {}, centre);
        QVERIFY(menu->findChild<QQuickItem*>("editFolderAction")->isVisible());
        // Folder 1 was selected by the click above; the long press on entry 2 opened its menu
        // without selecting it as well.
        QCOMPARE(state->selectedFolderIndex(), 1);
    }

    // The system folder's menu offers "Order pinning" only.
    void folderMenus() {
        MessengerWorld world;
        MessengerViewState* state = world.open(kWide);
        QVERIFY(state);
        QTRY_VERIFY_WITH_TIMEOUT(world.item("railFolder_1"), kWait);
        for (const QString& folder :
             {QStringLiteral("railFolder_0"), QStringLiteral("railFolder_1")}) {
            world.click(folder, Qt::RightButton);
            // Each entry has a menu of its own under the same object name, so it is looked up
            // below the entry that was clicked.
            auto* menu = world.item(folder)->findChild<QObject*>("folderMenu");
            QVERIFY(menu);
            QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool(), kWait);
            const bool system = folder.endsWith('0');
            QCOMPARE(menu->findChild<QQuickItem*>("editFolderAction")->isVisible(), !system);
            QCOMPARE(menu->findChild<QQuickItem*>("deleteFolderAction")->isVisible(), !system);
            QVERIFY(menu->findChild<QQuickItem*>("orderPinningAction")->isVisible());
            // The menu must be gone before the next turn right-clicks the other folder, so that
            // the click meets the entry and not an open popup.
            QMetaObject::invokeMethod(menu, "close");
            QTRY_VERIFY_WITH_TIMEOUT(!menu->property("visible").toBool(), kWait);
        }
    }

    void chatTaps() {
        MessengerWorld world;
        MessengerViewState* state = world.open(kWide);
        QVERIFY(state);
        Router* router = world.harness.app().scope()->router();
        // Wide: the pane shows the conversation.
        world.tapChat(state, ChatListFixture::directChatId(0));
        QTRY_COMPARE_WITH_TIMEOUT(paneScreen(state), QStringLiteral("Chat"), kWait);
        // The selection is checked as well as the screen: "Chat" alone would not tell which direct
        // chat was opened.
        QCOMPARE(state->selectedChatId(), ChatListFixture::directChatId(0));
        world.tapChat(state, ChatListFixture::channelChatId(2));
        QTRY_COMPARE_WITH_TIMEOUT(paneScreen(state), QStringLiteral("ChannelChat"), kWait);
        // The conversation's close action; a second one with nothing open does nothing.
        state->unselectChat();
        state->unselectChat();
        QTRY_COMPARE_WITH_TIMEOUT(paneScreen(state), QString(), kWait);

        // Narrow: a direct chat goes through its route; a channel slides its topics in.
        world.harness.window()->resize(kNarrow);
        // The same view changes its layout when the window is resized, so the view state and its
        // chats carry over and no second world is needed.
        QTRY_VERIFY_WITH_TIMEOUT(!state->wide(), kWait);
        world.tapChat(state, ChatListFixture::directChatId(1));
        QTRY_VERIFY_WITH_TIMEOUT(
            router->location().startsWith("/group-chat/" +
                                          QString::number(ChatListFixture::directChatId(1)) + "/"),
            kWait);
        world.tapChat(state, ChatListFixture::channelChatId(0));
        QTRY_VERIFY_WITH_TIMEOUT(state->topicPanelOpen(), kWait);
        // The panel opens before its topics are in, so loading is waited for separately; counting
        // earlier could meet an incomplete list.
        QTRY_VERIFY_WITH_TIMEOUT(!state->topicsLoading(), kWait);
        QCOMPARE(state->selectedChatTopics().size(), 4);
        // The panel slides in listing them, not placeholders.
        QTRY_VERIFY_WITH_TIMEOUT(world.item("topics_list")->isVisible(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(world.item("mobileTopicItem_roadmap"), kWait);
        QCOMPARE(world.item("topicPanelList")->property("count").toInt(), 4);
        QTRY_COMPARE_WITH_TIMEOUT(state->title(), QStringLiteral("general"), kWait);
        // The back arrow closes the panel and unselects the channel.
        world.click("appBarLeading");
        QTRY_VERIFY_WITH_TIMEOUT(!state->topicPanelOpen(), kWait);
        // -1 is the id that stands for no selected chat.
        QCOMPARE(state->selectedChatId(), qint64(-1));
        QCOMPARE(state->title(), QStringLiteral("Messenger"));

        // Taps on the panel are the panel's: below its topics nothing opens, and a topic opens
        // its own page, never the chat row under it.
        world.tapChat(state, ChatListFixture::channelChatId(0));
        QTRY_VERIFY_WITH_TIMEOUT(world.item("mobileTopicItem_roadmap"), kWait);
        QQuickItem* panel = world.item("topics_list");
        // Waits until the panel's right edge meets its parent's, which means the slide has ended.
        // A click aimed at a moving panel could land somewhere else.
        QTRY_COMPARE_WITH_TIMEOUT(panel->x() + panel->width(), panel->parentItem()->width(), kWait);
        // Created after the earlier navigation, so it counts only the page changes that follow.
        QSignalSpy pushed(router, &Router::pagesChanged);
        // The click is at y = 4 * 64 + 100 = 356, which is 100 below the space of four topic rows,
        // yet still on the panel with chat rows lying under it.
        world.harness.click(panel, Qt::LeftButton, QPointF(panel->width() / 2, 4 * 64 + 100));
        QCOMPARE(pushed.count(), 0);
        QCOMPARE(state->selectedChatId(), ChatListFixture::channelChatId(0));
        world.click("mobileTopicItem_roadmap");
        // The address is checked in two parts: the channel's id must come first and the topic's
        // name later, whatever stands between them.
        QTRY_VERIFY2_WITH_TIMEOUT(
            router->location().startsWith(
                QStringLiteral("/channels/%1/").arg(ChatListFixture::channelChatId(0))) &&
                router->location().contains(QStringLiteral("/roadmap")),
            qPrintable(router->location()), kWait);
    }

    // A direct chat and a channel show different screens in the pane, and Escape has to close
    // either of them.
    void escapeClosesTheConversation_data() {
        QTest::addColumn<qint64>("chatId");
        QTest::addColumn<QString>("screen");
        QTest::newRow("direct chat") << ChatListFixture::directChatId(0) << "Chat";
        QTest::newRow("channel") << ChatListFixture::channelChatId(2) << "ChannelChat";
    }
    // Escape pressed in the window closes what the pane shows; a second Escape, with nothing
    // open, changes nothing. The shortcut is scoped to the window, so it reaches the window only
    // while the window is the active one, as the user's would.
    void escapeClosesTheConversation() {
        QFETCH(qint64, chatId);
        QFETCH(QString, screen);
        MessengerWorld world;
        MessengerViewState* state = world.open(kWide);
        QVERIFY(state);
        QQuickWindow* window = world.harness.window();
        window->requestActivate();
        // Asking for activation only starts it; without this wait the first key press could come
        // before the window is active and be lost.
        QVERIFY(QTest::qWaitForWindowActive(window));
        world.tapChat(state, chatId);
        QTRY_COMPARE_WITH_TIMEOUT(paneScreen(state), screen, kWait);
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(paneScreen(state), QString(), kWait);
        QCOMPARE(state->selectedChatId(), qint64(-1));
        QTRY_VERIFY_WITH_TIMEOUT(world.item("selectAnyChat")->isVisible(), kWait);
        // Both spies start after the first Escape has done its work, so whatever they count comes
        // from the second one.
        QSignalSpy paneChanges(state, &MessengerViewState::paneChanged);
        QSignalSpy selectionChanges(state, &MessengerViewState::selectedChatChanged);
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(paneChanges.size(), 0);
        QCOMPARE(selectionChanges.size(), 0);
        QCOMPARE(paneScreen(state), QString());
    }

    // Shift+N in an open channel opens its next topic with unread messages; typed into a text
    // field it stays text.
    void shiftNOpensTheNextUnreadTopic() {
        MessengerWorld world;
        MessengerViewState* state = world.open(kWide);
        QVERIFY(state);
        QQuickWindow* window = world.harness.window();
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        MessengerCubit* messenger = world.harness.app().scope()->messengerCubit();
        // Takes the first channel with unread messages from the live state instead of a fixed id.
        // It is a copy, so it stays valid when the state changes during the taps below.
        std::optional<ChatEntity> channel;
        for (const ChatEntity& chat : messenger->state().chats) {
            if (chat.channelId && !chat.unreadMessages.isEmpty()) {
                channel = chat;
                break;
            }
        }
        QVERIFY(channel);
        world.tapChat(state, channel->chatId);
        QTRY_COMPARE_WITH_TIMEOUT(paneScreen(state), QStringLiteral("ChannelChat"), kWait);
        // Opening a channel on a wide window selects no topic by itself. The test depends on this,
        // since the key press must be what sets one.
        QVERIFY(!messenger->state().selectedTopic);

        // The search field has the focus: the key is typed, no topic opens.
        QQuickItem* search = world.item("searchField");
        search->forceActiveFocus();
        QTRY_VERIFY(window->activeFocusItem());
        QTest::keyClick(window, Qt::Key_N, Qt::ShiftModifier);
        // Compared in upper case so that the check does not depend on whether the simulated key
        // types "n" or "N".
        QCOMPARE(search->property("text").toString().toUpper(), QStringLiteral("N"));
        QVERIFY(!messenger->state().selectedTopic);
        // Emptied so that the list is no longer filtered, and then the focus is given up, because
        // the shortcut does not act while a text field has it.
        search->setProperty("text", QString());
        search->setFocus(false);
        QTRY_VERIFY(!search->hasActiveFocus());

        QTest::keyClick(window, Qt::Key_N, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(messenger->state().selectedTopic.has_value(), kWait);
        const std::optional<ChatEntity>& selected = messenger->state().selectedChat;
        QVERIFY(selected && selected->topics);
        // Copied out of the state, so that the checks below compare against one fixed name.
        const QString opened = *messenger->state().selectedTopic;
        // A name that is not among the topics counts as not unread, so an unknown topic would fail
        // the check too.
        const auto unread = [&](const QString& name) {
            for (const TopicEntity& topic : *selected->topics)
                if (topic.topicName == name) return !topic.unreadMessages.isEmpty();
            return false;
        };
        QVERIFY2(unread(opened), qPrintable(opened));
        // No topic was open before the key press, so the view must have opened the same topic that
        // the function gives for no open topic: the first unread one.
        QCOMPARE(nextUnreadTopic(*selected->topics, std::nullopt), std::optional<QString>(opened));
    }

    void pinOrderEditingEndsWithSave_data() {
        // Saving has to end the editing in both cases, but it may write to the server only if
        // something was moved.
        QTest::addColumn<bool>("moved");
        QTest::newRow("moved") << true;
        QTest::newRow("nothing moved") << false;
    }
    void pinOrderEditingEndsWithSave() {
        QFETCH(bool, moved);
        MessengerWorld world;
        MessengerViewState* state = world.open(kWide);
        QVERIFY(state);
        QTRY_VERIFY_WITH_TIMEOUT(world.item("railFolder_0"), kWait);
        world.click("railFolder_0", Qt::RightButton);
        // Folder 0 is the system folder, whose menu has the entry for ordering; its pinned chats
        // are the ones at the top of the list.
        auto* menu = world.item("railFolder_0")->findChild<QObject*>("folderMenu");
        QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool(), kWait);
        world.pick(menu, "orderPinningAction");
        QTRY_VERIFY_WITH_TIMEOUT(state->editingPinnedOrder(), kWait);
        // Editing shows a save button and a separate list for reordering; both must be visible
        // before the button is used.
        QTRY_VERIFY_WITH_TIMEOUT(world.item("savePinnedOrderButton")->isVisible(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(world.item("pinnedChatsReorderableList")->isVisible(), kWait);
        // The folder's two pinned chats, in their stored order.
        QTRY_VERIFY_WITH_TIMEOUT(
            world.item("pinnedChat_" + QString::number(ChatListFixture::channelChatId(1))), kWait);
        QVERIFY(world.item("pinnedChat_" + QString::number(ChatListFixture::directChatId(2))));
        // The ids of the pinned entries, not of the chats, in stored order: pins[0] belongs to
        // channel 1 and pins[1] to direct chat 2.
        const QStringList pins = ChatListFixture::pinnedItems();
        if (moved) {
            // As the reorderable list reports after a drop: B first, then A.
            state->setPendingOrderChanges(
                {QVariantMap{{"folderItemUuid", pins[1]}, {"orderIndex", 0}},
                 QVariantMap{{"folderItemUuid", pins[0]}, {"orderIndex", 1}}});
        }
        // Emits the button's signal directly, so this step does not depend on where the button is
        // placed.
        QMetaObject::invokeMethod(world.item("savePinnedOrderButton"), "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(!state->editingPinnedOrder(), kWait);
        QVERIFY(!state->savingPinnedOrder());
        // The pending changes must be used up by saving, or a later save would send them again.
        QCOMPARE(state->pendingOrderChanges().size(), 0);
        const QStringList writes = world.vendorWrites();
        // With nothing moved the list of writes must be empty, not merely free of order changes.
        // There is no new order to check either, so the row ends here.
        if (!moved) {
            QCOMPARE(writes, QStringList());
            return;
        }
        // One request per moved entry, sent in the order of the pending changes: pins[1] first,
        // then pins[0]. Each recorded line goes on with the body, so only its beginning is
        // compared.
        QCOMPARE(writes.size(), 2);
        QVERIFY2(writes[0].startsWith("PUT folders/all-folder/items/" + pins[1]),
                 qPrintable(writes[0]));
        QVERIFY(writes[1].startsWith("PUT folders/all-folder/items/" + pins[0]));
        // The list follows the new order.
        QTRY_COMPARE_WITH_TIMEOUT(state->chats()->chatAt(0).chatId,
                                  ChatListFixture::directChatId(2), kWait);
    }

    void deleteFolderAsks() {
        MessengerWorld world;
        MessengerViewState* state = world.open(kWide);
        QVERIFY(state);
        QTRY_VERIFY_WITH_TIMEOUT(world.item("railFolder_2"), kWait);
        world.click("railFolder_2", Qt::RightButton);
        auto* menu = world.item("railFolder_2")->findChild<QObject*>("folderMenu");
        QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool(), kWait);
        world.pick(menu, "deleteFolderAction");
        // The dialog is looked up in the whole view, since it is not part of the folder's menu,
        // which has closed by now.
        QObject* dialog = world.harness.find("deleteFolderDialog");
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kWait);
        // The question must name the folder that was clicked, which shows that the dialog got the
        // right one.
        QCOMPARE(world.harness.find("deleteFolderText")->property("text").toString(),
                 QStringLiteral("Are you sure you want to delete \"Friends\"?"));
        QMetaObject::invokeMethod(world.harness.find("confirmDeleteFolder"), "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), kWait);
        // value(0) gives an empty string if nothing was written, so the check fails cleanly
        // instead of reading past the end. Being first, it also shows that no other write came
        // before the confirmation.
        QVERIFY(world.vendorWrites().value(0).startsWith("DELETE folders/friends-folder"));
    }

    // Unpinning from the chat's menu reaches the server and the row, and pinning it back too.
    void unpinAndPinFromTheMenu() {
        MessengerWorld world;
        MessengerViewState* state = world.open(kWide);
        QVERIFY(state);
        const qint64 chatId = ChatListFixture::directChatId(2);
        // Looks the row up each time, because pinning and unpinning can move the chat. A chat that
        // is not listed counts as not pinned.
        const auto pinnedNow = [&] {
            const int row = world.rowOf(state, chatId);
            return row >= 0 && state->chats()->chatAt(row).isPinned;
        };
        QTRY_VERIFY_WITH_TIMEOUT(pinnedNow(), kWait);
        // The chat starts out pinned in the fixture, so it is unpinned first; the second turn then
        // starts from the state that the first one left.
        for (const bool pinning : {false, true}) {
            const QString name = "chatItem_" + QString::number(chatId);
            // The change of place can give the chat a new item, so it is waited for again before
            // each click.
            QTRY_VERIFY_WITH_TIMEOUT(world.item(name), kWait);
            world.click(name, Qt::RightButton);
            // The chat's menu is not a child of its row; the open one is fetched from the slot
            // that the rows share.
            QObject* menu = ChatMenuSlot::instance()->current();
            QVERIFY(menu);
            QObject* entry = menu->findChild<QObject*>("menuPin");
            QVERIFY(entry);
            QMetaObject::invokeMethod(entry, "tapped");
            const QString write =
                QStringLiteral("POST folders/all-folder/items/pin-b/actions/%1/invoke")
                    .arg(pinning ? "pin" : "unpin");
            // All writes are joined, since the second turn still finds the first turn's request in
            // the list. The two differ in the action: .../actions/unpin/invoke and then
            // .../actions/pin/invoke.
            QTRY_VERIFY_WITH_TIMEOUT(world.vendorWrites().join('\n').contains(write), kWait);
            // The server's record alone is not enough: the row in the model has to show the new
            // state as well.
            QTRY_COMPARE_WITH_TIMEOUT(pinnedNow(), pinning, kWait);
        }
    }

    void createChatButtonOpensTheMenu_data() {
        // Each layout has a button of its own with a separate object name, while the menu they
        // open is the same.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("button");
        QTest::newRow("wide") << kWide << "createChatButton";
        QTest::newRow("narrow") << kNarrow << "createChatButtonNarrow";
    }
    // The app bar's button opens the create-chat menu beside the tap, inside the window.
    void createChatButtonOpensTheMenu() {
        QFETCH(QSize, size);
        QFETCH(QString, button);
        MessengerWorld world;
        QVERIFY(world.open(size));
        // The first half guards the second: item gives null until the button exists.
        QTRY_VERIFY_WITH_TIMEOUT(world.item(button) && world.item(button)->isVisible(), kWait);
        world.click(button);
        QTRY_VERIFY_WITH_TIMEOUT(world.item("createChatMenuBox"), kWait);
        QQuickItem* box = world.item("createChatMenuBox");
        // The box can exist before it has been laid out. With a width of 0 the rectangle below
        // would prove nothing about where the menu ends up.
        QTRY_VERIFY_WITH_TIMEOUT(box->isVisible() && box->width() > 0, kWait);
        // Mapped to the scene so that it can be compared with the window's full area, which starts
        // at 0, 0 and has the size passed to open.
        const QRectF shown = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
        QVERIFY2(QRectF(0, 0, size.width(), size.height()).contains(shown),
                 qPrintable(QStringLiteral("menu at %1,%2").arg(shown.x()).arg(shown.y())));
    }

    void myActivity_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("route");
        // The widths lie on either side of the limit of 1024. In each row one of the two
        // expectations is empty: either the pane shows the screen or the router gets a route.
        QTest::newRow("large: the pane") << 1100 << "Mentions"
                                         << "";
        QTest::newRow("lTablet: the page") << 900 << ""
                                           << "/mentions";
    }
    // Mentions opens in the pane only above 1024, though 900 is already wide.
    void myActivity() {
        QFETCH(int, width);
        QFETCH(QString, pane);
        QFETCH(QString, route);
        MessengerWorld world;
        MessengerViewState* state = world.open(QSize(width, 800));
        QVERIFY(state);
        // Both widths count as wide, so any difference in the outcome comes from the higher limit
        // alone.
        QVERIFY(state->wide());
        Router* router = world.harness.app().scope()->router();
        // The header's click opens the section; its entries are waited for before one is used.
        world.click("myActivityHeader");
        QTRY_VERIFY_WITH_TIMEOUT(world.item("activityEntry_2"), kWait);
        // The mention in the fixture is unread: the header and the entry show it.
        QTRY_COMPARE_WITH_TIMEOUT(world.item("myActivityBadge")
                                      ->findChild<QObject*>("badgeText")
                                      ->property("text")
                                      .toString(),
                                  QStringLiteral("1"), kWait);
        world.click("activityEntry_2");
        // The row with a route ends here: the page was opened by the router and the pane has to
        // stay empty. What follows concerns the pane only.
        if (!route.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(router->location(), route, kWait);
            QCOMPARE(paneScreen(state), QString());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(paneScreen(state), pane, kWait);
        // "Favorite" opens the conversation with oneself in the pane.
        ProfileCubit* profile = world.harness.app().scope()->profileCubit();
        // The outcome is judged by the user id in the state, which is waited for next, so an
        // exception from this one call does not end the test.
        try {
            await(profile->getOwnUser());
        } catch (const std::exception&) {
        }
        // The conversation with oneself is built from the user's own id, so the profile must be
        // loaded before "Favorite" is clicked.
        QTRY_COMPARE_WITH_TIMEOUT(profile->state().userId(), ChatListFixture::selfId, kWait);
        world.click("activityEntry_0");
        QTRY_COMPARE_WITH_TIMEOUT(paneScreen(state), QStringLiteral("Chat"), kWait);
        // Exactly one participant, the user, tells this conversation from any other that shows the
        // "Chat" screen.
        QCOMPARE(state->pane().userIds, QList<qint64>{ChatListFixture::selfId});
    }

    // A live message moves its chat to the top with one row move. The user's own message: no
    // notification sound in the test.
    void liveMessageMovesOneRow() {
        MessengerWorld world;
        MessengerViewState* state = world.open(kWide);
        QVERIFY(state);
        ChatListModel* model = state->chats();
        QAbstractItemModelTester tester(model);
        const qint64 chatId = ChatListFixture::directChatId(5);
        const int before = world.rowOf(state, chatId);
        // The chat has to start below row 2, the first row after the two pinned chats. If it were
        // there already, no move would be needed and the test would prove nothing.
        QVERIFY(before > 2);
        // The spies are created once the list is loaded, so they count only what the message
        // causes.
        QSignalSpy moves(model, &QAbstractItemModel::rowsMoved);
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);
        // The text is cut in two so that the chat's id can be put in as recipient_id. The sender's
        // address is the one the world signed in with, and the read flag keeps the message from
        // counting as unread.
        const QByteArray json = R"({"id": 99999, "is_me_message": false, "avatar_url": null,
            "content": "<p>Fresh news</p>", "sender_id": 42, "sender_full_name": "Mira Olsen",
            "sender_email": "me@corvalund.test", "type": "private", "subject": "",
            "display_recipient": [{"id": 42, "email": "me@corvalund.test", "full_name": "Mira Olsen", "is_mirror_dummy": false},
                                  {"id": 105, "email": "u105@corvalund.test", "full_name": "Sara Lind", "is_mirror_dummy": false}],
            "timestamp": 1900000000, "reactions": [], "recipient_id": )" +
                                QByteArray::number(chatId) + R"(, "flags": ["read"]})";
        const JsonDocument document = JsonDocument::parse(json);
        MessageEventEntity event;
        event.organizationId = world.organization.id;
        event.message = MessageDto::fromJson(document.root()).toEntity();
        // The event is emitted on the service's own stream, so this test needs no polling
        // connection. channelTapWhileTheListChanges takes the longer way through the server's
        // queue.
        auto hub = world.harness.locator().get<MultiPollingService>();
        Q_EMIT hub->events()->messageEventsStream(event);
        // Below the two pinned chats.
        QTRY_COMPARE_WITH_TIMEOUT(world.rowOf(state, chatId), 2, kWait);
        // A move lets the view keep its items and scroll position. A reset or a removal with a new
        // insertion could lead to the same order, so the order alone is not enough.
        QCOMPARE(moves.size(), 1);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(inserts.size(), 0);
    }

    void channelTapWhileTheListChanges_data() {
        QTest::addColumn<QString>("meanwhile");
        // The chat expected to be selected at the end: the tapped channel, the chat tapped after
        // it, or -1 if the tap was dropped.
        QTest::addColumn<qint64>("selected");
        const qint64 channel = ChatListFixture::channelChatId(4);
        const qint64 direct = ChatListFixture::directChatId(0);
        QTest::newRow("another chat's message") << "message to another chat" << channel;
        QTest::newRow("the channel's own message") << "message to the channel" << channel;
        QTest::newRow("another chat tapped") << "tap another chat" << direct;
        QTest::newRow("the chat no longer listed") << "search" << qint64(-1);
    }
    // On a wide window a channel row opens its chat only once its topics are in. Whatever moved
    // in the list meanwhile, the chat tapped is the one opened; a selection made since, or the
    // chat gone from the list, drops the tap.
    void channelTapWhileTheListChanges() {
        QFETCH(QString, meanwhile);
        QFETCH(qint64, selected);
        // More rows than the window shows: a row that moves to the top leaves the view.
        ChatListFixture::Options options;
        options.channels = 30;
        MessengerWorld world(options);
        MessengerViewState* state = world.open(kWide);
        QVERIFY(state);
        FakeChatServer& server = world.harness.serverOf(world.organization);
        auto* polling = world.harness.locator().get<MultiPollingService>().get();
        // This test sends its messages through the event queue, so the polling connection has to
        // be up first.
        auto connect = polling->ensureConnection(world.organization.id, world.organization.baseUrl);
        await(std::move(connect));
        // A message can be delivered only to a poll that is waiting, so the push below depends on
        // this.
        QTRY_VERIFY_WITH_TIMEOUT(world.queues->waitingPolls() > 0, kWait);
        FakeResponse topics = FakeResponse::success(
            {{"topics", QJsonArray{QJsonObject{{"name", "weekly sync"}, {"max_id", 1001}}}}});
        // A held answer stays with the server until releaseHeld, which keeps the tap unfinished
        // while the list is changed. It must be set before the handler is made, because the lambda
        // captures a copy.
        topics.held = true;
        // Registered only after open, so the first load of the list is not held up. The pattern
        // accepts any channel's id.
        server.onPattern("GET", "/api/v1/users/me/[0-9]+/topics",
                         [topics](const RecordedRequest&) { return topics; });

        const qint64 channel = ChatListFixture::channelChatId(4);
        const int rowAtTap = world.rowOf(state, channel);
        // The tapped channel must lie between row 2 and channel 2. Then a message to channel 2
        // jumps over it and pushes it down by one, while a message to itself lifts it to row 2.
        QVERIFY(rowAtTap > 2 && world.rowOf(state, ChatListFixture::channelChatId(2)) > rowAtTap);
        world.tapChat(state, channel);
        // One held request shows that the tap has been taken and is now waiting for its topics;
        // only then may the list change.
        QTRY_COMPARE_WITH_TIMEOUT(server.heldCount(), 1, kWait);

        if (meanwhile.startsWith("message")) {
            // A channel below the tapped one, or the tapped one, comes to the top.
            const int index = meanwhile.endsWith("channel") ? 4 : 2;
            // The chat's id and the channel's own id are different numbers: this one goes into
            // recipient_id, the other into stream_id.
            const qint64 to = ChatListFixture::channelChatId(index);
            const QJsonObject message{{"id", 99999},
                                      {"is_me_message", false},
                                      {"avatar_url", QJsonValue()},
                                      {"content", "<p>Fresh news</p>"},
                                      {"sender_id", 42},
                                      {"sender_full_name", "Mira Olsen"},
                                      {"sender_email", "me@corvalund.test"},
                                      {"type", "stream"},
                                      {"subject", "weekly sync"},
                                      {"display_recipient", index == 4 ? "support" : "releases"},
                                      {"stream_id", ChatListFixture::channelId(index)},
                                      {"timestamp", 1900000000},
                                      {"reactions", QJsonArray{}},
                                      {"recipient_id", to},
                                      {"flags", QJsonArray{"read"}}};
            const QJsonObject event{
                {"type", "message"}, {"message", message}, {"flags", QJsonArray{"read"}}};
            // The result must be above zero, or the wait for the moved row below would run out for
            // want of a message.
            QVERIFY(world.queues->push(event) > 0);
            // Below the two pinned chats.
            QTRY_COMPARE_WITH_TIMEOUT(world.rowOf(state, to), 2, kWait);
            // Makes sure that the row remembered from the tap is now wrong in both cases, so that
            // opening a chat by its old row would pick another one.
            QVERIFY(world.rowOf(state, channel) != rowAtTap);
            // The user scrolls meanwhile: rows are recycled for other chats.
            auto* list = world.item("chatList");
            QMetaObject::invokeMethod(list, "positionViewAtBeginning");
            QTRY_VERIFY_WITH_TIMEOUT(world.item("chatItem_" + QString::number(to))->isVisible(),
                                     kWait);
            // Going from one end to the other makes the view give up and refill its items,
            // including the one that was tapped. The visible last row shows that the scrolling has
            // taken effect.
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            const qint64 last = state->chats()->chatAt(state->chats()->rowCount() - 1).chatId;
            QTRY_VERIFY_WITH_TIMEOUT(world.item("chatItem_" + QString::number(last))->isVisible(),
                                     kWait);
        } else if (meanwhile == "tap another chat") {
            // A direct chat has no topics to wait for, so it is selected at once while the
            // channel's request is still held.
            world.tapChat(state, ChatListFixture::directChatId(0));
            QTRY_COMPARE_WITH_TIMEOUT(state->selectedChatId(), ChatListFixture::directChatId(0),
                                      kWait);
        } else {
            // A search that matches nothing takes the tapped channel out of the list while its
            // request is still under way.
            state->onSearchChanged(QStringLiteral("nothing is called so"));
            QTRY_COMPARE_WITH_TIMEOUT(world.rowOf(state, channel), -1, kWait);
        }
        // Only now do the topics go out, so whatever happened above came between the tap and its
        // completion.
        server.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(server.heldCount(), 0, kWait);
        // The topics reach the chat just before the tap goes on: once they are in, it is over.
        MessengerCubit* messenger = world.harness.app().scope()->messengerCubit();
        // Reads the cubit's chats and not the list model, because in the search case the channel
        // is no longer listed but still gets its topics.
        const auto topicsIn = [&] {
            for (const ChatEntity& chat : messenger->state().chats)
                if (chat.chatId == channel) return chat.topics.has_value();
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(topicsIn(), kWait);
        // Checked at once and not polled for: polling could succeed on a value that a late tap
        // would then change.
        QCOMPARE(state->selectedChatId(), selected);
    }

    // While a call runs the panel shows and reports its place once; when it ends the place is
    // withdrawn once.
    void activeCallPanel() {
        MessengerWorld world;
        MessengerViewState* state = world.open(kWide);
        QVERIFY(state);
        CallCubit* call = world.harness.app().scope()->callCubit();
        QVERIFY(!world.item("activeCallPanel")->isVisible());
        // Hidden alone would not do: the panel must also take up no height, so that it leaves no
        // gap while there is no call.
        QCOMPARE(world.item("activeCallPanel")->height(), 0.0);
        QSignalSpy calls(call, &CallCubit::stateChanged);
        call->openCall(QStringLiteral("https://meet.corvalund.test/room"));
        QTRY_VERIFY_WITH_TIMEOUT(world.item("activeCallPanel")->isVisible(), kWait);
        // The place is reported after the panel has been laid out, so it is waited for separately
        // from the visibility.
        QTRY_VERIFY_WITH_TIMEOUT(call->state().hasDockRect(), kWait);
        const QRectF rect = call->state().dockRect.value_or(QRectF());
        // The reported width must be that of the panel on screen. If no place were set, value_or
        // would give an empty rectangle and the comparison would fail.
        QCOMPARE(rect.width(), world.item("activeCallPanel")->width());
        call->closeCall();
        QTRY_VERIFY_WITH_TIMEOUT(!world.item("activeCallPanel")->isVisible(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!call->state().hasDockRect(), kWait);
        // The view state keeps its own record of the last place it reported; it has to be empty
        // again too, not only the one in the call's state.
        QVERIFY(!state->lastDockRect());
    }
};

CORVALUND_TEST(MessengerViewTest)
#include "messenger_view_test.moc"
