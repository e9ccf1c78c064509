/*
 * Tests the folder side of the messenger cubit: loading, unread counts, organization switches,
 * editing, chat membership and pins. Each test prepares chats and folders in a ChatListWorld,
 * awaits cubit calls and compares the resulting state, often together with the write requests that
 * reached the fake server. The order of preparation matters, since folders and chats may load in
 * either order and the unread counts must come out right both ways.
 */
#include <QSignalSpy>
#include <QTest>

#include "messenger_events.h"
#include "test_registry.h"

using namespace chat_list_events;
using test_support::await;

namespace {
// Keeps the order of the state, so comparing the result also checks the position of each folder.
QStringList folderUuids(const MessengerState& state) {
    QStringList uuids;
    for (const FolderEntity& folder : state.folders) uuids.append(folder.uuid);
    return uuids;
}

// The pointer leads into the given state's own list, so look the folder up again after a call that
// may replace the folders. An unknown uuid gives null, which the callers here do not expect.
const FolderEntity* folder(const MessengerState& state, const QString& uuid) {
    for (const FolderEntity& folder : state.folders)
        if (folder.uuid == uuid) return &folder;
    return nullptr;
}

// Channels 5, 6 and 7 with one message each; 6 has an unread one.
void loadChats(ChatListWorld& world) {
    // Message ids equal channel ids here, and the chat id is the channel id plus 1000: unread
    // message 6 belongs to chat 1006.
    world.add(channelMessage(5, 5));
    world.add(channelMessage(6, 6, true));
    world.add(channelMessage(7, 7));
    await(world.cubit->getInitialMessages());
}
}  // namespace

class MessengerFoldersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void systemFolderFirst_data() {
        QTest::addColumn<QStringList>("server");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("writes");
        // n1 is the uuid the fake server gives to the folder created by the load. It must come
        // first although "work" existed before it.
        QTest::newRow("none: \"All\" is created")
            << QStringList{"work"} << QStringList{"n1", "work"} << QStringList{"POST folders/"};
        // The move is made in the shown list alone, so no write is expected.
        QTest::newRow("in the middle: moved first")
            << QStringList{"work", "all", "home"} << QStringList{"all", "work", "home"}
            << QStringList{};
    }
    void systemFolderFirst() {
        QFETCH(QStringList, server);
        ChatListWorld world;
        for (const QString& uuid : server)
            world.vendor.addFolder(uuid, uuid == "all" ? "all" : "created");
        await(world.cubit->loadFolders());
        QTEST(folderUuids(world.cubit->state()), "shown");
        QTEST(world.vendorWrites(), "writes");
        const FolderEntity& first = world.cubit->state().folders.first();
        QCOMPARE(first.systemType, FolderSystemType::all);
        // Title and colour are checked just for the folder the cubit created itself. The other row
        // gets its folder from the server.
        if (first.uuid == "n1") {
            QCOMPARE(first.title, QStringLiteral("All"));
            QCOMPARE(first.backgroundColor, 0xFFFF8438u);
        }
    }

    // The folders count their chats' unread messages after each load that builds chats, also
    // when the folders came first and every message fits the first page.
    void unreadFollowsTheLoads() {
        ChatListWorld world;
        world.vendor.addFolder("all", "all");
        world.vendor.addFolder("work");
        world.vendor.addItem("work", 1006);
        world.vendor.addItem("work", 1007);
        await(world.cubit->loadFolders());
        loadChats(world);
        // Confirms the setup: all three messages fitted the first page, so no later page can be
        // what triggers the count.
        QVERIFY(world.cubit->state().foundOldestMessage);
        // The list is copied first so that both iterators come from one container. A set is
        // returned because the order of the ids does not matter.
        const auto unread = [&](const char* uuid) {
            const QList<qint64> ids = folder(world.cubit->state(), uuid)->unreadMessages;
            return QSet<qint64>(ids.cbegin(), ids.cend());
        };
        // "all" has no items of its own and still counts message 6, because it covers every chat.
        QCOMPARE(unread("all"), QSet<qint64>{6});
        QCOMPARE(unread("work"), QSet<qint64>{6});

        // A newer unread message of channel 7 (in "work") and one of channel 5 (not in it).
        world.add(channelMessage(8, 7, true));
        // Message 8 is in chat 1007 and counts in both folders. Message 9 is in chat 1005, which
        // "work" lacks, so it counts in "all" alone.
        world.add(channelMessage(9, 5, true));
        await(world.cubit->getUnreadMessages());
        QCOMPARE(unread("all"), (QSet<qint64>{6, 8, 9}));
        QCOMPARE(unread("work"), (QSet<qint64>{6, 8}));

        // Read elsewhere: the unread page comes back empty.
        {
            // The messages change under the world's mutex, and the block releases it before the
            // next load asks the server for them.
            std::lock_guard lock(world.mutex);
            for (ServerMessage& message : world.messages) message.flags = {"read"};
        }
        await(world.cubit->getUnreadMessages());
        QVERIFY(unread("all").isEmpty());
        QVERIFY(unread("work").isEmpty());
    }

    // The chat list follows the selected organization while its folders load (a start that
    // reads the organizations late): the load of the organization followed now runs on its
    // own, and its folders show, whatever the earlier load's answer.
    void aSwitchAmidTheLoadStillEndsWithFolders() {
        ChatListWorld world;
        world.vendor.addFolder("all", "all");
        world.vendor.addFolder("work");
        world.cubit->resetState(world.otherOrganizationId);
        // A QCoro task starts running when it is called, so this load is already under way when
        // the organization changes below.
        QCoro::Task<> early = world.cubit->loadFolders();
        world.cubit->resetState(world.organizationId);
        QCoro::Task<> late = world.cubit->loadFolders();
        // The later load is awaited first. The earlier one is then finished too, so its answer has
        // had its chance to overwrite the folders before they are compared.
        await(std::move(late));
        await(std::move(early));
        QCOMPARE(folderUuids(world.cubit->state()), (QStringList{"all", "work"}));
        // Two requests prove that the second load ran on its own and was not dropped because the
        // first was still running.
        QCOMPARE(world.requestsTo("/corvalund/v1/folders/").size(), 2);
    }

    void noSelectedOrganizationFetchesNothing() {
        ChatListWorld world;
        // Cleared after the world is built, so the load finds no organization and must return
        // before sending a request.
        AppConstants::selectedOrganizationId.reset();
        await(world.cubit->loadFolders());
        QCOMPARE(world.server.requestCount(), 0);
    }

    // The reload notices what another device changed: titles, colours, members both ways.
    void reloadAppliesChangesMadeElsewhere() {
        ChatListWorld world;
        // The chats come before the folders here, so the folder load itself has to work out the
        // unread ids.
        loadChats(world);
        world.vendor.addFolder("all", "all");
        world.vendor.addFolder("work");
        world.vendor.addItem("work", 1005);
        world.vendor.addItem("work", 1006);
        await(world.cubit->loadFolders());
        // Takes a position in the folder list: 0 is "all" and 1 is "work".
        await(world.cubit->selectFolder(1));
        QCOMPARE(*world.cubit->state().filteredChatIds, (QSet<qint64>{1005, 1006}));
        QCOMPARE(folder(world.cubit->state(), "work")->unreadMessages, QList<qint64>{6});

        UpdateFolderEntity rename;
        rename.uuid = "work";
        rename.title = "Job";
        rename.backgroundColor = 0xFF112233;
        // This change and the next go through the use cases, not the cubit, so its state stays
        // outdated until the reload, as with a change from another device.
        await(UpdateFolderUseCase(world.folders).call(rename));
        await(SetFoldersForChatUseCase(world.memberships).call(1006, {}));
        await(world.cubit->loadFolders());
        const FolderEntity* work = folder(world.cubit->state(), "work");
        QCOMPARE(work->title, QStringLiteral("Job"));
        QCOMPARE(work->backgroundColor, 0xFF112233u);
        QCOMPARE(work->folderItems, QSet<qint64>{1005});
        // Message 6 belongs to chat 1006, which has just left the folder, so the unread list must
        // shrink with the members.
        QVERIFY(work->unreadMessages.isEmpty());
        // "work" is still selected, so the filter of the visible chats must follow its new members
        // without another selection.
        QCOMPARE(*world.cubit->state().filteredChatIds, QSet<qint64>{1005});

        // Nothing changed: nothing is published.
        QSignalSpy published(world.cubit.get(), &MessengerCubit::stateChanged);
        await(world.cubit->loadFolders());
        QCOMPARE(published.count(), 0);
    }

    void createChangeDelete() {
        ChatListWorld world;
        loadChats(world);
        world.vendor.addFolder("all", "all");
        world.vendor.addFolder("work");
        world.vendor.addItem("work", 1006);
        await(world.cubit->loadFolders());

        // Created after the loads, so its first record is the first state published by
        // addFolder().
        QSignalSpy published(world.cubit.get(), &MessengerCubit::stateChanged);
        CreateFolderEntity create;
        create.title = "Home";
        create.backgroundColor = 0xFF00FF00;
        await(world.cubit->addFolder(create));
        QCOMPARE(world.cubit->state().folders.size(), 3);
        QCOMPARE(world.cubit->state().folders.last().title, QStringLiteral("Home"));
        // The uuid comes from the server, so it is copied here for the final comparison.
        const QString home = world.cubit->state().folders.last().uuid;
        // The signal carries a snapshot of the state. The first one must show saving in progress,
        // and the flag must be off again once the call ends.
        QVERIFY(published.first().first().value<MessengerState>().isFolderSaving);
        QVERIFY(!world.cubit->state().isFolderSaving);

        UpdateFolderEntity change;
        change.uuid = "work";
        change.title = "Job";
        change.backgroundColor = 0xFF0000FF;
        await(world.cubit->updateFolder(change));
        const FolderEntity* work = folder(world.cubit->state(), "work");
        QCOMPARE(work->title, QStringLiteral("Job"));
        // The update carries just a title and a colour, so the members and unread ids must be kept
        // from the folder already shown.
        QCOMPARE(work->folderItems, QSet<qint64>{1006});
        QCOMPARE(work->unreadMessages, QList<qint64>{6});

        world.server.clearRequests();
        // The first folder is the system one: deleting it must send nothing to the server.
        await(world.cubit->deleteFolder(world.cubit->state().folders.first()));
        QCOMPARE(world.vendorWrites(), QStringList{});
        await(world.cubit->selectFolder(1));
        await(world.cubit->deleteFolder(*folder(world.cubit->state(), "work")));
        // Polls while events are processed, since the selection may fall back to the first folder
        // only after the awaited deletion has returned.
        QTRY_COMPARE(world.cubit->state().selectedFolderIndex, 0);
        QCOMPARE(folderUuids(world.cubit->state()), (QStringList{"all", home}));
        // No value means no filter at all, which differs from an empty set that would hide every
        // chat.
        QCOMPARE(world.cubit->state().filteredChatIds, std::nullopt);
        QVERIFY(!world.cubit->state().isFolderDeleting);
    }

    void foldersOfChat() {
        ChatListWorld world;
        loadChats(world);
        world.vendor.addFolder("all", "all");
        world.vendor.addFolder("work");
        world.vendor.addFolder("home");
        world.vendor.addItem("work", 1006);
        await(world.cubit->loadFolders());
        await(world.cubit->selectFolder(1));

        // The list replaces the chat's whole membership: the chat joins "home" and leaves "work",
        // which was not named.
        await(world.cubit->setFoldersForChat({"home"}, 1006));
        QVERIFY(folder(world.cubit->state(), "work")->folderItems.isEmpty());
        QCOMPARE(folder(world.cubit->state(), "home")->folderItems, QSet<qint64>{1006});
        QCOMPARE(folder(world.cubit->state(), "home")->unreadMessages, QList<qint64>{6});
        // The chat left the folder on screen.
        QVERIFY(world.cubit->state().visibleChats().isEmpty());
        QCOMPARE(await(world.cubit->getFolderIdsForChat(1006)), QStringList{"home"});

        await(world.cubit->setFoldersForChat({}, 1006));
        QVERIFY(folder(world.cubit->state(), "home")->folderItems.isEmpty());
        // Chat 1006 is now in no folder, yet its message still counts in the system folder.
        QCOMPARE(world.cubit->state().folders.first().unreadMessages, QList<qint64>{6});
    }

    void pins() {
        ChatListWorld world;
        loadChats(world);
        // No folders are loaded yet, so there is nothing to hold the pin and no write may be sent.
        await(world.cubit->pinChat(1005));
        QCOMPARE(world.vendorWrites(), QStringList{});

        world.vendor.addFolder("all", "all");
        await(world.cubit->loadFolders());
        await(world.cubit->pinChat(1005));
        QCOMPARE(world.cubit->state().pinnedChats.size(), 1);
        QCOMPARE(world.chatIds().first(), 1005);
        QVERIFY(world.cubit->state().chats.first().isPinned);
        await(world.cubit->pinChat(1006));
        // The newest pin goes on top, so 1006 comes before 1005 although it was pinned later.
        QCOMPARE(world.chatIds().mid(0, 2), (QList<qint64>{1006, 1005}));

        // Reordering: an empty list sends nothing; a failure stops the rest.
        world.server.clearRequests();
        await(world.cubit->reorderPinnedChats("all", {}));
        QCOMPARE(world.vendorWrites(), QStringList{});
        const QList<PinnedChatEntity> before = world.cubit->state().pinnedChats;
        QString item5;
        QString item6;
        // The conditional picks which string to assign. It relies on the pins being those of chats
        // 1005 and 1006 alone.
        for (const PinnedChatEntity& pin : before)
            (pin.chatId == 1005 ? item5 : item6) = pin.folderItemUuid;
        // The first move succeeds, the unknown item fails and the third is never sent, hence two
        // writes. The pins shown stay as they were, even though one move reached the server.
        await(world.cubit->reorderPinnedChats(
            "all", {{item5, 0}, {QStringLiteral("missing"), 1}, {item6, 2}}));
        QCOMPARE(world.vendorWrites().size(), 2);
        QCOMPARE(world.cubit->state().pinnedChats, before);

        await(world.cubit->reorderPinnedChats("all", {{item5, 0}, {item6, 1}}));
        QCOMPARE(world.chatIds().mid(0, 2), (QList<qint64>{1005, 1006}));

        await(world.cubit->unpinChat(1005));
        // 1006 is still pinned, so it takes the top place as soon as 1005 loses its pin.
        QCOMPARE(world.chatIds().first(), 1006);
        QVERIFY(!world.chat(1005)->isPinned);
    }
};

CORVALUND_TEST(MessengerFoldersTest)
#include "messenger_folders_test.moc"
