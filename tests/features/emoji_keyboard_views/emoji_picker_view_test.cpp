#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "features/emoji_keyboard/emoji_catalog.h"
#include "features/emoji_keyboard/emoji_picker_model.h"
#include "services/preferences/preferences_store.h"
#include "test_registry.h"
#include "view_harness.h"

namespace {
constexpr int kWait = 10000;
const QString kView = QStringLiteral("qrc:/Corvalund/core/views/qml/EmojiPicker.qml");

// The picker as the message menu shows it, over a preferences file of its own.
struct PickerWorld {
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> preferences =
        std::make_shared<PreferencesStore>(dir.filePath("preferences.ini"));
    // As the program makes it: over the shipped table, read in the background.
    EmojiPickerModel model{preferences};
    // Last, so that the view goes before the model it shows.
    ViewHarness harness;
    QQuickItem* picker = nullptr;

    bool open() {
        picker = harness.loadView(kView,
                                  {{"model", QVariant::fromValue(&model)},
                                   {"emojiSize", 22},
                                   {"noRecentsText", "No Recents"},
                                   {"searchHint", "Search"}},
                                  QSize(300, 300));
        return picker && QTest::qWaitFor([this] { return model.ready(); }, kWait);
    }
    QQuickItem* item(const QString& name) { return qobject_cast<QQuickItem*>(harness.find(name)); }

    // Typed as a keyboard of that language does: one key press per character, carrying it.
    void type(const QString& text) {
        QQuickItem* field = item("emojiSearch");
        field->forceActiveFocus();
        QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), kWait);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(harness.window(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(harness.window(), &release);
        }
    }
};

QString emojiOf(const QString& code) {
    const auto catalog = EmojiCatalog::shared();
    return catalog->emojiOf(*catalog->find(code));
}
}  // namespace

class EmojiPickerViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    // Opens on the empty recent tab with the given text; a tab shows its emoji with the
    // indicator under it; a search in either language finds the cat, and a click on it
    // announces its text and code and makes it a recent emoji.
    void searchAndPick_data() {
        QTest::addColumn<QString>("query");
        QTest::newRow("english") << "cat";
        QTest::newRow("russian") << "кот";
        QTest::newRow("russian capitals") << "КОТ";
    }

    void searchAndPick() {
        QFETCH(QString, query);
        PickerWorld world;
        QVERIFY(world.open());
        QSignalSpy picked(world.picker, SIGNAL(emojiPicked(QString, QString)));
        QQuickItem* noRecents = world.item("emojiNoRecents");
        QVERIFY(noRecents->isVisible());
        QCOMPARE(noRecents->property("text").toString(), QStringLiteral("No Recents"));
        QCOMPARE(noRecents->property("font").value<QFont>().pixelSize(), 20);
        QCOMPARE(world.model.category(), EmojiCategory::recent);
        QCOMPARE(world.item("emojiSearch")->property("placeholderText").toString(),
                 QStringLiteral("Search"));

        world.harness.click("emojiCategory_animals");
        QCOMPARE(world.model.category(), EmojiCategory::animals);
        QVERIFY(!noRecents->isVisible());
        QQuickItem* indicator = world.item("emojiCategoryIndicator");
        QTRY_COMPARE_WITH_TIMEOUT(indicator->x(), 2 * indicator->width(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(world.item("emoji_1f408"), kWait);

        world.type(query);
        QCOMPARE(world.model.query(), query);
        QCOMPARE(world.model.category(), EmojiCategory::animals);
        QTRY_VERIFY_WITH_TIMEOUT(world.item("emoji_1f408"), kWait);
        QVERIFY(world.model.rowCount() < 30);
        world.harness.click("emoji_1f408");
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.first().at(0).toString(), emojiOf("1f408"));
        QCOMPARE(picked.first().at(1).toString(), QStringLiteral("1f408"));

        // A tab clears the search; the recent tab now holds the cat.
        world.harness.click("emojiCategory_recent");
        QCOMPARE(world.item("emojiSearch")->property("text").toString(), QString());
        QCOMPARE(world.model.rowCount(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(world.item("emoji_1f408"), kWait);
        QVERIFY(!noRecents->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(indicator->x(), 0.0, kWait);
    }

    // The tone button opens the six choices; a choice closes them and tones the emoji that
    // have tones, and the toned emoji is what a click announces.
    void skinTonePick() {
        PickerWorld world;
        QVERIFY(world.open());
        QSignalSpy picked(world.picker, SIGNAL(emojiPicked(QString, QString)));
        QQuickItem* tones = world.item("emojiTones");
        QVERIFY(!tones->isVisible());
        world.harness.click("emojiToneButton");
        QVERIFY(tones->isVisible());
        world.harness.click("emojiTone_3");
        QCOMPARE(world.model.skinTone(), 3);
        QVERIFY(!tones->isVisible());

        world.harness.click("emojiCategory_smileys");
        world.type("wave");
        QTRY_VERIFY_WITH_TIMEOUT(world.item("emoji_1f44b-1f3fd"), kWait);
        world.harness.click("emoji_1f44b-1f3fd");
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.first().at(0).toString(), QStringLiteral("\U0001F44B\U0001F3FD"));
        QCOMPARE(picked.first().at(1).toString(), QStringLiteral("1f44b-1f3fd"));
        QCOMPARE(world.preferences->getString("recentEmojis"), QStringLiteral("1f44b-1f3fd"));
    }
};

CORVALUND_TEST(EmojiPickerViewTest)
#include "emoji_picker_view_test.moc"
