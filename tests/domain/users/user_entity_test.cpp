/*
 * Checks the user entity and its direct message form: which fields equality counts, what copies
 * keep, how one is made from the other, and how a status gives its emoji. ann() and lunch() build
 * a new value on each call, so a test can change its own and compare it with an untouched one. The
 * equality table holds functions that each change a user, with the answer expected afterwards.
 */
#include <QTest>

#include <functional>

#include "domain/users/entities/dm_user_entity.h"
#include "domain/users/entities/user_entity.h"
#include "test_registry.h"

namespace {
using Change = std::function<void(UserEntity&)>;

// Has an avatar but no status, so the rows below can remove the one and add the other.
UserEntity ann() {
    UserEntity user;
    user.email = QStringLiteral("ann@example.com");
    user.userId = 8;
    user.role = UserRole::member;
    user.fullName = QStringLiteral("Ann");
    user.timezone = QStringLiteral("Europe/Berlin");
    user.isActive = true;
    user.avatarUrl = QStringLiteral("/avatar/8");
    user.position = QStringLiteral("Designer");
    user.manager = QStringLiteral("Bob");
    return user;
}

// The first two parts are what emojiDisplay returns, the third is statusText.
UserStatusEntity lunch() {
    return {QStringLiteral("food"), QStringLiteral("1f354"), QStringLiteral("Lunch")};
}

// Anything that takes a plain user.
QString nameOf(const UserEntity& user) {
    return user.fullName;
}
}  // namespace

// Makes the function type usable as a table column; it must stand outside the namespace.
Q_DECLARE_METATYPE(Change)

class UserEntityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void equalityCountsOnlyWhatARowShows_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("equal");
        // Each lambda has a type of its own, so it is wrapped in Change to match the type of the
        // column.
        QTest::newRow("status") << Change([](UserEntity& u) { u.status = lunch(); }) << true;
        QTest::newRow("email") << Change([](UserEntity& u) { u.email = "other@example.com"; })
                               << true;
        // The marks are set while the role stays member: only the role counts, as its own row
        // below shows.
        QTest::newRow("marks") << Change([](UserEntity& u) {
            u.isOwner = u.isAdmin = u.isGuest = u.isBot = true;
        }) << true;
        QTest::newRow("time zone and profile fields") << Change([](UserEntity& u) {
            u.timezone = "UTC";
            u.position = u.manager = "";
        }) << true;
        QTest::newRow("user id") << Change([](UserEntity& u) { u.userId = 9; }) << false;
        QTest::newRow("role") << Change([](UserEntity& u) { u.role = UserRole::admin; }) << false;
        QTest::newRow("full name") << Change([](UserEntity& u) { u.fullName = "Anna"; }) << false;
        QTest::newRow("active") << Change([](UserEntity& u) { u.isActive = false; }) << false;
        // Losing the avatar and getting another one must both make the users unequal.
        QTest::newRow("avatar gone") << Change([](UserEntity& u) { u.avatarUrl.reset(); }) << false;
        QTest::newRow("avatar changed")
            << Change([](UserEntity& u) { u.avatarUrl = "/avatar/8?v=2"; }) << false;
    }

    void equalityCountsOnlyWhatARowShows() {
        QFETCH(Change, change);
        QFETCH(bool, equal);
        UserEntity changed = ann();
        change(changed);
        QCOMPARE(changed == ann(), equal);
        // Equal users must have equal hashes, or a hash set could hold both. Unequal ones may
        // collide, so nothing is checked for them.
        if (equal) QCOMPARE(qHash(changed), qHash(ann()));
    }

    void copyWithReplacesOnlyAGivenStatus() {
        const UserEntity withStatus = ann().copyWith(lunch());
        QCOMPARE(withStatus.status->statusText, std::optional<QString>("Lunch"));
        QCOMPARE(withStatus.email, ann().email);
        QCOMPARE(withStatus.position, ann().position);
        // No value means "not given", so copyWith keeps the old status and cannot be used to clear
        // it.
        const UserEntity kept = withStatus.copyWith(std::nullopt);
        QCOMPARE(kept.status->statusText, std::optional<QString>("Lunch"));
    }

    void toDmUserStartsIdleWithNothingUnread() {
        UserEntity user = ann();
        user.status = lunch();
        const DmUserEntity dm = user.toDmUser();
        QCOMPARE(dm.presenceStatus, PresenceStatus::idle);
        QCOMPARE(dm.presenceTimestamp, 0);
        QVERIFY(dm.unreadMessages.isEmpty());
        QCOMPARE(dm.email, user.email);
        QCOMPARE(dm.timezone, user.timezone);
        QCOMPARE(dm.position, user.position);
        QCOMPARE(dm.manager, user.manager);
        QCOMPARE(dm.status->emojiCode, std::optional<QString>("1f354"));
        // Compiles only while a DmUserEntity can be passed where a plain user is expected.
        QCOMPARE(nameOf(dm), QStringLiteral("Ann"));
    }

    void dmUserCopyKeepsWhatIsNotGiven() {
        DmUserEntity dm = ann().toDmUser();
        dm.unreadMessages = {41, 42};
        // Fields not named in the braces are left empty, and copyWith keeps the current value for
        // those.
        const DmUserEntity active =
            dm.copyWith({.presenceStatus = PresenceStatus::active, .presenceTimestamp = 1700});

        const DmUserEntity withStatus = active.copyWith({.status = lunch()});
        QCOMPARE(withStatus.presenceStatus, PresenceStatus::active);
        QCOMPARE(withStatus.presenceTimestamp, 1700);
        // The unread ids were set before two copies that did not mention them, and must survive
        // both.
        QCOMPARE(withStatus.unreadMessages, (QSet<qint64>{41, 42}));
        QCOMPARE(withStatus.status->statusText, std::optional<QString>("Lunch"));

        const DmUserEntity offline =
            withStatus.copyWith({.presenceStatus = PresenceStatus::offline});
        // A new presence alone does not touch the timestamp: it stays 1700 until one is given.
        QCOMPARE(offline.presenceTimestamp, 1700);
        QVERIFY(offline.status.has_value());
        // The added fields take no part in equality.
        QVERIFY(offline == dm);
    }

    void emojiDisplayFillsAbsentParts() {
        // Absent parts become empty texts. The outer parentheses keep the commas in the braces
        // from splitting the macro's arguments.
        QCOMPARE(
            (UserStatusEntity{std::nullopt, std::nullopt, QStringLiteral("Away")}.emojiDisplay()),
            (UnicodeEmojiDisplay{"", ""}));
        QCOMPARE(lunch().emojiDisplay(), (UnicodeEmojiDisplay{"food", "1f354"}));
    }
};

CORVALUND_TEST(UserEntityTest)
#include "user_entity_test.moc"
