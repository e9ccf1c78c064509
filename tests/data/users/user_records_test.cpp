/*
 * Checks the readers, converters and writers for user, status and presence answers. Inputs are
 * either fixture files or a small user object that helper functions extend, cut or edit as text
 * before it is wrapped in an answer. Plain function pointers of type Reader stand for "read as
 * this type" or "read, write and read again", so that one table can mix answer types. Malformed
 * input must raise an error naming the exact key path; the other tests look at the converted
 * entities and at the JSON written back.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "data/users/dto/own_user_response_dto.h"
#include "data/users/dto/presence_response_dto.h"
#include "data/users/dto/user_status_dto.h"
#include "data/users/dto/users_request_dto.h"
#include "data/users/dto/users_response_dto.h"
#include "domain/users/entities/user_role.h"
#include "i18n/app_locale.h"
#include "i18n/translations.h"
#include "json_expectations.h"
#include "test_registry.h"
#include "user_fixtures.h"

namespace {
using Reader = void (*)(const QByteArray&);

// The result is thrown away, since the callers care only about whether reading throws. Fixing T
// gives each instance the same signature, which lets its address be stored as a Reader.
template <typename T>
void read(const QByteArray& json) {
    readJson<T>(json);
}

// Reads, converts, writes, reads again: the writer's keys must be the reader's.
template <typename T>
void roundTrip(const QByteArray& json) {
    const T first = readJson<T>(json);
    // Goes through serialized bytes, so a key written under another name is absent for the second
    // reading: a required one throws, an optional one makes the records differ.
    const T second = readJson<T>(QJsonDocument(first.toJson()).toJson());
    // Only what the first reading kept is compared. A key the reader ignores is missing on both
    // sides and goes unnoticed.
    if (!(first == second)) throw std::runtime_error("the written JSON reads differently");
}

// A user object with every required key; tests replace or drop keys by text.
const QByteArray kUser =
    R"({"email": "ann@example.com", "user_id": 8, "avatar_version": 2, "is_admin": false,)"
    R"( "is_owner": false, "is_guest": false, "role": 400, "is_bot": false,)"
    R"( "full_name": "Ann", "timezone": "Europe/Berlin", "is_active": true,)"
    R"( "date_joined": "2020-01-01T00:00:00+00:00", "avatar_url": "/avatar/8"})";

// The argument must be a complete JSON object as text, because it is pasted in unchecked. Key
// paths in errors then start with "user.".
QByteArray withUser(const QByteArray& user) {
    return R"({"result": "success", "msg": "", "user": )" + user + "}";
}

// Cuts the closing brace off a copy of kUser and puts it back after the new part, so kUser must
// end in "}" with no space behind it. The tail is given as "key": value without braces, and its
// key should not already be in kUser.
QByteArray userWith(const QByteArray& tail) {
    QByteArray user = kUser;
    user.chop(1);
    return user + ", " + tail + "}";
}

// Works on the parsed object, so no comma is left behind wherever the key stood. A key that is not
// in kUser changes nothing, and the row using it would then test a complete user.
QByteArray userWithout(const QString& key) {
    QJsonObject user = QJsonDocument::fromJson(kUser).object();
    user.remove(key);
    return QJsonDocument(user).toJson(QJsonDocument::Compact);
}

// The own-user answer of a bot: no profile_data, unless one is given.
QByteArray ownUserWithoutProfile(const QJsonValue& profileData = QJsonValue::Undefined) {
    QJsonObject own = QJsonDocument::fromJson(userFixture("own_user.json")).object();
    own.remove("profile_data");
    own.insert("is_bot", true);
    // Undefined, the default, means that no argument was given. An empty list or a null is a real
    // value and is written into the answer, which is how a row gets a profile_data of the wrong
    // type.
    if (!profileData.isUndefined()) own.insert("profile_data", profileData);
    return QJsonDocument(own).toJson(QJsonDocument::Compact);
}

// Errors inside the given object are reported with paths that start with "presence.".
QByteArray presenceAnswer(const QByteArray& presence) {
    return R"({"result": "success", "msg": "", "presence": )" + presence + "}";
}
}  // namespace

// QTest keeps column values in QVariant, so these types are declared to the meta-type system. The
// macro has to stand at global scope and before the first use, hence its place between the unnamed
// namespace and the class.
Q_DECLARE_METATYPE(Reader)
Q_DECLARE_METATYPE(UserRole)
Q_DECLARE_METATYPE(std::optional<QList<qint64>>)
Q_DECLARE_METATYPE(std::optional<QString>)

class UserRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row names the reader, the broken answer, the path of the offending key and what was
    // found there. A single bad value must fail the answer as a whole, even if it sits in one
    // member of a list.
    void malformedAnswersFailWhole_data() {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("actual");
        const Reader users = &read<UsersResponseDto>;
        const Reader user = &read<UserByIdResponseDto>;
        const Reader own = &read<OwnUserResponseDto>;
        const Reader status = &read<UserStatusResponseDto>;
        const Reader presence = &read<UserPresenceResponseDto>;
        const Reader presences = &read<PresencesResponseDto>;
        const Reader update = &read<UpdatePresenceResponseDto>;

        QByteArray noDateJoined = userFixture("users.json");
        // Cuts by exact text, including the comma after the value, so the JSON stays valid. If the
        // fixture changes its date or spacing, nothing is cut and the row finds no error. The
        // index in members[1] is zero-based, hence the second member.
        noDateJoined.replace("\"date_joined\": \"2019-10-20T07:50:53.729659+00:00\",", "");
        QTest::newRow("second member without date_joined")
            << users << noDateJoined << "members[1].date_joined"
            << "missing";
        QTest::newRow("members not a list")
            << users << QByteArray(R"({"result": "success", "msg": "", "members": {}})")
            << "members"
            << "object";
        QTest::newRow("user without email")
            << user << withUser(userWithout("email")) << "user.email"
            << "missing";
        // QByteArray::replace edits in place, so it is called on a copy and kUser stays whole for
        // the other rows.
        QTest::newRow("user id as text")
            << user << withUser(QByteArray(kUser).replace("\"user_id\": 8", "\"user_id\": \"8\""))
            << "user.user_id"
            << "string";
        QTest::newRow("user avatar_version as text")
            << user
            << withUser(
                   QByteArray(kUser).replace("\"avatar_version\": 2", "\"avatar_version\": \"2\""))
            << "user.avatar_version"
            << "string";
        // A null is not taken as false: the key must hold a real boolean.
        QTest::newRow("is_guest null")
            << user
            << withUser(QByteArray(kUser).replace("\"is_guest\": false", "\"is_guest\": null"))
            << "user.is_guest"
            << "null";
        QTest::newRow("role as text")
            << user << withUser(QByteArray(kUser).replace("\"role\": 400", "\"role\": \"member\""))
            << "user.role"
            << "string";
        // The avatar may be absent, as userWithoutAvatarHasNone shows, but if the key is there a
        // number is rejected.
        QTest::newRow("avatar_url as number")
            << user << withUser(QByteArray(kUser).replace("\"/avatar/8\"", "8"))
            << "user.avatar_url"
            << "number";
        QTest::newRow("profile_data as list")
            << user << withUser(userWith(R"("profile_data": [])")) << "user.profile_data"
            << "array";
        // Here the key itself is at fault, so the failure quotes it as the found value. The valid
        // entry "1" beside it does not save the answer.
        QTest::newRow("profile_data key that is no field id")
            << user << withUser(userWith(R"("profile_data": {"1": {"value": "a"}, "pos": {}})"))
            << "user.profile_data.pos"
            << "\"pos\"";
        // Field ids must be plain digits: "+1" is refused, although Qt's own text-to-number
        // conversion would read it as 1.
        QTest::newRow("profile_data key with a sign")
            << user << withUser(userWith(R"("profile_data": {"+1": {"value": "a"}})"))
            << "user.profile_data.+1"
            << "\"+1\"";
        QTest::newRow("profile_data entry not an object")
            << user << withUser(userWith(R"("profile_data": {"1": "Developer"})"))
            << "user.profile_data.1"
            << "string";

        const QByteArray ownUser = userFixture("own_user.json");
        // The own-user answer holds the user's keys at its top level, so the path is profile_data
        // without the "user." prefix of the rows above.
        QTest::newRow("own user profile_data as list")
            << own << ownUserWithoutProfile(QJsonArray{}) << "profile_data"
            << "array";
        // Renaming the key keeps the JSON valid while making result absent. It relies on the exact
        // spelling in own_user.json, as does the is_admin row below.
        QTest::newRow("own user without result")
            << own << QByteArray(ownUser).replace("\"result\"", "\"outcome\"") << "result"
            << "missing";
        QTest::newRow("own user is_admin as text")
            << own << QByteArray(ownUser).replace("\"is_admin\": true", "\"is_admin\": \"yes\"")
            << "is_admin"
            << "string";

        QTest::newRow("status without status")
            << status << QByteArray(R"({"result": "success", "msg": ""})") << "status"
            << "missing";
        QTest::newRow("status text as number")
            << status
            << QByteArray(R"({"result": "success", "msg": "", "status": {"status_text": 5}})")
            << "status.status_text"
            << "number";

        // "away" is a text but not an accepted status, so the failure shows the value in quotes,
        // not the JSON type.
        QTest::newRow("presence status away")
            << presence << presenceAnswer(R"({"aggregated": {"status": "away", "timestamp": 1}})")
            << "presence.aggregated.status"
            << "\"away\"";
        QTest::newRow("presence without timestamp")
            << presence << presenceAnswer(R"({"website": {"status": "active"}})")
            << "presence.website.timestamp"
            << "missing";
        // The aggregated entry in presenceEntries_data is read without pushable, so the key may be
        // absent, but a text in its place fails.
        QTest::newRow("presence pushable as text")
            << presence
            << presenceAnswer(
                   R"({"website": {"status": "idle", "timestamp": 1, "pushable": "no"}})")
            << "presence.website.pushable"
            << "string";
        // The presence object itself is required, although the entries inside it may be absent, as
        // presenceEntries shows.
        QTest::newRow("presence missing")
            << presence << QByteArray(R"({"result": "success", "msg": ""})") << "presence"
            << "missing";

        QTest::newRow("realm presence without server_timestamp")
            << presences << QByteArray(R"({"result": "success", "msg": "", "presences": {}})")
            << "server_timestamp"
            << "missing";
        QTest::newRow("realm presences as list")
            << presences
            << QByteArray(
                   R"({"result": "success", "msg": "", "server_timestamp": 1.5, "presences": []})")
            << "presences"
            << "array";
        // The map key goes into the path as it stands, so the dot of the email address looks like
        // one more level.
        QTest::newRow("realm presence entry away")
            << presences
            << QByteArray(R"({"result": "success", "msg": "", "server_timestamp": 1.5,)"
                          R"( "presences": {"ann@example.com": {"aggregated":)"
                          R"( {"status": "away", "timestamp": 1}}}})")
            << "presences.ann@example.com.aggregated.status"
            << "\"away\"";

        QTest::newRow("presence report id as text")
            << update
            << QByteArray(R"({"result": "success", "msg": "", "presence_last_update_id": "1000"})")
            << "presence_last_update_id"
            << "string";
        QTest::newRow("presence report without msg")
            << update << QByteArray(R"({"result": "success"})") << "msg"
            << "missing";
    }

    void malformedAnswersFailWhole() {
        QFETCH(Reader, reader);
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        QFETCH(QString, actual);
        // The call is wrapped in a lambda so that it runs inside verifyJsonError; called directly,
        // it would throw before the check had begun.
        verifyJsonError([&] { reader(json); }, key, actual);
    }

    // Pairs role numbers with the role and its label in both languages. The numbers 0, 600 and
    // 1000 all expect guest, so a number at either end of the table gives the guest role and not
    // an error.
    void rolesAndTheirLabels_data() {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("100") << qint64(100) << UserRole::owner << "Owner"
                             << "Владелец";
        QTest::newRow("200") << qint64(200) << UserRole::admin << "Admin"
                             << "Администратор";
        QTest::newRow("300") << qint64(300) << UserRole::moderator << "Moderator"
                             << "Модератор";
        QTest::newRow("400") << qint64(400) << UserRole::member << "Member"
                             << "Участник";
        QTest::newRow("0") << qint64(0) << UserRole::guest << "Guest"
                           << "Гость";
        QTest::newRow("600") << qint64(600) << UserRole::guest << "Guest"
                             << "Гость";
        QTest::newRow("1000") << qint64(1000) << UserRole::guest << "Guest"
                              << "Гость";
    }

    void rolesAndTheirLabels() {
        QFETCH(qint64, number);
        QFETCH(UserRole, role);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QByteArray user = kUser;
        // Depends on kUser spelling the role exactly as "role": 400. For the row 400 the
        // replacement leaves the text as it was.
        user.replace("\"role\": 400", "\"role\": " + QByteArray::number(number));
        const UserEntity entity = readJson<UserDto>(user).toEntity();
        QCOMPARE(entity.role, role);
        // The translations are a temporary that lives until the end of the full expression, long
        // enough for humanReadable to return its text.
        QCOMPARE(humanReadable(entity.role, *buildTranslationsSync(AppLocale::en)), english);
        QCOMPARE(humanReadable(entity.role, *buildTranslationsSync(AppLocale::ru)), russian);
    }

    // Field "1" of profile_data fills position and field "2" fills manager; other ids have no
    // effect on either. An expected "" also matches a null QString, since QString's comparison
    // treats null and empty alike.
    void profileFields_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("manager");
        QTest::newRow("no profile_data") << kUser << ""
                                         << "";
        QTest::newRow("only field 3")
            << userWith(R"("profile_data": {"3": {"value": "Apples"}})") << ""
            << "";
        // The manager stays empty: rendered_value is not used in place of an empty value.
        QTest::newRow("position text, manager empty with a rendered value")
            << userWith(R"("profile_data": {"1": {"value": "Designer"},)"
                        R"( "2": {"value": "", "rendered_value": "<p></p>"}})")
            << "Designer"
            << "";
        // An entry without value and one with a null value both count as empty and raise no error.
        QTest::newRow("entry without value, entry with null value")
            << userWith(R"("profile_data": {"1": {"rendered_value": "x"}, "2": {"value": null}})")
            << ""
            << "";
        // Field 7 holds a list and is still accepted, because its value is not used. The same kind
        // of mismatch in a shown field is an error, as the next test expects.
        QTest::newRow("fields that are not shown may hold anything")
            << userWith(R"("profile_data": {"2": {"value": "Boss"}, "7": {"value": [11]}})") << ""
            << "Boss";
    }

    void profileFields() {
        QFETCH(QByteArray, user);
        QFETCH(QString, position);
        QFETCH(QString, manager);
        const UserEntity entity = readJson<UserDto>(user).toEntity();
        QCOMPARE(entity.position, position);
        QCOMPARE(entity.manager, manager);
    }

    void shownProfileFieldThatIsNoTextFailsTheConversion() {
        // Reading stands outside the try on purpose: it must succeed with the number 42 in place,
        // and only toEntity() may raise the error.
        const auto dto = readJson<UserDto>(userWith(R"("profile_data": {"2": {"value": 42}})"));
        try {
            dto.toEntity();
            // Reached only if the conversion did not throw; QFAIL records the failure and returns
            // from the test.
            QFAIL("no error raised");
        } catch (const JsonFormatError& error) {
            QCOMPARE(error.key(), QStringLiteral("profile_data.2.value"));
            QCOMPARE(error.actual(), QStringLiteral("number"));
        }
    }

    // An absent avatar_url gives an empty optional, not an empty text. The status is unset too,
    // since the user object has no such key.
    void userWithoutAvatarHasNone() {
        const UserEntity entity = readJson<UserDto>(userWithout("avatar_url")).toEntity();
        QVERIFY(!entity.avatarUrl);
        QCOMPARE(entity.fullName, QStringLiteral("Ann"));
        QCOMPARE(entity.timezone, QStringLiteral("Europe/Berlin"));
        QVERIFY(!entity.status);
    }

    void ownUserConvertsLikeAUser() {
        const UserEntity entity =
            readJson<OwnUserResponseDto>(userFixture("own_user.json")).toEntity();
        QCOMPARE(entity.email, QStringLiteral("iago@zulip.com"));
        QCOMPARE(entity.userId, 5);
        QCOMPARE(entity.role, UserRole::admin);
        QVERIFY(entity.isAdmin);
        QVERIFY(!entity.isOwner);
        // The two fields are chosen by id, not by meaning, so position holds whatever text the
        // fixture keeps in that field, here one that looks like a phone number.
        QCOMPARE(entity.position, QStringLiteral("+1-234-567-8901"));
        QCOMPARE(entity.manager, QStringLiteral("Betrayer of Othello."));
    }

    // Bots have no profile_data; some servers send no avatar_version.
    void keysSomeUsersLackAreOptional() {
        const UserEntity bot = readJson<OwnUserResponseDto>(ownUserWithoutProfile()).toEntity();
        QVERIFY(bot.isBot);
        QCOMPARE(bot.fullName, QStringLiteral("Iago"));
        QCOMPARE(bot.position, QString());
        QCOMPARE(bot.manager, QString());
        // The writer must leave out a profile_data that was never there, not write it in some
        // empty form.
        QVERIFY(!readJson<OwnUserResponseDto>(ownUserWithoutProfile())
                     .toJson()
                     .contains("profile_data"));

        const UserEntity user =
            readJson<UserByIdResponseDto>(withUser(userWithout("avatar_version"))).user.toEntity();
        QCOMPARE(user.userId, 8);
        // The expected value is spelled as std::optional<QString> because QCOMPARE wants the same
        // type on both sides.
        QCOMPARE(user.avatarUrl, std::optional<QString>("/avatar/8"));
        roundTrip<UserByIdResponseDto>(withUser(userWithout("avatar_version")));
    }

    void presenceEntries_data() {
        QTest::addColumn<QByteArray>("presence");
        QTest::addColumn<bool>("hasAggregated");
        QTest::addColumn<bool>("hasWebsite");
        QTest::newRow("empty object") << QByteArray("{}") << false << false;
        // A null entry reads like an absent one, so neither optional is set.
        QTest::newRow("null entries")
            << QByteArray(R"({"aggregated": null, "website": null})") << false << false;
        // The ZulipMobile entry has a status that would fail under aggregated and no timestamp,
        // yet it raises no error because that client is not looked at. The timestamp 7.9 is cut to
        // 7, not rounded to 8.
        QTest::newRow("other clients are ignored")
            << QByteArray(R"({"ZulipMobile": {"status": "away"},)"
                          R"( "aggregated": {"status": "offline", "timestamp": 7.9}})")
            << true << false;
    }

    void presenceEntries() {
        QFETCH(QByteArray, presence);
        QFETCH(bool, hasAggregated);
        QFETCH(bool, hasWebsite);
        const PresenceEntity entity =
            readJson<UserPresenceResponseDto>(presenceAnswer(presence)).toEntity().presence;
        QCOMPARE(entity.aggregated.has_value(), hasAggregated);
        QCOMPARE(entity.website.has_value(), hasWebsite);
        // QCOMPARE leaves the test on a mismatch, so the optional is known to hold a value by the
        // time it is dereferenced. The fixed values belong to the single row that has an
        // aggregated entry; another such row would need columns for them.
        if (hasAggregated) {
            QCOMPARE(entity.aggregated->status, PresenceStatus::offline);
            QCOMPARE(entity.aggregated->timestamp, 7);
        }
    }

    void answersKeepTheirMessage() {
        const QByteArray json = R"({"result": "success", "msg": "fine", "presence": {}})";
        QCOMPARE(readJson<UserPresenceResponseDto>(json).toEntity().msg, QStringLiteral("fine"));
        const auto update =
            readJson<UpdatePresenceResponseDto>(R"({"result": "success", "msg": "ok"})").toEntity();
        QCOMPARE(update.msg, QStringLiteral("ok"));
        // The id may be absent from the answer and then stays unset, rather than becoming 0.
        QVERIFY(!update.presenceLastUpdateId);
    }

    // No list at all and an empty list differ: the first gives no text, the second "[]". Otherwise
    // the ids keep their order and are joined without spaces, so 5, 3, -1 gives [5,3,-1].
    void userIdsText_data() {
        QTest::addColumn<std::optional<QList<qint64>>>("ids");
        QTest::addColumn<std::optional<QString>>("text");
        QTest::newRow("none") << std::optional<QList<qint64>>() << std::optional<QString>();
        QTest::newRow("empty") << std::optional<QList<qint64>>(QList<qint64>{})
                               << std::optional<QString>("[]");
        QTest::newRow("in list order") << std::optional<QList<qint64>>(QList<qint64>{5, 3, -1})
                                       << std::optional<QString>("[5,3,-1]");
    }

    void userIdsText() {
        QFETCH(std::optional<QList<qint64>>, ids);
        QFETCH(std::optional<QString>, text);
        QCOMPARE(UsersRequestDto{ids}.userIdsString(), text);
    }

    // Uses the Reader type again, this time for roundTrip, so the column holds a check that throws
    // when the written JSON reads differently.
    void writersUseTheReadersKeys_data() {
        QTest::addColumn<Reader>("check");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("users") << Reader(&roundTrip<UsersResponseDto>) << userFixture("users.json");
        QTest::newRow("user by id")
            << Reader(&roundTrip<UserByIdResponseDto>) << userFixture("user_by_id.json");
        QTest::newRow("own user") << Reader(&roundTrip<OwnUserResponseDto>)
                                  << userFixture("own_user.json");
        QTest::newRow("status") << Reader(&roundTrip<UserStatusResponseDto>)
                                << userFixture("user_status.json");
        QTest::newRow("presence")
            << Reader(&roundTrip<UserPresenceResponseDto>)
            << presenceAnswer(
                   R"({"website": {"status": "idle", "timestamp": 3, "pushable": true}})");
        QTest::newRow("realm presence")
            << Reader(&roundTrip<PresencesResponseDto>) << userFixture("realm_presence.json");
        QTest::newRow("presence report")
            << Reader(&roundTrip<UpdatePresenceResponseDto>) << userFixture("update_presence.json");
    }

    void writersUseTheReadersKeys() {
        QFETCH(Reader, check);
        QFETCH(QByteArray, json);
        // There is no macro to compare anything here: the test passes if the call returns, and a
        // difference surfaces as the exception from roundTrip.
        check(json);
    }
};

// Q_OBJECT in a .cpp needs the generated .moc included after the class, which the next line does.
CORVALUND_TEST(UserRecordsTest)
#include "user_records_test.moc"
