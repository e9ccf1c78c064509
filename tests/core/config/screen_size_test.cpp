/*
 * Checks how currentSize sorts a width into one of six classes and how a class is written as text.
 * Qt Test runs classesAtTheirBounds once for each row of its data function, and the rows sit on
 * both sides of each bound.
 */
#include <QTest>

#include "core/config/screen_size.h"
#include "test_registry.h"

class ScreenSizeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void classesAtTheirBounds_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<ScreenSize>("size");
        QTest::addColumn<int>("position");
        // A bound belongs to the smaller class: 1440 is still laptop, and desktop needs more than
        // that.
        QTest::newRow("1441") << 1441.0 << ScreenSize::desktop << 0;
        QTest::newRow("1440") << 1440.0 << ScreenSize::laptop << 1;
        QTest::newRow("1025") << 1025.0 << ScreenSize::laptop << 1;
        QTest::newRow("1024") << 1024.0 << ScreenSize::lTablet << 2;
        QTest::newRow("769") << 769.0 << ScreenSize::lTablet << 2;
        QTest::newRow("768") << 768.0 << ScreenSize::tablet << 3;
        QTest::newRow("426") << 426.0 << ScreenSize::tablet << 3;
        QTest::newRow("425") << 425.0 << ScreenSize::mobile << 4;
        QTest::newRow("376") << 376.0 << ScreenSize::mobile << 4;
        QTest::newRow("375") << 375.0 << ScreenSize::sMobile << 5;
        // Cutting the width down to a whole number would turn 1440.5 into 1440 and give laptop.
        QTest::newRow("fraction above a bound") << 1440.5 << ScreenSize::desktop << 0;
        QTest::newRow("zero") << 0.0 << ScreenSize::sMobile << 5;
    }

    void classesAtTheirBounds() {
        QFETCH(double, width);
        QFETCH(ScreenSize, size);
        QFETCH(int, position);
        QCOMPARE(currentSize(width), size);
        // Fixes the numeric order of the enumerators, from 0 for the widest to 5 for the
        // narrowest; reordering them fails here even when the classes are right.
        QCOMPARE(static_cast<int>(currentSize(width)), position);
    }

    void textualForm() {
        QCOMPARE(toString(ScreenSize::desktop), QStringLiteral("ScreenSize.desktop"));
        QCOMPARE(toString(ScreenSize::lTablet), QStringLiteral("ScreenSize.lTablet"));
        QCOMPARE(toString(ScreenSize::sMobile), QStringLiteral("ScreenSize.sMobile"));
    }
};

CORVALUND_TEST(ScreenSizeTest)
#include "screen_size_test.moc"
