/*
 * Exercises the chat picker for forwarding, the forwarding itself, and the form and menu of chat
 * folders. ForwardMessageCubit::forward takes message ids and an organization id, fetches the
 * messages through a MessagesCubit and leaves them in a shared MessagesSelectCubit, which the
 * tests read back to see what was stored, replaced or kept. The organization id must match the
 * selected one before the request goes out and still match when the answer arrives. The chat
 * filter, the folder form and the folder menu run without a server, on entities built by hand.
 */
#include <QSignalSpy>
#include <QTest>

#include "chat_creation_world.h"
#include "features/folders/folder_form.h"
#include "features/forwarding/forward_message_cubit.h"
#include "features/messages/messages_cubit.h"
#include "features/messages/messages_select_cubit.h"
#include "test_registry.h"

using test_support::await;

namespace {
ChatEntity chat(qint64 id, const QString& title) {
    ChatEntity entity;
    entity.chatId = id;
    entity.displayTitle = title;
    return entity;
}

// The title doubles as the uuid, so two folders with one title would share an id. The items are a
// set and carry no order: a test that expects an order must get it from the chat list.
FolderEntity folder(const QString& title, const QSet<qint64>& items,
                    FolderSystemType type = FolderSystemType::created) {
    FolderEntity entity;
    entity.uuid = title;
    entity.title = title;
    entity.folderItems = items;
    entity.systemType = type;
    return entity;
}

// The app-wide message actions over the world's messages repository.
std::shared_ptr<MessagesCubit> messagesOf(
    const std::shared_ptr<MessagesRepositoryImpl>& repository) {
    // Only the two reading use cases are filled in and the rest of the dependencies keep their
    // defaults, so tests on this cubit must stay with fetching messages.
    MessagesCubit::Dependencies dependencies;
    dependencies.getMessages = std::make_shared<GetMessagesUseCase>(repository);
    dependencies.getMessageById = std::make_shared<GetMessageByIdUseCase>(repository);
    return std::make_shared<MessagesCubit>(std::move(dependencies));
}

QList<qint64> idsOf(const QList<ChatEntity>& chats) {
    QList<qint64> ids;
    for (const ChatEntity& c : chats) ids.append(c.chatId);
    return ids;
}
}  // namespace

// Qt Test runs the private slots as test functions and calls a slot once per row of the slot named
// like it plus "_data". The names must stay in step, as must the column names and the QFETCH
// names.
class ForwardingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chatList_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<qint64>>("shown");

        // The system folder "All" holds only chat 1, yet tab 0 must show all four chats: the tab
        // ignores the folder's own members.
        QTest::newRow("first tab is every chat, not the system folder's members")
            << 0 << "" << QList<qint64>{1, 2, 3, 4};
        // Folder "Work" is built from {4, 2}, but the result is 2, 4 because the chats are taken
        // in the order of messenger.chats.
        QTest::newRow("a folder's chats in list order") << 1 << "" << QList<qint64>{2, 4};
        QTest::newRow("a tab past the folders is every chat")
            << 5 << "" << QList<qint64>{1, 2, 3, 4};
        // "team" matches "Design Team" and "TEAM lead", which gives 2 and 3. Within "Work" (chats
        // 2 and 4) only chat 2 is left.
        QTest::newRow("search ignores case") << 0 << "team" << QList<qint64>{2, 3};
        QTest::newRow("search within a folder") << 1 << "team" << QList<qint64>{2};
        QTest::newRow("nothing matches") << 0 << "zz" << QList<qint64>{};
    }

    void chatList() {
        QFETCH(int, tab);
        QFETCH(QString, query);
        QFETCH(QList<qint64>, shown);

        MessengerState messenger;
        messenger.chats = {chat(1, "Ann"), chat(2, "Design Team"), chat(3, "TEAM lead"),
                           chat(4, "Zoe")};
        messenger.folders = {folder("All", {1}, FolderSystemType::all), folder("Work", {4, 2})};
        // Filtering touches neither the message actions nor the selection, so both may be null
        // here. A test that calls forward() needs real ones.
        ForwardMessageCubit cubit(nullptr, nullptr);
        // The state starts out not successful, which makes the check after applyChatFilter prove
        // that the filter call set it, even for an empty result.
        QCOMPARE(cubit.state().isSuccess, false);
        cubit.applyChatFilter(ForwardMessageCubit::chatsOfTab(messenger, tab), query);
        QVERIFY(cubit.state().isSuccess);
        QCOMPARE(idsOf(cubit.state().chats), shown);
    }

    // Raw Markdown, in the order of the selection, into the forward list; select mode ends.
    void forwardsRawMarkdownInSelectionOrder() {
        ChatCreationWorld world;
        world.serverMessages = {serverDirectMessage(10, 4, {4, 9}, true, "**ten**"),
                                serverDirectMessage(20, 4, {4, 9}, true, "twenty"),
                                serverDirectMessage(30, 4, {4, 9}, true, "`thirty`")};
        auto select = std::make_shared<MessagesSelectCubit>();
        // Select mode is switched on first, otherwise the final check that forwarding ended it
        // would pass without forwarding doing anything.
        select->setSelectMode(true);
        ForwardMessageCubit cubit(messagesOf(world.messages), select);

        const QList<MessageEntity> list =
            await(cubit.forward({30, 10}, std::nullopt, world.organizationId));

        // With apply_markdown=false the server sends the Markdown source. Rendered HTML would be
        // stored, and later forwarded, in place of "**ten**".
        QCOMPARE(world.server.lastRequest().queryValue("apply_markdown"), QStringLiteral("false"));
        QCOMPARE(world.server.lastRequest().queryValue("message_ids"), QStringLiteral("[30,10]"));
        QStringList contents;
        for (const MessageEntity& m : select->selectedMessages())
            contents.append(m.content.toString());
        // Selecting 30 before 10 must give "`thirty`" before "**ten**", although 10 is the lower
        // id; message 20 was not selected and must not appear. The extra parentheses keep the
        // commas inside the braces from splitting the macro's arguments.
        QCOMPARE(contents, (QStringList{"`thirty`", "**ten**"}));
        QCOMPARE(list.size(), 2);
        QVERIFY(!select->isSelectMode());
    }

    void anEmptySelectionStoresAnEmptyList() {
        ChatCreationWorld world;
        auto select = std::make_shared<MessagesSelectCubit>();
        // One message is stored beforehand, so a count of 0 afterwards shows that the empty list
        // replaced it.
        select->setForwardMessages({MessageEntity{}});
        ForwardMessageCubit cubit(messagesOf(world.messages), select);
        await(cubit.forward({}, std::nullopt, world.organizationId));
        QCOMPARE(select->selectedCount(), 0);
        // An empty selection is settled locally, without asking the server for zero ids.
        QCOMPARE(world.server.requestCount(), 0);
    }

    // Messages of another organization are neither fetched from the selected one's server
    // nor put into its chats.
    void refusesAnotherOrganization_data() {
        QTest::addColumn<bool>("switchBeforeAnswer");
        QTest::newRow("selection from another organization") << false;
        QTest::newRow("organization switched while fetching") << true;
    }

    void refusesAnotherOrganization() {
        QFETCH(bool, switchBeforeAnswer);
        ChatCreationWorld world;
        world.serverMessages = {serverDirectMessage(10, 4, {4, 9}, true)};
        auto select = std::make_shared<MessagesSelectCubit>();
        // The earlier forward list that a refusal must leave alone; the last check of the test
        // counts it.
        select->setForwardMessages({MessageEntity{}});
        ForwardMessageCubit cubit(messagesOf(world.messages), select);

        if (switchBeforeAnswer) {
            FakeResponse held = messagesPage(world.serverMessages);
            // Holding the answer opens a gap between the request and its result, in which the
            // organization can be switched.
            held.held = true;
            world.server.on("GET", "/api/v1/messages", held);
            QCoro::Task<QList<MessageEntity>> forwarding =
                cubit.forward({10}, std::nullopt, world.organizationId);
            // Waiting for the held request proves that forward() got past its first organization
            // check. Switching any earlier would test the same case as the other row.
            QTRY_COMPARE(world.server.heldCount(), 1);
            AppConstants::selectedOrganizationId = world.organizationId + 1;
            world.server.releaseHeld();
            QVERIFY_THROWS_EXCEPTION(ForwardRefusedError, await(std::move(forwarding)));
        } else {
            QVERIFY_THROWS_EXCEPTION(
                ForwardRefusedError,
                await(cubit.forward({10}, std::nullopt, world.organizationId + 1)));
            // The mismatch is noticed before a request is made, so the selected organization's
            // server never sees the foreign ids.
            QCOMPARE(world.server.requestCount(), 0);
        }
        QCOMPARE(select->selectedCount(), 1);  // the earlier list stays
    }

    void aFailedFetchStoresNothing() {
        ChatCreationWorld world;
        world.fail("GET", "/api/v1/messages");
        auto select = std::make_shared<MessagesSelectCubit>();
        ForwardMessageCubit cubit(messagesOf(world.messages), select);
        // The failure reaches the caller as an exception, and nothing is stored on the way.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 await(cubit.forward({10}, std::nullopt, world.organizationId)));
        QCOMPARE(select->selectedCount(), 0);
    }

    void folderForm_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saving");
        QTest::addColumn<bool>("canSubmit");
        QTest::addColumn<QString>("saved");

        // Three spaces trim to an empty name, which blocks submitting, though createEntity still
        // builds an entity with that empty title. Callers must ask canSubmit first.
        QTest::newRow("blank") << "   " << false << false << "";
        QTest::newRow("trimmed") << "  Work  " << false << true << "Work";
        // Saving blocks a second submit but does not change what createEntity returns.
        QTest::newRow("while saving") << "Work" << true << false << "Work";
    }

    void folderForm() {
        QFETCH(QString, name);
        QFETCH(bool, saving);
        QFETCH(bool, canSubmit);
        QFETCH(QString, saved);

        FolderForm form;
        // A new form starts with a default colour, and the entity below carries it because no
        // other colour is chosen.
        QCOMPARE(form.createEntity().backgroundColor, 0xFF2563EBu);
        form.setProperty("name", name);
        form.setProperty("saving", saving);
        QCOMPARE(form.canSubmit(), canSubmit);
        QCOMPARE(form.createEntity(),
                 (CreateFolderEntity{saved, 0xFF2563EBu, FolderSystemType::created}));
    }

    // A colour that is none of the eight marks no circle and is kept when saved untouched.
    void editKeepsAForeignColour() {
        FolderForm form;
        form.startFrom(QStringLiteral("Old"), 0xFF123456u);
        // 0xFF123456 comes from the folder being edited, so it must equal none of the offered
        // colours for the check to hold.
        for (const QVariant& color : form.colors()) QVERIFY(!form.isChosen(color.toUInt()));
        form.setProperty("name", QStringLiteral(" New "));
        QCOMPARE(form.updateEntity("u-1"), (UpdateFolderEntity{"u-1", "New", 0xFF123456u}));
        // Index 5 is the sixth offered colour and must be 0xFFDC2626; reordering the palette
        // breaks this check.
        form.setProperty("chosenColor", form.colors().at(5));
        QVERIFY(form.isChosen(0xFFDC2626u));
    }

    void systemFolderMenu() {
        // The system folder offers only the ordering of pins, as it can be neither edited nor
        // removed. A created folder offers all three entries.
        const FolderMenuEntries system =
            FolderMenuEntries::of(folder("All", {}, FolderSystemType::all));
        QVERIFY(!system.edit && system.orderPinning && !system.remove);
        const FolderMenuEntries created = FolderMenuEntries::of(folder("Work", {}));
        QVERIFY(created.edit && created.orderPinning && created.remove);
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so its moc output has to be included after
// it.
CORVALUND_TEST(ForwardingTest)
#include "forwarding_test.moc"
