#include <QQuickItem>
#include <QTest>

#include "test_registry.h"
#include "view_harness.h"

namespace {
const QString kSample = QStringLiteral("qrc:/CorvalundTests/SpoilerSample.qml");

QQuickItem* itemNamed(ViewHarness& harness, const char* name) {
    return qobject_cast<QQuickItem*>(harness.find(QString::fromLatin1(name)));
}

bool revealed(QQuickItem* spoiler) {
    return spoiler->property("revealed").toBool();
}
}  // namespace

class MessageSpoilerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    // Collapsed first; a tap shows the text beside the line, the next one brings the box back.
    // Each change animates: right after a tap the view still has its old size and the new look
    // starts from transparent.
    void twoTapsBringTheBoxBack() {
        ViewHarness harness;
        QVERIFY(harness.loadView(kSample, {{"text", "The ending is a dream."}}, QSize(360, 200)));
        QQuickItem* spoiler = itemNamed(harness, "messageSpoiler");
        QQuickItem* collapsed = itemNamed(harness, "spoiler-collapsed");
        QQuickItem* shown = itemNamed(harness, "spoiler-revealed");
        QQuickItem* label = itemNamed(harness, "spoilerShowLabel");
        QVERIFY(spoiler && collapsed && shown && label);
        QVERIFY(!revealed(spoiler));
        QVERIFY(collapsed->isVisible());
        QVERIFY(!shown->isVisible());
        QCOMPARE(label->property("text").toString(), QStringLiteral("Show spoiler"));
        QVERIFY(label->property("font").value<QFont>().underline());
        const qreal collapsedHeight = spoiler->height();
        QCOMPARE(collapsedHeight, collapsed->implicitHeight());

        harness.click(spoiler);
        QVERIFY(revealed(spoiler));
        QCOMPARE(spoiler->height(), collapsedHeight);
        QCOMPARE(shown->opacity(), 0.0);
        QTRY_COMPARE(shown->opacity(), 1.0);
        QTRY_VERIFY(!collapsed->isVisible());
        QTRY_COMPARE(spoiler->height(), shown->implicitHeight());
        QVERIFY(itemNamed(harness, "spoilerText")->isVisible());
        QVERIFY(itemNamed(harness, "spoilerLine")->isVisible());

        // Anywhere on it, the text too.
        harness.click(itemNamed(harness, "spoilerText"));
        QVERIFY(!revealed(spoiler));
        QCOMPARE(collapsed->opacity(), 0.0);
        QTRY_COMPARE(collapsed->opacity(), 1.0);
        QTRY_VERIFY(!shown->isVisible());
        QTRY_COMPARE(spoiler->height(), collapsedHeight);
    }

    // Revealed, a long text takes as many lines as it needs, all of them inside the view, with
    // the line along its whole height, 8 px from the left edge.
    void longTextWrapsWhole() {
        ViewHarness harness;
        QString text;
        for (int i = 0; i < 12; ++i) text += QStringLiteral("The butler did it in the library. ");
        QVERIFY(harness.loadView(kSample, {{"text", text}}, QSize(300, 600)));
        QQuickItem* spoiler = itemNamed(harness, "messageSpoiler");
        QQuickItem* body = itemNamed(harness, "spoilerText");
        QQuickItem* line = itemNamed(harness, "spoilerLine");
        harness.click(spoiler);
        QTRY_COMPARE(spoiler->height(), body->implicitHeight());
        QVERIFY(body->property("lineCount").toInt() > 5);
        QVERIFY(!body->property("truncated").toBool());
        QCOMPARE(body->x(), 8.0);
        QCOMPARE(body->width(), spoiler->width() - 8);
        QCOMPARE(line->x(), 0.0);
        QCOMPARE(line->width(), 4.0);
        QCOMPARE(line->height(), body->height());
    }

    // An empty spoiler still reveals its indented area with the line beside it.
    void emptyTextRevealsTheLine() {
        ViewHarness harness;
        QVERIFY(harness.loadView(kSample, {{"text", ""}}, QSize(300, 200)));
        QQuickItem* spoiler = itemNamed(harness, "messageSpoiler");
        harness.click(spoiler);
        QQuickItem* line = itemNamed(harness, "spoilerLine");
        QTRY_VERIFY(line->isVisible());
        QVERIFY(line->height() > 0);
        QTRY_VERIFY(!itemNamed(harness, "spoiler-collapsed")->isVisible());
    }

    // Views placed inside are the hidden part: shown only while revealed, in place of the text.
    void contentShowsOnlyWhenRevealed() {
        ViewHarness harness;
        QVERIFY(harness.loadView(kSample,
                                 {{"withContent", true},
                                  {"text", "not this"},
                                  {"paragraph", "The release moves to Friday."}},
                                 QSize(360, 300)));
        QQuickItem* spoiler = itemNamed(harness, "messageSpoiler");
        QQuickItem* paragraph = itemNamed(harness, "sampleParagraph");
        QQuickItem* picture = itemNamed(harness, "samplePicture");
        QVERIFY(spoiler && paragraph && picture);
        QVERIFY(!paragraph->isVisible());
        QVERIFY(!picture->isVisible());

        harness.click(spoiler);
        QTRY_VERIFY(paragraph->isVisible());
        QVERIFY(picture->isVisible());
        QVERIFY(!itemNamed(harness, "spoilerText")->isVisible());
        // Laid out top to bottom beside the line, and all of it inside the view.
        QCOMPARE(paragraph->mapToItem(spoiler, QPointF(0, 0)).x(), 8.0);
        QCOMPARE(picture->y(), paragraph->height());
        QTRY_COMPARE(spoiler->height(), paragraph->height() + picture->height());

        harness.click(spoiler, Qt::LeftButton, QPointF(4, 4));
        QTRY_VERIFY(!paragraph->isVisible());
        QTRY_VERIFY(!picture->isVisible());
    }

    void speaksTheLanguage() {
        ViewHarness harness(AppLocale::ru);
        QVERIFY(harness.loadView(kSample, {{"text", "x"}}, QSize(300, 200)));
        QCOMPARE(itemNamed(harness, "spoilerShowLabel")->property("text").toString(),
                 QStringLiteral("Показать спойлер"));
    }
};

CORVALUND_TEST(MessageSpoilerTest)
#include "message_spoiler_test.moc"
