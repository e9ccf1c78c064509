#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "test_registry.h"
#include "view_harness.h"

namespace {
const QString kViews = QStringLiteral("qrc:/Corvalund/core/views/qml/");

// A scene of its own written beside the test, for controls that only show inside another.
QString writeScene(const QTemporaryDir& dir, const QByteArray& qml) {
    const QString path = dir.filePath(QStringLiteral("Scene.qml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(qml) != qml.size()) return {};
    return QUrl::fromLocalFile(path).toString();
}

QQuickItem* item(ViewHarness& harness, const QString& objectName) {
    return qobject_cast<QQuickItem*>(harness.find(objectName));
}

// The item of this name under `root` in the item tree (a popup's items are outside the
// window's content).
QQuickItem* itemUnder(QQuickItem* root, const QString& objectName) {
    if (!root || root->objectName() == objectName) return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = itemUnder(child, objectName)) return found;
    }
    return nullptr;
}

// The popup a loaded view created: the window owns it.
QObject* popupOf(ViewHarness& harness, const char* className) {
    for (QObject* child : harness.window()->children()) {
        if (child->inherits(className)) return child;
    }
    return nullptr;
}
}  // namespace

// The themed controls of the module driven through a window as a user drives them.
class SharedControlsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    // The segments share the width equally; a tap on another segment makes it current and
    // reports it once, a tap on the current one and a change from outside report nothing.
    void segmentedControlReportsTheUsersChoice() {
        ViewHarness harness;
        QQuickItem* control = harness.loadView(
            kViews + "AppSegmentedControl.qml",
            {{"model", QStringList{"Day", "Week", "Month"}}, {"currentIndex", 0}}, QSize(300, 40));
        QVERIFY(control);
        QSignalSpy activated(control, SIGNAL(activated(int)));
        for (int i = 0; i < 3; ++i) {
            QQuickItem* segment = item(harness, QStringLiteral("segment_%1").arg(i));
            QVERIFY(segment);
            QCOMPARE(segment->mapToItem(control, QPointF(0, 0)).x(), 100.0 * i);
            QCOMPARE(segment->width(), 100.0);
        }

        harness.click(QStringLiteral("segment_2"));
        QCOMPARE(control->property("currentIndex").toInt(), 2);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.first().first().toInt(), 2);

        harness.click(QStringLiteral("segment_2"));
        control->setProperty("currentIndex", 1);
        QCOMPARE(activated.size(), 1);

        harness.click(QStringLiteral("segment_0"));
        QCOMPARE(control->property("currentIndex").toInt(), 0);
        QCOMPARE(activated.size(), 2);
        QCOMPARE(activated.last().first().toInt(), 0);
    }

    // The list opens under the box; the chosen entry becomes the value the box shows and the
    // list closes. Texts come from plain strings or from a role of objects.
    void comboBoxShowsTheChosenValue_data() {
        QTest::addColumn<QVariant>("model");
        QTest::addColumn<QString>("textRole");
        QTest::newRow("strings") << QVariant(QStringList{"English", "Russian"}) << QString();
        QTest::newRow("objects by role")
            << QVariant(QVariantList{QVariantMap{{"name", "English"}, {"code", "en"}},
                                     QVariantMap{{"name", "Russian"}, {"code", "ru"}}})
            << QStringLiteral("name");
    }

    void comboBoxShowsTheChosenValue() {
        QFETCH(QVariant, model);
        QFETCH(QString, textRole);
        QTemporaryDir dir;
        const QString scene = writeScene(dir, R"(
import QtQuick
import Corvalund

Item {
    property alias model: box.model
    property alias textRole: box.textRole

    AppComboBox {
        id: box

        objectName: "box"
        x: 20
        y: 20
        width: 240
    }
}
)");
        QVERIFY(!scene.isEmpty());
        ViewHarness harness;
        QVERIFY(
            harness.loadView(scene, {{"model", model}, {"textRole", textRole}}, QSize(280, 300)));
        QQuickItem* box = item(harness, QStringLiteral("box"));
        QVERIFY(box);
        QCOMPARE(item(harness, QStringLiteral("comboBoxValue"))->property("text").toString(),
                 QStringLiteral("English"));
        auto* popup = box->property("popup").value<QObject*>();
        QVERIFY(popup);
        QSignalSpy activated(box, SIGNAL(activated(int)));

        harness.click(box);
        QTRY_VERIFY(popup->property("opened").toBool());
        auto* list = popup->property("contentItem").value<QQuickItem*>();
        QQuickItem* entry = nullptr;
        QTRY_VERIFY((entry = itemUnder(list, QStringLiteral("comboBoxEntry_1"))));
        QCOMPARE(entry->property("text").toString(), QStringLiteral("Russian"));
        QVERIFY(entry->mapToItem(box, QPointF(0, 0)).y() >= box->height());
        harness.click(entry);

        QTRY_VERIFY(!popup->property("visible").toBool());
        QCOMPARE(activated.size(), 1);
        QCOMPARE(box->property("currentIndex").toInt(), 1);
        QCOMPARE(item(harness, QStringLiteral("comboBoxValue"))->property("text").toString(),
                 QStringLiteral("Russian"));
    }

    // A click on the label, away from the box or track, toggles the control and a second one
    // toggles it back.
    void checkBoxAndSwitchToggleFromTheirLabel_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("check box") << QStringLiteral("AppCheckBox.qml");
        QTest::newRow("switch") << QStringLiteral("AppSwitch.qml");
    }

    void checkBoxAndSwitchToggleFromTheirLabel() {
        QFETCH(QString, file);
        ViewHarness harness;
        QQuickItem* control =
            harness.loadView(kViews + file, {{"text", "Notify me"}}, QSize(240, 40));
        QVERIFY(control);
        QSignalSpy toggled(control, SIGNAL(toggled()));
        const QPointF onLabel(control->width() - 40, control->height() / 2);

        harness.click(control, Qt::LeftButton, onLabel);
        QVERIFY(control->property("checked").toBool());
        harness.click(control, Qt::LeftButton, onLabel);
        QVERIFY(!control->property("checked").toBool());
        QCOMPARE(toggled.size(), 2);
    }

    // An Action placed in the menu becomes one of its themed entries; choosing an entry runs
    // it and closes the menu.
    void menuRunsTheChosenEntry() {
        QTemporaryDir dir;
        const QString scene = writeScene(dir, R"(
import QtQuick
import QtQuick.Controls
import Corvalund

AppMenu {
    id: menu

    property int renamed: 0
    property int deleted: 0

    AppMenuItem {
        objectName: "renameEntry"
        iconName: "edit_icon"
        text: "Rename"
        onTriggered: menu.renamed += 1
    }

    Action {
        text: "Delete"
        onTriggered: menu.deleted += 1
    }
}
)");
        QVERIFY(!scene.isEmpty());
        ViewHarness harness;
        QVERIFY(harness.loadView(scene, {}, QSize(320, 240)));
        QObject* menu = popupOf(harness, "QQuickMenu");
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());

        harness.click(QStringLiteral("renameEntry"));
        QTRY_VERIFY(!menu->property("visible").toBool());
        QCOMPARE(menu->property("renamed").toInt(), 1);

        QMetaObject::invokeMethod(menu, "open");
        QTRY_VERIFY(menu->property("opened").toBool());
        QQuickItem* fromAction = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, fromAction),
                                  Q_ARG(int, 1));
        QVERIFY(fromAction);
        QCOMPARE(fromAction->property("text").toString(), QStringLiteral("Delete"));
        QVERIFY(fromAction->property("destructive").isValid());
        harness.click(fromAction);
        QTRY_VERIFY(!menu->property("visible").toBool());
        QCOMPARE(menu->property("deleted").toInt(), 1);
        QCOMPARE(menu->property("renamed").toInt(), 1);
    }

    // Open, a click outside or Escape closes the dialog; its title shows in the header.
    void dialogClosesFromOutside_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("click outside") << false;
        QTest::newRow("escape") << true;
    }

    void dialogClosesFromOutside() {
        QFETCH(bool, escape);
        ViewHarness harness;
        QVERIFY(harness.loadView(kViews + "AppDialog.qml", {{"title", "Rename folder"}},
                                 QSize(400, 300)));
        QQuickItem* title = item(harness, QStringLiteral("dialogTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Rename folder"));
        QObject* dialog = popupOf(harness, "QQuickDialog");
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());

        if (escape)
            QTest::keyClick(harness.window(), Qt::Key_Escape);
        else
            QTest::mouseClick(harness.window(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }
};

CORVALUND_TEST(SharedControlsTest)
#include "shared_controls_test.moc"
