/*
 * Checks which notify signals MessengerViewState emits for a given change and what its pane holds
 * as chats are opened. ViewStateWorld seeds a chat list, builds the view state on top of it and
 * starts it; settled() then has to succeed before a test listens, as the loading would add signals
 * of its own. The table test runs a row's setup steps, attaches Announcements and runs one more
 * step, so that the signals counted belong to that step alone. The pane tests use a QSignalSpy or
 * read the pane directly.
 */
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

#include "features/chat_list/chat_list_model.h"
#include "features/info_panel/info_panel_cubit.h"
#include "features/messenger/messenger_view_state.h"
#include "messenger_events.h"
#include "test_registry.h"

using namespace chat_list_events;
using test_support::await;

namespace {
// Milliseconds, as an upper bound: qWaitFor returns as soon as its condition holds.
constexpr int kWait = 15000;

// The page's view state over a loaded chat list: channels 5 ("general" and "news" topics) and
// 6, a direct chat with user 8, all read; the folders "all" and "some" (holding channel 6).
// The window is wide; nobody is signed in until a step says so.
struct ViewStateWorld {
    // The order of these members matters. The view state is handed plain pointers to the cubit and
    // the information panel, and members are destroyed in reverse order, so it goes before both.
    ChatListWorld world;
    InfoPanelCubit infoPanel;
    std::unique_ptr<MessengerViewState> state;
    // The keys are taken from messages with the same recipients as those seeded below, so they
    // equal the ids of the listed chats.
    qint64 direct = directMessage(3, 8, {7, 8}).recipientKey();
    qint64 channel5 = channelMessage(1, 5).recipientKey();
    qint64 channel6 = channelMessage(2, 6).recipientKey();

    // `more`: messages of the same chats beside those.
    explicit ViewStateWorld(const QList<ServerMessage>& more = {}) {
        world.add(channelMessage(1, 5));
        world.add(channelMessage(2, 6));
        world.add(directMessage(3, 8, {7, 8}));
        world.add(channelMessage(4, 5, false, "news"));
        // Added before start() so that the first load brings them in, unlike messages sent later
        // through message(), which arrive as live events.
        for (const ServerMessage& message : more) world.add(message);
        world.topics.insert(5, QJsonArray{QJsonObject{{"name", "general"}, {"max_id", 1}},
                                          QJsonObject{{"name", "news"}, {"max_id", 4}}});
        world.vendor.addFolder("all", "all");
        world.vendor.addFolder("some");
        // Folder items refer to a chat by its key, so "some" holds channel 6 and nothing else.
        world.vendor.addItem("some", channel6);
        MessengerViewState::Dependencies dependencies;
        dependencies.messenger = world.cubit.get();
        dependencies.infoPanel = &infoPanel;
        state = std::make_unique<MessengerViewState>(dependencies);
        // The width is set before start(), so the steps begin from a settled wide layout and a row
        // that wants the narrow one has to ask for it.
        state->setWindowWidth(1280);
        state->start();
    }
    // The first load and the older pages behind it are over.
    bool settled() const {
        // Runs the event loop until the condition holds, and gives false on timeout, so callers
        // wrap it in QVERIFY.
        return QTest::qWaitFor(
            [this] {
                // The two flags could also be down before any answer has come, so the results are
                // counted too: two folders and three chats. Messages passed as `more` must
                // therefore stay within the seeded chats, or the count would not be three.
                return !state->initialLoading() && !state->busy() && state->folders().size() == 2 &&
                       state->chats()->rowCount() == 3;
            },
            kWait);
    }
    // Delivers a message as a live event of the world's organization. It is not added to the
    // server's messages.
    void message(const ServerMessage& message) {
        Q_EMIT world.hub->events()->messageEventsStream(
            messageEvent(message, world.organizationId));
    }
};

using Step = std::function<void(ViewStateWorld&)>;
}  // namespace

// Follows every notify signal of the view state: each announcement must come with a changed
// value of its group, and at the end every group whose values differ must have been announced.
class Announcements : public QObject {
    Q_OBJECT

public:
    // Attach it after the setup steps: the values read here are the baseline for both kinds of
    // fault.
    explicit Announcements(MessengerViewState* state) : m_state(state) {
        const QMetaObject* meta = state->metaObject();
        // The slot is found by its signature as text, so renaming it or giving it a parameter must
        // be repeated here.
        const QMetaMethod slot =
            metaObject()->method(metaObject()->indexOfSlot("onAnnouncement()"));
        // Starting at propertyOffset() leaves out inherited properties such as objectName.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.hasNotifySignal()) continue;
            const int signal = property.notifySignalIndex();
            // Several properties may share a notify signal. Connecting at the first of them keeps
            // it to one slot call per emission; the test must precede the append below, which
            // creates the entry.
            if (!m_groups.contains(signal)) connect(state, property.notifySignal(), this, slot);
            m_groups[signal].append(i);
        }
        // Taken after the loop, when the groups are complete; a snapshot made earlier would lack
        // the later properties of a group.
        for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it)
            m_last.insert(it.key(), values(it.key()));
        // m_last moves on with every announcement, while m_start stays for the final comparison.
        m_start = m_last;
    }

    // The signals emitted, each once.
    QStringList announced() const {
        QStringList names(m_announced.begin(), m_announced.end());
        // A set has no order of its own; sorting makes the result comparable, so expected lists
        // must be written alphabetically.
        names.sort();
        return names;
    }
    // Announcements without a change, and changes without an announcement.
    QStringList faults() const {
        // Joins two sources: the unchanged announcements noted while signals arrived, and the
        // groups whose values now differ from the start although their signal was not seen. The
        // second kind can be known only once the step is over, so call this last.
        QStringList faults = m_faults;
        for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
            if (values(it.key()) != m_start.value(it.key()) &&
                !m_announced.contains(name(it.key())))
                faults.append(name(it.key()) + " not announced");
        }
        return faults;
    }

private Q_SLOTS:
    void onAnnouncement() {
        // One slot serves all the signals; the index tells which one is calling and is valid only
        // inside the slot.
        const int signal = senderSignalIndex();
        m_announced.insert(name(signal));
        // The values are read during the emission, so the view state has to store a new value
        // before it emits.
        const QVariantList now = values(signal);
        if (now == m_last.value(signal)) m_faults.append(name(signal) + " announced unchanged");
        // The next emission is compared with this one. A flag that goes on and off again therefore
        // counts as two real changes, though it ends where it began.
        m_last.insert(signal, now);
    }

private:
    QString name(int signal) const {
        return QString::fromLatin1(m_state->metaObject()->method(signal).name());
    }
    // Reads a group's properties in the order of their registration, so two lists can be compared
    // item by item.
    QVariantList values(int signal) const {
        QVariantList values;
        for (int property : m_groups.value(signal))
            values.append(m_state->metaObject()->property(property).read(m_state));
        return values;
    }

    // Not owned; it must outlive this object.
    MessengerViewState* m_state;
    // Maps a signal's method index to the indexes of the properties it announces.
    QHash<int, QList<int>> m_groups;
    QHash<int, QVariantList> m_last;
    QHash<int, QVariantList> m_start;
    QSet<QString> m_announced;
    QStringList m_faults;
};

// Test table cells are stored by meta-type, so the function type has to be declared as one. The
// macro belongs in the global namespace, hence its place after the unnamed one.
Q_DECLARE_METATYPE(Step)

class MessengerViewStateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each step announces exactly the groups whose values it changed; a publish of the chat
    // list that changes nothing the page reads announces nothing.
    void announcesOnlyChangedGroups_data() {
        // The steps in `setup` run unobserved, `step` runs observed, and `expected` lists signal
        // names in alphabetical order, each once however often it was emitted.
        QTest::addColumn<QList<Step>>("setup");
        QTest::addColumn<Step>("step");
        QTest::addColumn<QStringList>("expected");
        const Step selectDirect = [](ViewStateWorld& w) { w.state->tapChatById(w.direct); };
        // Loads the topics before the tap, so that the selected chat has them at once. Where this
        // is the observed step, signals of the loading count as well.
        const Step selectChannel = [](ViewStateWorld& w) {
            await(w.world.cubit->getChannelTopics(5));
            w.state->tapChatById(w.channel5);
        };
        const Step narrow = [](ViewStateWorld& w) { w.state->setWindowWidth(600); };

        // Message 2 belongs to channel 6, while no chat is selected.
        QTest::newRow("an edit in an unselected chat")
            << QList<Step>{} << Step([](ViewStateWorld& w) {
                   Q_EMIT w.world.hub->events()->updateMessageEventsStream(
                       editEvent(w.world.organizationId, 2, "x", "<p>x</p>"));
               })
            << QStringList{};
        // Message 9 is newer than all the seeded ones, so channel 6 moves up; being read, it
        // leaves the folder counts alone. The unread variant below differs in just that.
        QTest::newRow("a read message moving a chat to the top")
            << QList<Step>{} << Step([](ViewStateWorld& w) { w.message(channelMessage(9, 6)); })
            << QStringList{};
        QTest::newRow("sorting preferences") << QList<Step>{} << Step([](ViewStateWorld& w) {
            w.world.cubit->applyChatSortingPreferences(true, true);
        }) << QStringList{};
        QTest::newRow("an unread message counts in the folders")
            << QList<Step>{}
            << Step([](ViewStateWorld& w) { w.message(channelMessage(9, 6, true)); })
            << QStringList{"foldersChanged"};
        QTest::newRow("search text") << QList<Step>{} << Step([](ViewStateWorld& w) {
            w.state->onSearchChanged("channel 5");
        }) << QStringList{"searchChanged"};
        QTest::newRow("the same search text again")
            << QList<Step>{Step([](ViewStateWorld& w) { w.state->onSearchChanged("channel"); })}
            << Step([](ViewStateWorld& w) { w.state->onSearchChanged("channel"); })
            << QStringList{};
        // Whether the search row shows belongs to the same group as its text, so both come under
        // one signal.
        QTest::newRow("scrolling hides the search row")
            << QList<Step>{} << Step([](ViewStateWorld& w) { w.state->onUserScroll(10); })
            << QStringList{"searchChanged"};
        QTest::newRow("another folder: its title is the title")
            << QList<Step>{}
            << Step([](ViewStateWorld& w) { await(w.world.cubit->selectFolder(1)); })
            << QStringList{"selectedFolderChanged", "titleChanged"};
        QTest::newRow("pin order editing")
            << QList<Step>{} << Step([](ViewStateWorld& w) { w.state->handleOrderPinning(0); })
            << QStringList{"pinnedOrderChanged"};
        QTest::newRow("pending pin order") << QList<Step>{} << Step([](ViewStateWorld& w) {
            w.state->setPendingOrderChanges(
                {QVariantMap{{"folderItemUuid", "item"}, {"orderIndex", 0}}});
        }) << QStringList{"pinnedOrderChanged"};
        QTest::newRow("a direct chat selected")
            << QList<Step>{} << selectDirect
            << QStringList{"infoPanelChanged", "paneChanged", "selectedChatChanged"};
        QTest::newRow("the selected chat selected again")
            << QList<Step>{selectDirect} << selectDirect << QStringList{};
        QTest::newRow("information panel opened")
            << QList<Step>{selectDirect}
            << Step([](ViewStateWorld& w) { w.state->toggleInfoPanel(); })
            << QStringList{"infoPanelChanged"};
        QTest::newRow("a channel selected")
            << QList<Step>{} << selectChannel
            << QStringList{"infoPanelChanged", "paneChanged", "selectedChatChanged",
                           "selectedChatTopicsChanged"};
        // The message raises the unread counts of the topic "news" and of the folders. The pane is
        // not expected: it keeps showing what was opened.
        QTest::newRow("an unread message in the selected channel's topic")
            << QList<Step>{selectChannel}
            << Step([](ViewStateWorld& w) { w.message(channelMessage(9, 5, true, "news")); })
            << QStringList{"foldersChanged", "selectedChatTopicsChanged"};
        QTest::newRow("a read message in the selected channel")
            << QList<Step>{selectChannel}
            << Step([](ViewStateWorld& w) { w.message(channelMessage(9, 5, false, "news")); })
            << QStringList{};
        // Same chat, different topic: what the pane shows changes, but the selected chat and its
        // topics do not.
        QTest::newRow("a topic of the selected channel opened")
            << QList<Step>{selectChannel} << Step([](ViewStateWorld& w) {
                   const ChatEntity chat = *w.world.chat(w.channel5);
                   w.world.cubit->selectChat(chat, QStringLiteral("news"));
               })
            << QStringList{"paneChanged"};
        QTest::newRow("the signed-in user becomes known")
            << QList<Step>{} << Step([](ViewStateWorld& w) { w.world.setSelf(7); })
            << QStringList{"ownUserChanged"};
        // At a width of 600 a tap on a channel first offers its topics, so neither the pane nor
        // the selected chat may be announced. In the wide layout the same tap selects the channel.
        QTest::newRow("narrow: a channel opens the topic panel")
            << QList<Step>{narrow}
            << Step([](ViewStateWorld& w) { w.state->tapChatById(w.channel5); })
            << QStringList{"topicPanelChanged"};
        QTest::newRow("narrow to wide")
            << QList<Step>{narrow} << Step([](ViewStateWorld& w) { w.state->setWindowWidth(1280); })
            << QStringList{"layoutChanged", "titleChanged"};
        // Going from 1280 to 1300 stays wide, so the title holds, yet the layout group has a value
        // that follows the width itself.
        QTest::newRow("a wider wide window")
            << QList<Step>{} << Step([](ViewStateWorld& w) { w.state->setWindowWidth(1300); })
            << QStringList{"layoutChanged"};
        // The busy group is expected even if it is back to its first value when the await ends,
        // because emissions are judged one against the other.
        QTest::newRow("a folder deleted") << QList<Step>{} << Step([](ViewStateWorld& w) {
            await(w.world.cubit->deleteFolder(w.world.cubit->state().folders.at(1)));
        }) << QStringList{"folderBusyChanged", "foldersChanged"};
    }
    void announcesOnlyChangedGroups() {
        QFETCH(QList<Step>, setup);
        QFETCH(Step, step);
        QFETCH(QStringList, expected);
        ViewStateWorld w;
        // Must come before the setup steps, which look up chats and folders that exist only once
        // loading is done.
        QVERIFY(w.settled());
        for (const Step& before : setup) before(w);
        Announcements announcements(w.state.get());
        step(w);
        // Joined into one string, so that a failure prints the names of the signals.
        QCOMPARE(announcements.faults().join(", "), QString());
        QCOMPARE(announcements.announced().join(", "), expected.join(", "));
    }

    // The pane is a value: announced when what it shows changes, not with each publish.
    void paneAnnouncedOnChange() {
        ViewStateWorld w;
        QVERIFY(w.settled());
        QSignalSpy panes(w.state.get(), &MessengerViewState::paneChanged);
        // Kept to be compared with the pane after unselecting, which has to be equal to it in
        // full.
        const MessengerPane none = w.state->pane();
        QCOMPARE(none.screen, QString());
        QVERIFY(!none.conversation);
        w.state->tapChatById(w.direct);
        QCOMPARE(panes.size(), 1);
        const MessengerPane open = w.state->pane();
        QCOMPARE(open.screen, QStringLiteral("Chat"));
        QCOMPARE(open.chatId, w.direct);
        QCOMPARE(open.userIds, (QList<qint64>{7, 8}));
        QVERIFY(open.conversation);
        // Live changes of other chats, and of this one's preview, leave it alone.
        w.message(channelMessage(9, 6, true));
        w.message(directMessage(10, 8, {7, 8}));
        // Searching makes the cubit publish without touching the selection, which makes it a handy
        // way to provoke an unrelated publish here and below.
        w.world.cubit->searchChats("channel");
        QCOMPARE(panes.size(), 1);
        QCOMPARE(w.state->pane(), open);
        // A message to focus lives for one publish: announced when set and when gone.
        const ChatEntity chat = *w.world.chat(w.direct);
        // Message 10 arrived live above. The chat is the one already open, so the focus is the
        // single difference and must be enough to announce the pane.
        w.world.cubit->selectChat(chat, std::nullopt, 10);
        QCOMPARE(panes.size(), 2);
        QCOMPARE(w.state->pane().focusedMessageId, qint64(10));
        w.world.cubit->searchChats("");
        QCOMPARE(panes.size(), 3);
        // The pane writes "no message" as -1.
        QCOMPARE(w.state->pane().focusedMessageId, qint64(-1));
        w.state->unselectChat();
        // Four in all: opened, focus set, focus gone, closed.
        QCOMPARE(panes.size(), 4);
        QCOMPARE(w.state->pane(), none);
    }

    // A conversation opens where its unread messages begin, the marker above that message:
    // the oldest unread one, though the chat list met the first page's newest first and the
    // live ones after them.
    void paneOpensAtTheOldestUnreadMessage() {
        ViewStateWorld w({directMessage(11, 8, {7, 8}, true), directMessage(12, 8, {7, 8}, true),
                          channelMessage(13, 5, true, "news"),
                          channelMessage(14, 5, true, "news")});
        QVERIFY(w.settled());
        w.message(directMessage(15, 8, {7, 8}, true));
        // The oldest id, 11, stands in the middle of this list, so taking either the first or the
        // last entry would open the chat at the wrong message.
        QCOMPARE(w.world.chat(w.direct)->unreadMessages.values(), (QList<qint64>{12, 11, 15}));
        w.state->tapChatById(w.direct);
        QCOMPARE(w.state->pane().messageId, qint64(11));
        QCOMPARE(w.state->pane().unreadMarkerId, qint64(11));

        // The topics are needed before one is selected, since its unread messages are looked up by
        // topic.
        await(w.world.cubit->getChannelTopics(5));
        const ChatEntity channel = *w.world.chat(w.channel5);
        QCOMPARE(channel.unreadMessages.values(), (QList<qint64>{14, 13}));
        w.world.cubit->selectChat(channel, QStringLiteral("news"));
        // Here the ids run 14, 13: the oldest is last, unlike in the direct chat.
        QCOMPARE(w.state->pane().messageId, qint64(13));
        QCOMPARE(w.state->pane().unreadMarkerId, qint64(13));
        // The whole channel gives 13 as well, as its unread messages are both in "news".
        w.world.cubit->selectChat(channel);
        QCOMPARE(w.state->pane().messageId, qint64(13));
        // A topic with nothing unread opens at its newest messages, without a marker.
        w.world.cubit->selectChat(channel, QStringLiteral("general"));
        QCOMPARE(w.state->pane().messageId, qint64(-1));
        QCOMPARE(w.state->pane().unreadMarkerId, qint64(-1));
    }
};

CORVALUND_TEST(MessengerViewStateTest)
#include "messenger_view_state_test.moc"
