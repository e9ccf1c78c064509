/*
 * Checks the plain functions that turn ages and byte counts into text, and those that derive an id
 * and a key for a group chat from its members. Ages are measured against a fixed moment passed in
 * as an argument, so results don't depend on the clock. Functions that need words or units take a
 * translation table, built here synchronously for the row's language. The rows sit mostly at
 * limits: unit changes, rounding, future times, empty lists and very large numbers.
 */
#include <QTest>

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "core/utils/group_chat_utils.h"
#include "core/utils/text_helpers.h"
#include "i18n/translations.h"
#include "test_registry.h"

namespace {
// UTC has no daylight saving shifts, so subtracting seconds gives the exact age.
const QDateTime now(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);
constexpr qint64 minute = 60;
constexpr qint64 hour = 60 * minute;
}  // namespace

class TextHelpersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void timeAgoText_data() {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");
        const auto en = AppLocale::en;
        const auto ru = AppLocale::ru;
        QTest::newRow("59 s") << en << qint64(59) << "just now";
        QTest::newRow("61 s") << en << qint64(61) << "1 minute";
        // Ages are cut down, not rounded: 3599 s is 59 whole minutes and must not become an hour.
        QTest::newRow("59 min 59 s") << en << (59 * minute + 59) << "59 minutes";
        // Only the largest unit is shown; the 30 minutes are dropped.
        QTest::newRow("1 h 30 min") << en << (hour + 30 * minute) << "1 hour";
        QTest::newRow("23 h 59 min") << en << (23 * hour + 59 * minute) << "23 hours";
        QTest::newRow("24 h") << en << (24 * hour) << "1 day";
        QTest::newRow("49 h") << en << (49 * hour) << "2 days";
        // A time ahead of now, as from a clock that runs differently, gives "just now" however far
        // ahead it is.
        QTest::newRow("10 s ahead") << en << qint64(-10) << "just now";
        QTest::newRow("3 h ahead") << en << (-3 * hour) << "just now";
        QTest::newRow("ru 0 s") << ru << qint64(0) << "только что";
        // Russian needs the accusative here, "минуту" rather than "минута".
        QTest::newRow("ru 61 s") << ru << qint64(61) << "1 минуту";
        QTest::newRow("ru 5 min") << ru << (5 * minute) << "5 минут";
        QTest::newRow("ru 2 h") << ru << (2 * hour) << "2 часа";
        QTest::newRow("ru 21 days") << ru << (21 * 24 * hour) << "21 день";
        QTest::newRow("ru 5 days") << ru << (5 * 24 * hour) << "5 дней";
    }

    void timeAgoText() {
        QFETCH(AppLocale, locale);
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        const auto table = buildTranslationsSync(locale);
        // The leading :: is needed because the slot has the same name and would hide the free
        // function. For 61 s the time passed is 11:58:59.
        QCOMPARE(::timeAgoText(*table, now.addSecs(-secondsAgo), now), expected);
    }

    void isJustNow_data() {
        QTest::addColumn<qint64>("msAgo");
        QTest::addColumn<bool>("expected");
        QTest::newRow("now") << qint64(0) << true;
        // The limit is exclusive: 59999 ms is still just now, 60000 ms is not.
        QTest::newRow("a moment under a minute") << qint64(59999) << true;
        QTest::newRow("one minute") << qint64(60000) << false;
        QTest::newRow("in the future") << qint64(-10000) << true;
    }

    void isJustNow() {
        QFETCH(qint64, msAgo);
        QFETCH(bool, expected);
        QCOMPARE(::isJustNow(now.addMSecs(-msAgo), now), expected);
    }

    void formatFileSize_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        // U+202F is the narrow no-break space, which keeps number and unit on one line.
        const QString nnbsp(QChar(0x202F));
        QTest::newRow("zero") << qint64(0) << "0 B";
        QTest::newRow("largest plain count") << qint64(999) << "999 B";
        QTest::newRow("1000 B") << qint64(1000) << "1" + nnbsp + "KB";
        QTest::newRow("one decimal") << qint64(1536) << "1.5" + nnbsp + "KB";
        // 1250 / 1000 is exactly 1.25, so this row tells rounding half up (1.3) from rounding half
        // to even (1.2).
        QTest::newRow("half rounds up") << qint64(1250) << "1.3" + nnbsp + "KB";
        // The unit is chosen before rounding: 999950 / 1000 = 999.95 rounds to 1000 and stays in
        // KB instead of becoming 1 MB.
        QTest::newRow("rounds up without dividing again")
            << qint64(999950) << "1000" + nnbsp + "KB";
        // 1048576 / 1000000 = 1.048576 rounds to 1.0, and a zero after the decimal sign is
        // dropped.
        QTest::newRow("powers of 1000, not 1024") << qint64(1048576) << "1" + nnbsp + "MB";
        // Dropping that zero must not touch the whole part, or 10 would turn into 1.
        QTest::newRow("ten, zero kept") << qint64(10000000) << "10" + nnbsp + "MB";
        QTest::newRow("gigabytes") << qint64(2500000000) << "2.5" + nnbsp + "GB";
        QTest::newRow("no unit after PB") << qint64(1000000000000000000) << "1000" + nnbsp + "PB";
        // 9223372036854775807 / 10^15 = 9223.37, shown as 9223.4, since PB is the last unit.
        QTest::newRow("largest count")
            << std::numeric_limits<qint64>::max() << "9223.4" + nnbsp + "PB";
    }

    void formatFileSize() {
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(::formatFileSize(bytes), expected);
    }

    // The download tiles' sizes: the same numbers in the units and decimal sign of the language.
    void formatFileSizeInTheUsersUnits_data() {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        const QString nnbsp(QChar(0x202F));
        QTest::newRow("en bytes") << AppLocale::en << qint64(999) << "999 B";
        QTest::newRow("en one decimal") << AppLocale::en << qint64(1536) << "1.5" + nnbsp + "KB";
        QTest::newRow("ru bytes") << AppLocale::ru << qint64(512) << QStringLiteral("512 Б");
        // Both the sign and the unit come from the language: 1200000 / 1000000 = 1.2 is written
        // with a comma and МБ.
        QTest::newRow("ru decimal comma")
            << AppLocale::ru << qint64(1200000) << QStringLiteral("1,2") + nnbsp + "МБ";
        QTest::newRow("ru whole") << AppLocale::ru << qint64(40000) << "40" + nnbsp + "КБ";
        QTest::newRow("ru gigabytes")
            << AppLocale::ru << qint64(2500000000) << "2,5" + nnbsp + "ГБ";
        QTest::newRow("ru terabytes")
            << AppLocale::ru << qint64(3000000000000) << "3" + nnbsp + "ТБ";
    }

    void formatFileSizeInTheUsersUnits() {
        QFETCH(AppLocale, locale);
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        const auto table = buildTranslationsSync(locale);
        QCOMPARE(::formatFileSize(*table, bytes), expected);
    }

    void formatFileSizeRejectsNegativeCounts() {
        try {
            ::formatFileSize(-1);
            // Reached only if nothing was thrown. The try block is written out because the message
            // is compared too, not just the type.
            QFAIL("no error");
        } catch (const std::invalid_argument& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("byteCount: must be >= 0"));
        }
    }

    // The ids have to stay 64-bit integers throughout: 2^53 + 1 can't be held in a double, and the
    // last row would then end in 992 instead of 993.
    void groupChatIds_data() {
        QTest::addColumn<QList<qint64>>("userIds");
        QTest::addColumn<qint64>("groupId");
        QTest::addColumn<QString>("membershipKey");
        QTest::newRow("one member") << QList<qint64>{5} << qint64(1090741880) << "5";
        QTest::newRow("sorted") << QList<qint64>{1, 2, 3} << qint64(1690664093) << "1-2-3";
        QTest::newRow("order does not matter")
            << QList<qint64>{3, 1, 2} << qint64(1690664093) << "1-2-3";
        // Sorting as text would give 12-3-7. The group id here is above 2^31 - 1, so it doesn't
        // fit a signed 32-bit integer.
        QTest::newRow("numeric order") << QList<qint64>{12, 3, 7} << qint64(2400387847) << "3-7-12";
        // An empty list is accepted: it gives an empty key and the id 2^30 + 17.
        QTest::newRow("no members") << QList<qint64>{} << qint64(1073741841) << "";
        // The hash keeps the low 31 bits, however large the ids.
        QTest::newRow("id beyond 2^53") << QList<qint64>{42, (qint64(1) << 53) + 1}
                                        << qint64(1737184536) << "42-9007199254740993";
    }

    void groupChatIds() {
        QFETCH(QList<qint64>, userIds);
        QFETCH(qint64, groupId);
        QFETCH(QString, membershipKey);
        // Kept for the last check, that none of the three functions reorders the caller's list.
        const QList<qint64> given = userIds;
        const qint64 computed = GroupChatUtils::computeGroupIdFromUserIds(userIds);
        QCOMPARE(computed, groupId);
        // A 31-bit hash is added to 2^30, so ids run from 1073741824 to 3221225471.
        QVERIFY(computed >= (qint64(1) << 30) && computed < (qint64(1) << 30) + (qint64(1) << 31));
        QCOMPARE(GroupChatUtils::buildMembershipKey(userIds), membershipKey);
        QList<qint64> sorted = given;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(GroupChatUtils::sortedUserIds(userIds), sorted);
        QCOMPARE(userIds, given);
    }
};

CORVALUND_TEST(TextHelpersTest)
#include "text_helpers_test.moc"
