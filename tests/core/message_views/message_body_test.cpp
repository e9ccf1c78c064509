/*
 * Loads the message body and the call message body as real QML scenes and checks what they show.
 * Each test makes its own ViewHarness, hands loadView a size and a map of starting properties,
 * then finds children by object name and reads their properties, so renaming an object in the QML
 * breaks a test here. Tests act on the view through property writes, an invoked signal or a mouse
 * click, and wait with the QTRY macros for changes that settle later. The count of renders lives
 * in one shared instance, so it is compared before and after.
 */
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "core/views/message/message_rendering.h"
#include "rich_messages.h"
#include "test_registry.h"
#include "view_harness.h"

namespace {
const QString kBody = QStringLiteral("qrc:/Corvalund/core/views/qml/MessageBody.qml");
const QString kCallBody = QStringLiteral("qrc:/Corvalund/core/views/qml/MessageCallBody.qml");

QString paragraphs(int count) {
    QString html;
    for (int n = 0; n < count; ++n) html += QStringLiteral("<p>Line %1 of the notes</p>").arg(n);
    return html;
}

// A property the item lacks reads as 0, which fails the comparisons below instead of stopping the
// run; the item itself must not be null.
qreal heightOf(QObject* item) {
    return item->property("height").toReal();
}
}  // namespace

// Qt Test runs initTestCase once, init before each test and each of its data rows, and feeds a
// test from the slot of the same name ending in _data.
class MessageBodyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    // A content over 500 px shows its first 500 px under a fade with "SHOW MORE"; the button
    // expands it and says "SHOW LESS"; a new content starts collapsed again. A short content
    // shows whole, without fade or button.
    void longContentCollapses() {
        ViewHarness harness;
        QQuickItem* body = harness.loadView(
            kBody, {{"messageId", 1}, {"senderName", "Ann Berg"}, {"content", paragraphs(2)}},
            QSize(600, 900));
        QVERIFY(body);
        QObject* content = harness.find("messageContent");
        QObject* button = harness.find("expandButton");
        QObject* fade = harness.find("collapseFade");
        QVERIFY(content && button && fade);
        // Above 20 the text has been laid out, below 500 it has not been cut.
        QVERIFY(heightOf(content) > 20 && heightOf(content) < 500);
        QVERIFY(!button->property("visible").toBool());
        QVERIFY(!fade->property("visible").toBool());

        // The text changes on the body already loaded, so collapsing must follow a later change
        // and not only the first load.
        body->setProperty("content", paragraphs(60));
        QTRY_COMPARE(heightOf(content), 500.0);
        QVERIFY(fade->property("visible").toBool());
        QVERIFY(button->property("visible").toBool());
        QCOMPARE(button->property("text").toString(), QStringLiteral("SHOW MORE"));

        // Emits the button's signal directly, without a mouse, so this checks what the click does
        // and not where the button lies.
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
        QTRY_VERIFY(heightOf(content) > 1000);
        QVERIFY(!fade->property("visible").toBool());
        QCOMPARE(button->property("text").toString(), QStringLiteral("SHOW LESS"));

        // 61 paragraphs, not 60 again: an equal string would be no change to the property, and
        // nothing would tell the view to collapse.
        body->setProperty("content", paragraphs(61));
        QTRY_COMPARE(heightOf(content), 500.0);
        QCOMPARE(button->property("text").toString(), QStringLiteral("SHOW MORE"));
    }

    // The header: the sender's name, and the topic only where asked and only when there is
    // one; a tap on the topic goes to the host.
    void header_data() {
        QTest::addColumn<bool>("showTopic");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("topicShown");
        QTest::newRow("channel message") << true << "roadmap" << true;
        QTest::newRow("direct message") << true << "" << false;
        QTest::newRow("topic not asked for") << false << "roadmap" << false;
    }

    void header() {
        QFETCH(bool, showTopic);
        QFETCH(QString, subject);
        QFETCH(bool, topicShown);
        ViewHarness harness;
        QQuickItem* body = harness.loadView(kBody,
                                            {{"messageId", 2},
                                             {"senderName", "Ann Berg"},
                                             {"subject", subject},
                                             {"showTopic", showTopic},
                                             {"content", "<p>Hello</p>"}},
                                            QSize(600, 300));
        QVERIFY(body);
        QCOMPARE(harness.find("senderName")->property("text").toString(),
                 QStringLiteral("Ann Berg"));
        auto* chip = qobject_cast<QQuickItem*>(harness.find("topicChip"));
        QCOMPARE(chip->isVisible(), topicShown);
        if (!topicShown) return;
        // The signal is declared in QML and has no C++ member to point at, hence the spy by text.
        QSignalSpy topic(body, SIGNAL(topicActivated()));
        // The click lands 4 px inside the right edge, in window coordinates, so a tap area
        // narrower than the chip would miss it.
        QTest::mouseClick(
            harness.window(), Qt::LeftButton, Qt::NoModifier,
            chip->mapToScene(QPointF(chip->width() - 4, chip->height() / 2)).toPoint());
        QTRY_COMPARE(topic.count(), 1);
    }

    // A long name and a long topic share the content's width, each elided, the name keeping
    // the larger part; short ones are drawn whole.
    void headerStaysWithinTheContent_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("whole");
        const QString longName = "Eve " + QString(60, QLatin1Char('n'));
        const QString longTopic = "Plans " + QString(60, QLatin1Char('t'));
        QTest::newRow("short") << "Ann Berg"
                               << "roadmap" << true;
        QTest::newRow("long name") << longName << "roadmap" << false;
        QTest::newRow("long topic") << "Ann Berg" << longTopic << false;
        QTest::newRow("both long") << longName << longTopic << false;
    }

    void headerStaysWithinTheContent() {
        QFETCH(QString, name);
        QFETCH(QString, subject);
        QFETCH(bool, whole);
        ViewHarness harness;
        QQuickItem* body = harness.loadView(kBody,
                                            {{"messageId", 4},
                                             {"senderName", name},
                                             {"subject", subject},
                                             {"showTopic", true},
                                             {"maxWidth", 300},
                                             {"content", "<p>Hello</p>"}},
                                            QSize(600, 300));
        QVERIFY(body);
        auto* header = qobject_cast<QQuickItem*>(harness.find("messageHeader"));
        auto* sender = qobject_cast<QQuickItem*>(harness.find("senderName"));
        QVERIFY(header && sender);
        QVERIFY2(header->implicitWidth() <= 300.5,
                 qPrintable(QString::number(header->implicitWidth())));
        // An elided text keeps the implicit width of its full text, so equal widths mean it is
        // drawn whole. A short name stays whole even beside a long topic: "Ann Berg" has 8
        // characters, under 10, while the long one has 64.
        QCOMPARE(sender->width() == sender->implicitWidth(), whole || name.size() < 10);
        // 180 is 60% of the 300 allowed; a name that needs less only has to get its own width.
        QVERIFY(sender->width() >= std::min(sender->implicitWidth(), 180.0));
    }

    // A placeholder draws bars and renders nothing.
    void skeletonRendersNothing() {
        ViewHarness harness;
        // Other tests may have raised the shared count already, so only its staying the same means
        // anything.
        const int before = MessageRendering::instance()->renders();
        QQuickItem* body = harness.loadView(
            kBody, {{"messageId", 3}, {"isSkeleton", true}, {"content", paragraphs(3)}},
            QSize(600, 300));
        QVERIFY(body);
        QVERIFY(!qobject_cast<QQuickItem*>(harness.find("messageContent"))->isVisible());
        QVERIFY(!qobject_cast<QQuickItem*>(harness.find("senderName"))->isVisible());
        QCOMPARE(MessageRendering::instance()->renders(), before);
    }

    // Every body the server renders for the demo organization shows without a warning.
    void richBodiesShow() {
        ViewHarness harness;
        harness.addSignedInOrganization(QStringLiteral("Acme"));
        const QStringList bodies = rich_messages::bodies();
        for (int n = 0; n < bodies.size(); ++n) {
            QQuickItem* body = harness.loadView(
                kBody, {{"messageId", 100 + n}, {"senderName", "Ann"}, {"content", bodies.at(n)}},
                QSize(700, 900));
            QVERIFY(body);
            // A failure prints the body's HTML, as the loop gives no row name to tell which one it
            // was.
            QVERIFY2(heightOf(harness.find("messageContent")) > 10, qPrintable(bodies.at(n)));
        }
    }

    // A call message: "Call" and the call's name, the last part of its link.
    void callBody_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("name");
        QTest::newRow("meeting") << "https://meet.corvalund.test/standup-4821"
                                 << "standup-4821";
        QTest::newRow("no link") << ""
                                 << "";
    }

    void callBody() {
        QFETCH(QString, link);
        QFETCH(QString, name);
        ViewHarness harness;
        QVERIFY(harness.loadView(kCallBody, {{"link", link}}, QSize(300, 60)));
        QCOMPARE(harness.find("callName")->property("text").toString(), name);
    }
};

CORVALUND_TEST(MessageBodyTest)
#include "message_body_test.moc"
