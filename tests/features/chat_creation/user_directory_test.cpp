/*
 * Checks how the list of people for direct messages is loaded, sorted and searched.
 * DirectMessagesCubit::getUsers combines three answers of the fake server: users, presences and
 * recent direct messages, from which it counts the unread ones. Without users there is no list,
 * while a refusal of either other request only drops that part from the sorting. The sorted users
 * are kept beside a filtered copy, which searchUsers replaces at once and a finished load resets.
 * Some tests hold an answer back to search, close or destroy the cubit in the middle of a load.
 */
#include <QSignalSpy>
#include <QTest>

#include "chat_creation_world.h"
#include "features/direct_messages/direct_messages_cubit.h"
#include "test_registry.h"

using test_support::await;

namespace {
// The first dependency stays null because loading and searching the users do not need it. The
// result is a unique_ptr so that a test can destroy the cubit while a load is still running.
std::unique_ptr<DirectMessagesCubit> directoryOf(ChatCreationWorld& world) {
    return std::make_unique<DirectMessagesCubit>(
        nullptr, std::make_shared<GetAllPresencesUseCase>(world.users),
        std::make_shared<GetUsersUseCase>(world.users),
        std::make_shared<GetMessagesUseCase>(world.messages));
}

QStringList namesOf(const QList<DmUserEntity>& users) {
    QStringList names;
    for (const DmUserEntity& user : users) names.append(user.fullName);
    return names;
}
}  // namespace

class UserDirectoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The directory order after a load; `failing` names a request the server refuses.
    void loadOrder_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("order");

        // Dora has two unread messages and Carl one, so they lead, although Carl is offline. Then
        // come the active Bea and alma, the idle Eve and Finn, and the offline Abe. Bea precedes
        // alma because "B" (0x42) is a lower code unit than "a" (0x61).
        QTest::newRow("unread, then present, then by code units")
            << "" << QStringList{"Dora", "Carl", "Bea", "alma", "Eve", "Finn", "Abe"};
        // Without messages nobody has a count, and Dora, who has no presence entry, falls in with
        // the idle Eve and Finn. Carl drops to the offline group at the end.
        QTest::newRow("messages refused: presence and name only")
            << "/api/v1/messages"
            << QStringList{"Bea", "alma", "Dora", "Eve", "Finn", "Abe", "Carl"};
        // Without presences everyone outside the unread group ranks equal and the names decide,
        // with the lowercase alma last.
        QTest::newRow("presence refused: unread counts and name only")
            << "/api/v1/realm/presence"
            << QStringList{"Dora", "Carl", "Abe", "Bea", "Eve", "Finn", "alma"};
    }

    void loadOrder() {
        QFETCH(QString, failing);
        QFETCH(QStringList, order);

        ChatCreationWorld world;
        world.serverUsers = {serverUser(1, "Abe"),  serverUser(2, "alma"), serverUser(3, "Bea"),
                             serverUser(4, "Carl"), serverUser(5, "Dora"), serverUser(6, "Eve"),
                             serverUser(7, "Finn")};
        world.setPresence(1, "offline");
        world.setPresence(2, "active");
        world.setPresence(3, "active");
        world.setPresence(4, "offline");
        world.setPresence(6, "idle");
        // 7 has no presence entry: idle.
        world.serverMessages = {
            serverDirectMessage(100, 5, {5, 9}),
            serverDirectMessage(101, 5, {5, 9}),
            serverDirectMessage(102, 4, {4, 9}),
            // Read, a group conversation, and one of the own user's: no count.
            serverDirectMessage(103, 6, {6, 9}, true),
            serverDirectMessage(104, 7, {7, 8, 9}),
        };
        // An empty cell means that no request is refused.
        if (!failing.isEmpty()) world.fail("GET", failing);

        auto directory = directoryOf(world);
        QList<bool> pending;
        // Connected before the load starts, so that the first recorded state is the one that
        // announces it.
        connect(directory.get(), &DirectMessagesCubit::stateChanged,
                [&](const DirectMessagesState& s) { pending.append(s.isUsersPending); });
        await(directory->getUsers());

        QCOMPARE(namesOf(directory->state().users), order);
        // A load also refreshes the filtered list, which shows everybody in the same order until a
        // search is made.
        QCOMPARE(namesOf(directory->state().filteredUsers), order);
        QVERIFY(!directory->state().isUsersPending);
        QCOMPARE(pending.first(), true);
        QCOMPARE(pending.last(), false);
        const RecordedRequest* messages = nullptr;
        // The pointer above refers into this list, so the list must be a local that outlives it
        // and not a temporary in the loop.
        const QList<RecordedRequest> requests = world.server.requests();
        for (const RecordedRequest& request : requests)
            if (request.path == "/api/v1/messages") messages = &request;
        QVERIFY(messages);
        // Unread counts come from the newest 1500 direct messages, so older unread ones do not
        // affect the order.
        QCOMPARE(messages->queryValue("narrow"),
                 QStringLiteral(R"([{"operator":"is","operand":"dm"}])"));
        QCOMPARE(messages->queryValue("num_before"), QStringLiteral("1500"));
        QCOMPARE(messages->queryValue("anchor"), QStringLiteral("newest"));
    }

    void aRefusedUsersRequestStaysPending() {
        ChatCreationWorld world;
        world.fail("GET", "/api/v1/users");
        auto directory = directoryOf(world);
        // The await ends normally although the request was refused; the pending flag that stays
        // set is the only sign of it.
        await(directory->getUsers());
        QVERIFY(directory->state().isUsersPending);
        QVERIFY(directory->state().users.isEmpty());
    }

    void search_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");

        QTest::newRow("empty keeps everyone") << "" << QStringList{"Joanna", "Bob", "Carla Ann"};
        QTest::newRow("case ignored, name or e-mail")
            << "ANN" << QStringList{"Joanna", "Bob", "Carla Ann"};
        // The text is not trimmed: " ann" matches the gap in "Carla Ann" but not "Joanna".
        // Trimmed, it would find all three.
        QTest::newRow("a leading space is kept") << " ann" << QStringList{"Carla Ann"};
        QTest::newRow("no match") << "zed" << QStringList{};
    }

    void search() {
        QFETCH(QString, text);
        QFETCH(QStringList, found);

        ChatCreationWorld world;
        QJsonObject bob = serverUser(2, "Bob");
        // Its presence entry stays under the old address: Bob sorts as idle.
        bob["email"] = "hannah.bob@example.com";
        world.serverUsers = {serverUser(1, "Joanna"), bob, serverUser(3, "Carla Ann")};
        world.setPresence(1, "active");
        world.setPresence(2, "active");
        world.setPresence(3, "active");
        // One unread message each puts Joanna and Bob before Carla Ann, and presence then places
        // the active Joanna before the idle Bob, against the order of their names.
        world.serverMessages = {serverDirectMessage(100, 1, {1, 9}),
                                serverDirectMessage(101, 2, {2, 9})};
        auto directory = directoryOf(world);
        await(directory->getUsers());
        // Created after the load, so it counts only what the search publishes: exactly one state,
        // even when the result is unchanged or empty.
        QSignalSpy published(directory.get(), &DirectMessagesCubit::stateChanged);
        directory->searchUsers(text);
        QCOMPARE(namesOf(directory->state().filteredUsers), found);
        QCOMPARE(published.size(), 1);
    }

    // A search typed while the load runs is replaced by the loaded list; the next keystroke
    // filters again.
    void aSearchDuringTheLoadIsShownUnfiltered() {
        ChatCreationWorld world;
        world.serverUsers = {serverUser(1, "Abe"), serverUser(2, "Bea")};
        FakeResponse held = FakeResponse::success({{"presences", QJsonObject{}}});
        held.held = true;
        world.server.on("GET", "/api/v1/realm/presence", held);
        auto directory = directoryOf(world);
        QCoro::Task<> loading = directory->getUsers();
        // Once the presence request is held, the users have already been answered. That is why the
        // search below can find Bea in the middle of a load.
        QTRY_COMPARE(world.server.heldCount(), 1);
        directory->searchUsers("bea");
        QCOMPARE(namesOf(directory->state().filteredUsers), QStringList{"Bea"});
        world.server.releaseHeld();
        await(std::move(loading));
        // Finishing the load resets the filter although "bea" was the last text searched.
        QCOMPARE(namesOf(directory->state().filteredUsers), (QStringList{"Abe", "Bea"}));
        directory->searchUsers("bea");
        QCOMPARE(namesOf(directory->state().filteredUsers), QStringList{"Bea"});
    }

    void aClosedDirectoryPublishesNothing() {
        ChatCreationWorld world;
        world.serverUsers = {serverUser(1, "Abe")};
        FakeResponse held = FakeResponse::success({{"members", world.serverUsers}});
        held.held = true;
        world.server.on("GET", "/api/v1/users", held);
        auto directory = directoryOf(world);
        QCoro::Task<> loading = directory->getUsers();
        QTRY_COMPARE(world.server.heldCount(), 1);
        // States published before closing do not count, so the spy starts only now, with the
        // request still open.
        QSignalSpy published(directory.get(), &DirectMessagesCubit::stateChanged);
        // After close() the answer still arrives and the load still has to run to its end, but
        // without a stateChanged.
        directory->close();
        world.server.releaseHeld();
        await(std::move(loading));
        QCOMPARE(published.size(), 0);
        // Gone altogether while loading: nothing is touched.
        auto second = directoryOf(world);
        // The held answer is still registered, so this second load stops at the same point as the
        // first.
        QCoro::Task<> again = second->getUsers();
        QTRY_COMPARE(world.server.heldCount(), 1);
        // The task outlives the cubit it was started on. Awaiting it below checks that the rest of
        // the load copes with the cubit being gone.
        second.reset();
        world.server.releaseHeld();
        await(std::move(again));
    }
};

CORVALUND_TEST(UserDirectoryTest)
#include "user_directory_test.moc"
