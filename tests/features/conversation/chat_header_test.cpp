/*
 * Checks the header values computed from a chat state: name, status line, group flag and member
 * count. Two helpers build users and one-to-one states, Qt Test runs statusLine once per row of
 * statusLine_data, and a second test covers the unloaded and group cases. Ages are measured back
 * from one fixed moment that is also passed in as the current time, so the results do not depend
 * on the clock.
 */
#include <QTest>

#include "features/chat/chat_cubit.h"
#include "features/chat/chat_header.h"
#include "i18n/locale_settings.h"
#include "test_registry.h"

namespace {
constexpr qint64 kMe = 1;
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'800'000'000);

// A negative secondsAgo gives timestamp 0, which stands for a user never seen. Otherwise the age
// is taken off kNow: 30 gives 1'799'999'970.
DmUserEntity user(qint64 id, PresenceStatus presence, qint64 secondsAgo, bool bot = false) {
    DmUserEntity entry;
    entry.userId = id;
    entry.fullName = QStringLiteral("User %1").arg(id);
    entry.isBot = bot;
    entry.presenceStatus = presence;
    entry.presenceTimestamp = secondsAgo < 0 ? 0 : kNow.toSecsSinceEpoch() - secondsAgo;
    return entry;
}

ChatState direct(DmUserEntity other, std::optional<qint64> typing = std::nullopt) {
    ChatState state;
    state.myUserId = kMe;
    state.userEntity = std::move(other);
    state.typingId = typing;
    return state;
}
}  // namespace

// Lets addColumn and QFETCH carry a ChatState; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ChatState)

// What a direct or group conversation's header says about the people in it.
class ChatHeaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each rule of the status line overrides the ones before it.
    void statusLine_data() {
        QTest::addColumn<ChatState>("state");
        QTest::addColumn<QString>("status");
        const auto idle = PresenceStatus::idle;
        QTest::newRow("active") << direct(user(7, PresenceStatus::active, 5)) << "Online";
        QTest::newRow("seen seconds ago") << direct(user(7, idle, 30)) << "was online just now";
        // 3 * 3600 + 60 is three hours and one minute; the odd minute is dropped.
        QTest::newRow("seen hours ago") << direct(user(7, idle, 3 * 3600 + 60))
                                        << "was online 3 hours ago";
        QTest::newRow("seen weeks ago, still counted in days")
            << direct(user(7, idle, 20 * 86400)) << "was online 20 days ago";
        QTest::newRow("never seen") << direct(user(7, idle, -1)) << "";
        // The user's id equals myUserId, so the status stays empty despite the recent active
        // presence.
        QTest::newRow("oneself") << direct(user(kMe, PresenceStatus::active, 5)) << "";
        QTest::newRow("a bot") << direct(user(7, PresenceStatus::active, 5, true)) << "Bot";
        // Typing id 7 is this user's id and wins over "Bot"; in the next row id 8 is not, so
        // presence still decides.
        QTest::newRow("a typing bot") << direct(user(7, idle, 30, true), 7) << "Typing";
        QTest::newRow("someone else typing elsewhere")
            << direct(user(7, PresenceStatus::active, 5), 8) << "Online";
    }

    void statusLine() {
        QFETCH(ChatState, state);
        QFETCH(QString, status);
        const ChatHeader header = chatHeaderOf(state, t(), kNow);
        QVERIFY(header.loaded);
        QVERIFY(!header.group);
        QCOMPARE(header.name, state.userEntity->fullName);
        QCOMPARE(header.status, status);
    }

    // A group lists its members by name and counts them, one included; nothing before the
    // members are known.
    void groupsAndLoading() {
        ChatState state;
        QVERIFY(!chatHeaderOf(state, t(), kNow).loaded);
        // Having groupUsers set makes it a group, whatever its size: one member is enough.
        state.groupUsers = QList<DmUserEntity>{user(kMe, PresenceStatus::idle, 5)};
        ChatHeader header = chatHeaderOf(state, t(), kNow);
        QVERIFY(header.loaded && header.group);
        QCOMPARE(header.memberCount, 1);
        state.groupUsers->append(user(7, PresenceStatus::active, 5));
        state.groupUsers->append(user(8, PresenceStatus::active, 5));
        header = chatHeaderOf(state, t(), kNow);
        QCOMPARE(header.name, QStringLiteral("User 1, User 7, User 8"));
        QCOMPARE(header.memberCount, 3);
        QCOMPARE(header.status, QString());
    }
};

CORVALUND_TEST(ChatHeaderTest)
#include "chat_header_test.moc"
