/*
 * Checks channel creation from the state holder down to the recorded HTTP request, and the rules
 * for the name, description and member picks behind it. The holder tests build a
 * ChatCreationWorld, register an answer for the create route, run createChannel as a coroutine and
 * compare the returned id, the status and, in the table test, the form that was sent. The answer
 * must be registered before the coroutine starts, because the world sets up no create route
 * itself. The text and member tests need no server and feed data rows straight to the functions.
 */
#include <QSignalSpy>
#include <QTest>

#include "chat_creation_world.h"
#include "features/chat_creation/create_channel_form.h"
#include "features/chat_creation/create_chat_cubit.h"
#include "test_registry.h"

using test_support::await;

// Makes the type known to Qt's meta type system, through which a data table stores its columns and
// QFETCH reads them back.
Q_DECLARE_METATYPE(FakeResponse)

class ChannelCreationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What the server answers, what the holder returns and the state it ends in.
    void createChannel_data() {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<qint64>("returned");  // -1: none
        QTest::addColumn<CreateChatStatus>("status");
        QTest::addColumn<QString>("message");

        // Success ends in the initial status again, so a caller tells it from a refusal by the
        // returned id, not by the status.
        QTest::newRow("created") << FakeResponse::success({{"id", 42}}) << qint64(42)
                                 << CreateChatStatus::initial << "";
        // The taken name has a status of its own and leaves the message empty: the server's
        // sentence is not passed on.
        QTest::newRow("name taken")
            << FakeResponse::error(400, "Channel 'design' already exists", "CHANNEL_ALREADY_EXISTS")
            << qint64(-1) << CreateChatStatus::alreadyExistError << "";
        QTest::newRow("name too long for the server")
            << FakeResponse::error(400, "Channel name too long (limit: 60 characters)")
            << qint64(-1) << CreateChatStatus::error
            << "Channel name too long (limit: 60 characters)";
        // Built by hand with only result and msg, so the body has no code key at all; the text
        // must still reach the state's message.
        QTest::newRow("refused without a code")
            << FakeResponse::json(QJsonObject{{"result", "error"}, {"msg", "Not allowed"}}, 403)
            << qint64(-1) << CreateChatStatus::error << "Not allowed";
    }

    void createChannel() {
        QFETCH(FakeResponse, answer);
        QFETCH(qint64, returned);
        QFETCH(CreateChatStatus, status);
        QFETCH(QString, message);

        ChatCreationWorld world;
        world.server.on("POST", "/api/v1/channels/create", answer);
        CreateChatCubit cubit(std::make_shared<CreateChannelUseCase>(world.channels));
        QList<CreateChatStatus> seen;
        // Connected before the call, so the list begins with the first change createChannel
        // publishes.
        connect(&cubit, &CreateChatCubit::stateChanged,
                [&](const CreateChatState& state) { seen.append(state.status); });

        // Picked C, A, B; then the own id.
        MemberSelection picked;
        // The ids are deliberately out of numeric order: a selection that sorted them would send
        // [10,20,30,3] and fail the subscribers check below.
        for (qint64 id : {30, 10, 20}) picked.toggle(id);
        // The two flags differ, true for announce and false for invite_only, so swapping them on
        // the way to the form would show.
        const std::optional<qint64> id = await(cubit.createChannel(
            true, QStringLiteral("Plans"), false, QStringLiteral("design"), picked.withOwnId(3)));

        QCOMPARE(id.value_or(-1), returned);
        // The whole list is compared, so a missing pending state, a repeated one or an extra one
        // in between fails the row.
        QCOMPARE(seen, (QList<CreateChatStatus>{CreateChatStatus::pending, status}));
        QCOMPARE(cubit.state().message, message);
        const RecordedRequest request = world.server.lastRequest();
        QCOMPARE(request.formValue("name"), QStringLiteral("design"));
        QCOMPARE(request.formValue("subscribers"), QStringLiteral("[30,10,20,3]"));
        // The dialog's marks travel with the request.
        QCOMPARE(request.formValue("description"), QStringLiteral("Plans"));
        QCOMPARE(request.formValue("announce"), QStringLiteral("true"));
        QCOMPARE(request.formValue("invite_only"), QStringLiteral("false"));
    }

    // No error body (the server is gone): the failure goes to the caller and the dialog can
    // try again.
    void aFailureWithoutAnswerIsPassedOn() {
        ChatCreationWorld world;
        CreateChatCubit cubit(std::make_shared<CreateChannelUseCase>(world.channels));
        world.server.on("POST", "/api/v1/channels/create", [](const RecordedRequest&) {
            FakeResponse cut = FakeResponse::success({{"id", 1}});
            cut.cutAfter = 3;
            return cut;
        });
        // The await stands inside the macro because the exception leaves the coroutine only when
        // its result is fetched.
        QVERIFY_THROWS_EXCEPTION(
            std::exception,
            await(cubit.createChannel(false, std::nullopt, false, QStringLiteral("x"), {3})));
        // Back at initial rather than stuck in pending, which is what allows another attempt.
        QCOMPARE(cubit.state().status, CreateChatStatus::initial);
    }

    void aHolderGoneMidRequestPublishesNothing() {
        ChatCreationWorld world;
        FakeResponse held = FakeResponse::success({{"id", 5}});
        // The server keeps this answer back until releaseHeld(), which gives the test a moment
        // when the request is surely under way.
        held.held = true;
        world.server.on("POST", "/api/v1/channels/create", held);
        auto cubit = std::make_unique<CreateChatCubit>(
            std::make_shared<CreateChannelUseCase>(world.channels));
        QCoro::Task<std::optional<qint64>> creating =
            cubit->createChannel(false, std::nullopt, false, QStringLiteral("x"), {3});
        // Without this wait the holder could be destroyed before its request reached the server,
        // and the test would cover a different case.
        QTRY_COMPARE(world.server.heldCount(), 1);
        // The coroutine is still suspended here and resumes after its holder is gone, so past that
        // point it must not touch the holder's members. The id still has to arrive: the task
        // belongs to the test, not to the holder.
        cubit.reset();
        world.server.releaseHeld();
        QCOMPARE(await(std::move(creating)).value_or(-1), qint64(5));
    }

    void textProblems_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextProblem>("name");
        QTest::addColumn<TextProblem>("description");

        // Exactly ten units, the limit passed to both functions. The last row has nine letters and
        // one emoji: ten characters to a reader, but 9 + 2 = 11 units and so too long.
        const QString limit(10, QLatin1Char('x'));
        // An empty name is a problem while an empty description is fine; this is the one point
        // where the two columns differ.
        QTest::newRow("empty") << "" << TextProblem::empty << TextProblem::none;
        QTest::newRow("spaces only") << "   " << TextProblem::empty << TextProblem::none;
        QTest::newRow("at the limit") << limit << TextProblem::none << TextProblem::none;
        // Fourteen units as typed, ten once the outer spaces are dropped, so the limit applies to
        // the trimmed text.
        QTest::newRow("spaces around do not count")
            << "  " + limit + "  " << TextProblem::none << TextProblem::none;
        QTest::newRow("one over") << limit + "x" << TextProblem::tooLong << TextProblem::tooLong;
        // Counted in UTF-16 code units: an emoji outside the basic plane is two.
        QTest::newRow("surrogate pair over")
            << QString(9, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x98\x80")
            << TextProblem::tooLong << TextProblem::tooLong;
    }

    void textProblems() {
        QFETCH(QString, text);
        QFETCH(TextProblem, name);
        QFETCH(TextProblem, description);
        QCOMPARE(nameProblem(text, 10), name);
        QCOMPARE(descriptionProblem(text, 10), description);
    }

    void memberRows_data() {
        QTest::addColumn<QList<qint64>>("taps");
        QTest::addColumn<QList<qint64>>("rows");
        QTest::addColumn<QList<qint64>>("sent");

        // Directory order 1, 2, 3 (self), 4 (deactivated), 5.
        QTest::newRow("nothing picked")
            << QList<qint64>{} << QList<qint64>{1, 2, 5} << QList<qint64>{3};
        // Taps 5 then 1 put 5 first in what is sent, yet the rows expect 1, 5, 2. The picked rows
        // come before the unpicked 2 but keep directory order among themselves, whereas the sent
        // list keeps the order of the taps.
        QTest::newRow("picked move up in picking order, sent in that order")
            << QList<qint64>{5, 1} << QList<qint64>{1, 5, 2} << QList<qint64>{5, 1, 3};
        // The second tap on 5 removes it, leaving only 1 picked; 5 falls back behind 2 in the rows
        // and is not sent.
        QTest::newRow("a second tap unpicks")
            << QList<qint64>{5, 1, 5} << QList<qint64>{1, 2, 5} << QList<qint64>{1, 3};
        // User 9 is not in the directory passed to rows(), as when a search has narrowed it, so it
        // gets no row but stays in the selection.
        QTest::newRow("picked but hidden by the search is still sent")
            << QList<qint64>{2, 9} << QList<qint64>{2, 1, 5} << QList<qint64>{2, 9, 3};
    }

    void memberRows() {
        QFETCH(QList<qint64>, taps);
        QFETCH(QList<qint64>, rows);
        QFETCH(QList<qint64>, sent);

        QList<DmUserEntity> directory;
        for (qint64 id : {1, 2, 3, 4, 5}) {
            DmUserEntity user;
            user.userId = id;
            // User 4 must never appear in the expected rows, although the directory contains it.
            user.isActive = id != 4;
            directory.append(user);
        }
        MemberSelection picked;
        for (qint64 id : taps) picked.toggle(id);
        QList<qint64> shown;
        // The 3 is the own id: rows() leaves that user out, while withOwnId() adds it at the end
        // of the sent list.
        for (const DmUserEntity& user : picked.rows(directory, 3)) shown.append(user.userId);
        QCOMPARE(shown, rows);
        QCOMPARE(picked.withOwnId(3), sent);
    }
};

CORVALUND_TEST(ChannelCreationTest)
#include "channel_creation_test.moc"
