/*
 * Checks which plural form a whole number takes in English and in Russian, with rows placed where
 * the Russian rule changes.
 */
#include <QTest>

#include "i18n/plural_rules.h"
#include "test_registry.h"

class PluralRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void categories_data() {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<PluralCategory>("english");
        QTest::addColumn<PluralCategory>("russian");
        using C = PluralCategory;
        // 0 is "many" in Russian ("0 минут"), "other" in English ("0 minutes").
        QTest::newRow("0") << qint64(0) << C::other << C::many;
        // English uses "one" for 1 alone, while Russian goes by the last digits.
        QTest::newRow("1") << qint64(1) << C::one << C::one;
        QTest::newRow("2") << qint64(2) << C::other << C::few;
        QTest::newRow("5") << qint64(5) << C::other << C::many;
        // 11 to 14 are exceptions in Russian: 12 ends in 2 but is "many", not "few".
        QTest::newRow("11") << qint64(11) << C::other << C::many;
        QTest::newRow("12") << qint64(12) << C::other << C::many;
        QTest::newRow("14") << qint64(14) << C::other << C::many;
        // Past the teens the last digit decides again: 21 is "one", 22 "few", 25 "many".
        QTest::newRow("21") << qint64(21) << C::other << C::one;
        QTest::newRow("22") << qint64(22) << C::other << C::few;
        QTest::newRow("25") << qint64(25) << C::other << C::many;
        QTest::newRow("101") << qint64(101) << C::other << C::one;
        // The exception looks at the last two digits: 111 ends in 11, so it is "many", whereas 101
        // ends in 01 and is "one".
        QTest::newRow("111") << qint64(111) << C::other << C::many;
    }

    void categories() {
        QFETCH(qint64, n);
        QFETCH(PluralCategory, english);
        QFETCH(PluralCategory, russian);
        QCOMPARE(pluralCategory(AppLocale::en, n), english);
        QCOMPARE(pluralCategory(AppLocale::ru, n), russian);
    }
};

CORVALUND_TEST(PluralRulesTest)
#include "plural_rules_test.moc"
