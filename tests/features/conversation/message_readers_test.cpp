/*
 * Loads a message's readers through a cubit over a fake server, and checks the states it
 * publishes, the rows of its model and the requests it makes. A load first asks for the read
 * receipts and then for the users they name, and the result appears both in the state and in the
 * model. Finished loads are simply awaited, while the late-answer test holds the users answer on
 * the server so that it can act on the cubit in the middle of a load. The title test needs no
 * server and compares translations with literal strings.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "chat_list_fixture.h"
#include "conversation_world.h"
#include "core/http/http_error.h"
#include "features/messages/message_readers_cubit.h"
#include "i18n/locale_settings.h"
#include "test_registry.h"

using test_support::await;

namespace {
using Kind = MessageReadersState::Kind;

// The conversation's real road to a server holding the chat-list fixture's read receipts and
// users, which refuses addresses over 8 KB.
struct ReadersWorld : ConversationWorld {
    // These are the default answers. A test that wants another one registers it later on the same
    // path, which replaces the default.
    ReadersWorld() {
        ChatListFixture::serve(server);
        ChatListFixture::serveUsers(server);
    }

    // Each call builds a new cubit over the world's one repository. The tests declare the world
    // first, so the cubit is destroyed before it.
    std::unique_ptr<MessageReadersCubit> cubit() const {
        return std::make_unique<MessageReadersCubit>(
            std::make_shared<GetMessageReadersUseCase>(messagesRepository));
    }
    QList<RecordedRequest> userRequests() const {
        return requestsTo(QStringLiteral("GET"), QStringLiteral("/api/v1/users"));
    }
};

QList<qint64> idsOf(const QList<UserEntity>& users) {
    QList<qint64> ids;
    for (const UserEntity& user : users) ids.append(user.userId);
    return ids;
}

QList<qint64> rowIdsOf(const MessageReadersModel& model) {
    QList<qint64> ids;
    // The role is read as a double and cast back, which is exact for ids up to 2^53.
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(
            qint64(model.data(model.index(row), MessageReadersModel::UserIdRole).toDouble()));
    return ids;
}
}  // namespace

Q_DECLARE_METATYPE(AppLocale)

// The readers dialog's state holder over the fake server: the read receipts of a message, then
// those users, in the receipts' order however many they are.
class MessageReadersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readersComeInTheReceiptsOrder_data() {
        QTest::addColumn<qint64>("messageId");
        QTest::addColumn<int>("userRequests");
        QTest::newRow("a few readers") << qint64(1003) << 1;
        // Without receipts the users request has to be left out altogether, not sent with an empty
        // list.
        QTest::newRow("nobody") << qint64(1005) << 0;
        // The ids alone would make an address of about 24 KB.
        QTest::newRow("3,000 readers") << ChatListFixture::crowdReadMessageId << 15;
    }
    void readersComeInTheReceiptsOrder() {
        QFETCH(qint64, messageId);
        QFETCH(int, userRequests);
        ReadersWorld world;
        const auto cubit = world.cubit();
        // Attached before the load, so that it watches the model's signals while the rows arrive.
        QAbstractItemModelTester tester(cubit->readers(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(cubit->state().kind, Kind::initial);
        QList<Kind> kinds;
        // Connected after the initial state was checked, so the list holds just what the load
        // publishes.
        connect(cubit.get(), &MessageReadersCubit::stateChanged, this,
                [&](const MessageReadersState& state) { kinds.append(state.kind); });

        await(cubit->getMessageReaders(messageId));

        QCOMPARE(kinds, (QList<Kind>{Kind::loading, Kind::success}));
        const QList<qint64> receipts = ChatListFixture::readerIds(messageId);
        QCOMPARE(idsOf(cubit->state().readers), receipts);
        QCOMPARE(rowIdsOf(*cubit->readers()), receipts);
        QCOMPARE(cubit->state().count(), receipts.size());
        const QList<RecordedRequest> asked = world.userRequests();
        QCOMPARE(asked.size(), userRequests);
        // 3,000 ids at about 8 bytes each, spread over 15 requests, come to some 1.6 KB an
        // address.
        for (const RecordedRequest& request : asked) QVERIFY(request.target.size() <= 8192);
    }

    // The whole list in one address is what the server refuses: the chunks above are needed.
    void oneAddressForThousandsIsRefused() {
        // Hands all the ids to the data source in one request, so that no layer above can split
        // them.
        ReadersWorld world;
        UsersRemoteDataSourceImpl users(world.http);
        UsersRequestDto request;
        request.userIds = ChatListFixture::readerIds(ChatListFixture::crowdReadMessageId);
        QVERIFY_THROWS_EXCEPTION(HttpError, await(users.getUsers(request)));
    }

    // An answer arriving after the dialog closed, or after its holder is gone, changes nothing.
    void aLateAnswerIsDropped_data() {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("closed") << false;
        QTest::newRow("destroyed") << true;
    }
    void aLateAnswerIsDropped() {
        QFETCH(bool, destroyed);
        ReadersWorld world;
        FakeResponse held = ChatListFixture::usersAnswer(RecordedRequest{}, {});
        held.held = true;
        world.server.on("GET", "/api/v1/users", held);
        auto cubit = world.cubit();
        QSignalSpy published(cubit.get(), &MessageReadersCubit::stateChanged);
        // Kept in a variable because awaiting here would never end: the answer comes only after
        // releaseHeld().
        QCoro::Task<> loading = cubit->getMessageReaders(1003);
        // One held answer means the receipts have come and the users request is waiting, so the
        // close falls between the two.
        QTRY_COMPARE(world.server.heldCount(), 1);
        if (destroyed)
            cubit.reset();
        else
            cubit->close();
        world.server.releaseHeld();

        // The task has to end even though its cubit is closed or gone, and awaiting it lets the
        // late answer be handled before the checks.
        await(std::move(loading));

        if (destroyed) return;
        // The one signal is the loading state from before the close; a late success would make it
        // two.
        QCOMPARE(published.size(), 1);
        QCOMPARE(cubit->state().kind, Kind::loading);
        QCOMPARE(cubit->readers()->rowCount(), 0);
    }

    // Either request failing leaves the holder loading and the failure to the caller.
    void aFailureStaysLoading_data() {
        QTest::addColumn<QString>("failing");
        QTest::newRow("read receipts") << "/api/v1/messages/1003/read_receipts";
        QTest::newRow("users") << "/api/v1/users";
    }
    void aFailureStaysLoading() {
        QFETCH(QString, failing);
        ReadersWorld world;
        // Replaces the answer of one path only, so in the "users" row the receipts still arrive
        // and the second request is the one that fails.
        world.server.on("GET", failing, FakeResponse::error(500, QStringLiteral("Server down")));
        const auto cubit = world.cubit();

        QVERIFY_THROWS_EXCEPTION(HttpError, await(cubit->getMessageReaders(1003)));

        QCOMPARE(cubit->state().kind, Kind::loading);
        QCOMPARE(cubit->readers()->rowCount(), 0);
    }

    // The dialog's title by the number of readers, in the plural forms of each language.
    void titles_data() {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("title");
        const QString en = QStringLiteral("This message has been read by %1 ");
        // English has a singular for 1 alone. Russian goes by the last digits: 21 takes the form
        // of 1, 22 that of 2, and 25 and 0 that of 5.
        for (int n : {0, 2, 5, 21, 22, 25})
            QTest::addRow("en %d", n) << AppLocale::en << n << en.arg(n) + "people";
        QTest::newRow("en 1") << AppLocale::en << 1 << en.arg(1) + "person";
        const QList<std::pair<int, QString>> ru = {
            {0, "Это сообщение прочли 0 человек"},   {1, "Это сообщение прочёл 1 человек"},
            {2, "Это сообщение прочли 2 человека"},  {5, "Это сообщение прочли 5 человек"},
            {21, "Это сообщение прочёл 21 человек"}, {22, "Это сообщение прочли 22 человека"},
            {25, "Это сообщение прочли 25 человек"}};
        for (const auto& [n, text] : ru) QTest::addRow("ru %d", n) << AppLocale::ru << n << text;
    }
    void titles() {
        QFETCH(AppLocale, locale);
        QFETCH(int, count);
        QFETCH(QString, title);
        // A local object with a fixed starting language, so the result depends neither on the
        // machine's language nor on the shared settings.
        LocaleSettings settings(QLocale(QStringLiteral("en_US")));
        await(settings.setLocale(locale));
        QCOMPARE(settings.translations().messageReadersTitle(count), title);
    }
};

CORVALUND_TEST(MessageReadersTest)
#include "message_readers_test.moc"
