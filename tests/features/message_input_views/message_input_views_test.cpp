/*
 * Drives the message composer's QML views through simulated mouse and key input and compares the
 * resulting properties, signals and visibility with expected values. Most tests build a local
 * ViewWorld, load one view or a small host scene into it, look items up by name and act on them
 * through the harness window. The _data slots supply the rows that the slot of the same name
 * fetches. Changes that may take time to settle, such as fades, scrolling and focus, are polled
 * with a timeout, while the rest are compared at once. The attach menu slot is shared by the whole
 * process, so it is closed after each test.
 */
#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "core/utils/text_helpers.h"
#include "features/emoji_keyboard/emoji_keyboard_cubit.h"
#include "features/message_input/attach_menu_slot.h"
#include "features/message_input/attachment_view_helpers.h"
#include "features/theme/theme.h"
#include "test_registry.h"
#include "view_harness.h"

namespace {
// Upper bound in milliseconds for the polling checks. They go on as soon as their condition holds,
// so a large value costs time only when a test fails.
constexpr int kWait = 10000;
const QString kViews = QStringLiteral("qrc:/Corvalund/MessageInput/views/");

// QFINDTESTDATA searches, among other places, beside the source file that expands it, and yields
// an empty string when nothing is found. The QML host scenes are loaded from disk this way, unlike
// the views under kViews, which come from the resources.
QString host(const char* file) {
    return QUrl::fromLocalFile(QFINDTESTDATA(file)).toString();
}

// An upload as the composer hands it to a tile.
QVariantMap upload(const QString& localId, const QString& filename, qint64 size, bool isImage,
                   const QString& path = {}, bool uploading = false, qint64 sent = 0,
                   qint64 total = -1, const QString& url = {}) {
    // Takes what follows the last dot, lowercased: "report.pdf" gives "pdf". A name without a dot
    // would give the whole name.
    const QString extension = filename.section(QLatin1Char('.'), -1).toLower();
    // Sizes and byte counts are passed as double, the number type QML's JavaScript works with. A
    // totalBytes of -1 stands for an unknown total.
    return {{"localId", localId},          {"filename", filename},
            {"extension", extension},      {"size", double(size)},
            {"isImage", isImage},          {"path", path},
            {"isUploading", uploading},    {"sentBytes", double(sent)},
            {"totalBytes", double(total)}, {"url", url}};
}

// Numbering starts at 1, so the row with index i in a view shows "User i+1". Ids run from 101,
// which keeps them distinct from row indexes.
QVariantList users(int count) {
    QVariantList list;
    for (int i = 1; i <= count; ++i)
        list.append(QVariantMap{{"userId", double(100 + i)},
                                {"fullName", QStringLiteral("User %1").arg(i)},
                                {"avatarUrl", QString()},
                                {"email", QStringLiteral("u%1@corvalund.test").arg(i)}});
    return list;
}

// One loaded view together with the harness that hosts it. Tests keep it as a local, so the
// harness goes when the test function returns, also when a failed check returns early.
struct ViewWorld {
    // Declared by value, so each ViewWorld has a harness of its own and no window carries over
    // from one data row to the next.
    ViewHarness harness;
    // Null until load() has succeeded. This struct never deletes it.
    QQuickItem* view = nullptr;

    // Returns false when the harness yields no view, so a caller wrapping it in QVERIFY stops
    // before it uses the null pointer.
    bool load(const QString& url, const QVariantMap& properties, QSize size) {
        view = harness.loadView(url, properties, size);
        return view != nullptr;
    }
    // Gives null both when nothing has that name and when the object found is not a visual item,
    // since qobject_cast passes null through.
    QQuickItem* item(const QString& name) { return qobject_cast<QQuickItem*>(harness.find(name)); }
    // Dereferences the item without a check, so call it only for names known to exist. It also
    // reads the text of hidden items.
    QString text(const QString& name) { return item(name)->property("text").toString(); }
    // isVisible() covers the ancestors too, so an item inside a hidden parent counts as not shown.
    // An item that does not exist gives false as well. Opacity plays no part: a fully faded item
    // still counts as shown.
    bool shown(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // Mouse events need whole window coordinates, so the item's local point is mapped to the scene
    // and rounded to the nearest pixel.
    QPoint scenePoint(QQuickItem* target, QPointF local) {
        return target->mapToScene(local).toPoint();
    }
    // The pointer going down on the item and coming up again, at `local` or its centre.
    void press(QQuickItem* target, std::optional<QPointF> local = std::nullopt) {
        // Without `local` the press lands in the middle: an item of 96 by 92 is hit at (48, 46) of
        // its own coordinates.
        const QPoint at =
            scenePoint(target, local.value_or(QPointF(target->width() / 2, target->height() / 2)));
        // Press and release go to the same point, computed once beforehand, so the release does
        // not follow an item that moves or vanishes in response to the press.
        QTest::mousePress(harness.window(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(harness.window(), Qt::LeftButton, {}, at);
    }
};
}  // namespace

// Qt Test runs the private slots as tests. For a slot with a _data partner it runs init(), the
// slot and cleanup() once per row, so rows must not depend on each other.
class MessageInputViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }
    // The slot is a singleton and outlives the ViewWorld of a test. Without this a menu left open
    // by a check that failed halfway would still be current in the next row.
    void cleanup() { AttachMenuSlot::instance()->close(); }

    // --- Upload progress -----------------------------------------------------------------

    void uploadFraction_data() {
        // Negative numbers in these two columns stand for an absent value and are turned into
        // std::nullopt by the test.
        QTest::addColumn<qint64>("sent");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("fraction");  // -1: none
        QTest::addColumn<QString>("percent");
        QTest::newRow("no total") << qint64(0) << qint64(-1) << -1.0 << QString();
        // A total of zero must give no fraction at all, since there is nothing to divide by.
        QTest::newRow("zero total") << qint64(10) << qint64(0) << -1.0 << QString();
        QTest::newRow("no bytes sent") << qint64(-1) << qint64(100) << -1.0 << QString();
        QTest::newRow("a quarter") << qint64(512) << qint64(2048) << 0.25 << "25%";
        // 3000 / 2048 is about 1.46, so the result has to be capped at 1 for the text to stay at
        // 100%.
        QTest::newRow("more than the total") << qint64(3000) << qint64(2048) << 1.0 << "100%";
        // 0.125 is 12.5 percent, which has to come out as 13, not be cut to 12.
        QTest::newRow("half a percent rounds up") << qint64(125) << qint64(1000) << 0.125 << "13%";
        QTest::newRow("a third") << qint64(1) << qint64(3) << 1.0 / 3 << "33%";
        // Zero bytes sent of a known total is a real fraction of 0, unlike the -1 rows, which have
        // none.
        QTest::newRow("nothing yet") << qint64(0) << qint64(2048) << 0.0 << "0%";
    }

    void uploadFraction() {
        QFETCH(qint64, sent);
        QFETCH(qint64, total);
        QFETCH(double, fraction);
        QFETCH(QString, percent);
        // Lets the table use plain integers where the function under test takes optionals: -1
        // becomes nullopt, while 0 stays a value.
        const auto known = [](qint64 v) { return v < 0 ? std::nullopt : std::optional(v); };
        // The leading :: is needed because inside this class the plain name means the test slot,
        // which hides the free function.
        const std::optional<double> got = ::uploadFraction(known(sent), known(total));
        QCOMPARE(got.has_value(), fraction >= 0);
        // Rows that expect no fraction end here, after the line above has confirmed its absence.
        // Going on would dereference an empty optional.
        if (!got) return;
        // QCOMPARE compares doubles with a small relative tolerance, which is what lets the row
        // for one third match. An expected 0 is matched only by 0.
        QCOMPARE(*got, fraction);
        QCOMPARE(uploadPercentText(*got), percent);
    }

    // --- Upload tiles --------------------------------------------------------------------

    // A file shows its type, size and name; an image without a local file its icon and no
    // size; a running upload the ring with its percentage, or a turning ring without a total.
    void tileContent_data() {
        QTest::addColumn<QVariantMap>("entry");
        QTest::addColumn<QString>("extension");  // "" for the image icon
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("veil");
        QTest::addColumn<double>("ring");      // -1: turning
        QTest::addColumn<QString>("percent");  // "": none
        QTest::addColumn<QString>("corner");
        // 1200000 bytes read as 1.2 MB, so units step by 1000; steps of 1024 would give 1.1. The
        // number and its unit are joined by U+202F, a narrow no-break space, and an ordinary space
        // would fail the comparison.
        QTest::newRow("finished file")
            << upload("a", "report.pdf", 1200000, false, {}, false, 0, -1, "/user_uploads/r.pdf")
            << "PDF" << QStringLiteral("1.2\u202fMB") << false << -1.0 << ""
            << "close_rounded";
        // The size column is empty because the tile shows no size for an image, although the entry
        // carries 5000 bytes.
        QTest::newRow("image without a file") << upload("b", "photo.png", 5000, true) << ""
                                              << "" << false << -1.0 << ""
                                              << "close_rounded";
        // An empty file still shows a size of 0 B, and with no total the ring turns and no
        // percentage appears.
        QTest::newRow("upload without a total")
            << upload("c", "empty.txt", 0, false, {}, true, 0, -1) << "TXT" << QStringLiteral("0\u202fB")
            << true << -1.0 << ""
            << "stop";
        QTest::newRow("upload a quarter through")
            << upload("d", "data.csv", 2048, false, {}, true, 512, 2048) << "CSV"
            << QStringLiteral("2\u202fKB") << true << 0.25 << "25%"
            << "stop";
        // 4096 sent of 2048 must fill the ring to 1.0 and read 100%, not 200%.
        QTest::newRow("more sent than the total")
            << upload("e", "data.csv", 2048, false, {}, true, 4096, 2048) << "CSV"
            << QStringLiteral("2\u202fKB") << true << 1.0 << "100%"
            << "stop";
    }

    void tileContent() {
        QFETCH(QVariantMap, entry);
        QFETCH(QString, extension);
        QFETCH(QString, size);
        QFETCH(bool, veil);
        QFETCH(double, ring);
        QFETCH(QString, percent);
        QFETCH(QString, corner);
        ViewWorld world;
        QVERIFY(world.load(kViews + "AttachmentTile.qml", {{"entry", entry}}, QSize(96, 92)));
        // The empty extension doubles as the mark of an image row, so each file row needs a
        // non-empty one.
        const bool image = extension.isEmpty();
        QCOMPARE(world.shown("attachmentTileImageIcon"), image);
        QCOMPARE(world.shown("attachmentTileExtension"), !image);
        QCOMPARE(world.shown("attachmentTileSize"), !image);
        QCOMPARE(world.shown("attachmentTileName"), !image);
        // None of the rows gives a local path, so the preview has to stay hidden for images too.
        QVERIFY(!world.shown("attachmentTilePreview"));
        if (!image) {
            QCOMPARE(world.text("attachmentTileExtension"), extension);
            QCOMPARE(world.text("attachmentTileSize"), size);
            QCOMPARE(world.text("attachmentTileName"), entry.value("filename").toString());
        }
        QCOMPARE(world.shown("attachmentTileUpload"), veil);
        if (veil) {
            // The ring is looked up only when the upload overlay is expected. Its value is -1
            // while the total is unknown, and exactly then the turning indicator shows in its
            // place.
            QQuickItem* ringItem = world.item("attachmentTileRing");
            QCOMPARE(ringItem->property("value").toDouble(), ring);
            QCOMPARE(world.shown("appProgressIndicator"), ring < 0);
            QCOMPARE(world.shown("attachmentTilePercent"), !percent.isEmpty());
            if (!percent.isEmpty()) QCOMPARE(world.text("attachmentTilePercent"), percent);
        }
        QQuickItem* cornerButton = world.item("attachmentTileCorner");
        QCOMPARE(cornerButton->property("iconName").toString(), corner);
        const Theme& theme = *world.harness.app().theme();
        // The colour is checked for the stop button alone, which uses the theme's error colour.
        // The close button's colour is left unchecked.
        if (corner == "stop")
            QCOMPARE(cornerButton->property("iconColor").value<QColor>(),
                     theme.colorScheme().error);
    }

    // An image with a local file shows it; given another upload the tile shows that one's own
    // content, and the finished entry of the same image without a path keeps the preview.
    void tilePreviewFollowsItsEntry() {
        // Declared before the ViewWorld, so it is destroyed after it and the picture stays on disk
        // while the view exists.
        QTemporaryDir dir;
        const QString path = dir.filePath("shot #1.png");
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(path));
        ViewWorld world;
        const QVariantMap running = upload("img", "shot #1.png", 900, true, path, true, 10, 900);
        QVERIFY(world.load(kViews + "AttachmentTile.qml", {{"entry", running}}, QSize(96, 92)));
        QQuickItem* preview = world.item("attachmentTilePreview");
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->property("source").toUrl(), QUrl::fromLocalFile(path));
        // Read without polling, so the picture has to be loaded by the time load() returns.
        QVERIFY(preview->property("loaded").toBool());
        QVERIFY(!world.shown("attachmentTileImageIcon"));
        QVERIFY(!world.shown("attachmentTileSize"));

        // Same localId but no path any more, as after a finished upload. The tile has to hold on
        // to the local file it already shows while the upload overlay goes.
        const QVariantMap finished =
            upload("img", "shot #1.png", 900, true, {}, false, 0, -1, "/user_uploads/s.png");
        world.view->setProperty("entry", finished);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->property("source").toUrl(), QUrl::fromLocalFile(path));
        QVERIFY(!world.shown("attachmentTileUpload"));

        // A different localId makes this another upload in the same tile, so the kept preview must
        // be dropped and the file's fields filled in.
        world.view->setProperty("entry", upload("doc", "notes.txt", 1500, false));
        QVERIFY(!preview->isVisible());
        QVERIFY(!world.shown("attachmentTileImageIcon"));
        QCOMPARE(world.text("attachmentTileExtension"), QStringLiteral("TXT"));
        QCOMPARE(world.text("attachmentTileSize"), QStringLiteral("1.5\u202fKB"));
        QCOMPARE(world.text("attachmentTileName"), QStringLiteral("notes.txt"));
        // The object name carries the localId, so it has to follow the entry. The strip test finds
        // its tiles by such names.
        QCOMPARE(world.view->objectName(), QStringLiteral("attachmentTile_doc"));
    }

    // Of two tiles in the strip, the one left after the first goes shows its own content; the
    // strip goes with the last tile.
    void stripAfterRemovingTheFirst() {
        QTemporaryDir dir;
        const QString path = dir.filePath("first.png");
        QImage picture(20, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path));
        ViewWorld world;
        const QVariantMap first = upload("one", "first.png", 300, true, path);
        const QVariantMap second = upload("two", "report.pdf", 1200000, false);
        QVERIFY(world.load(kViews + "AttachmentStrip.qml",
                           {{"uploads", QVariantList{first, second}}}, QSize(400, 100)));
        // The strip is 100 high in layout and its list 92, the same height the tile tests load a
        // single tile at.
        QCOMPARE(world.view->implicitHeight(), 100.0);
        QQuickItem* list = world.item("attachmentStripList");
        QCOMPARE(list->height(), 92.0);
        // Polled because the list may create its tiles only after the view has loaded.
        QTRY_VERIFY_WITH_TIMEOUT(world.item("attachmentTile_two"), kWait);
        QCOMPARE(world.item("attachmentTile_one")->x(), 0.0);
        // One tile width of 96 plus a gap of 8 puts the second tile at 104.
        QCOMPARE(world.item("attachmentTile_two")->x(), 96.0 + 8);

        world.view->setProperty("uploads", QVariantList{second});
        QTRY_VERIFY_WITH_TIMEOUT(!world.item("attachmentTile_one"), kWait);
        // Fetched again after the removal, as the list is free to reuse a tile or build a new one.
        // The checks that follow search inside this tile only, so that a same-named item of
        // another tile cannot answer. A picture left over from the first upload would show up
        // here.
        QQuickItem* tile = world.item("attachmentTile_two");
        QVERIFY(!itemInside(tile, "attachmentTilePreview")->isVisible());
        QVERIFY(!itemInside(tile, "attachmentTileImageIcon")->isVisible());
        QCOMPARE(itemInside(tile, "attachmentTileExtension")->property("text").toString(),
                 QStringLiteral("PDF"));
        QCOMPARE(itemInside(tile, "attachmentTileName")->property("text").toString(),
                 QStringLiteral("report.pdf"));

        world.view->setProperty("uploads", QVariantList{});
        // Hiding is not enough: the implicit height must also drop from 100 to 0, or the layout
        // would keep an empty band.
        QVERIFY(!world.view->isVisible());
        QCOMPARE(world.view->implicitHeight(), 0.0);
    }

    // The corner button cancels a running upload and removes a finished one; a tap on the tile
    // opens only a finished image, at the organization's address.
    void tileActions_data() {
        // An empty `opened` means that no openImage signal is expected. Otherwise it holds the
        // full address the signal must carry.
        QTest::addColumn<QVariantMap>("entry");
        QTest::addColumn<bool>("onCorner");
        QTest::addColumn<int>("cancels");
        QTest::addColumn<int>("removes");
        QTest::addColumn<QString>("opened");
        const QString url = QStringLiteral("/user_uploads/2/ab/cat.png");
        QTest::newRow("corner of a running upload")
            << upload("x", "cat.png", 10, true, {}, true, 1, 10) << true << 1 << 0 << "";
        QTest::newRow("corner of a finished image")
            << upload("x", "cat.png", 10, true, {}, false, 0, -1, url) << true << 0 << 1 << "";
        // The entry has only a path on the server. The tile has to put baseUrl in front of it
        // before it emits the signal.
        QTest::newRow("tap on a finished image")
            << upload("x", "cat.png", 10, true, {}, false, 0, -1, url) << false << 0 << 0
            << "https://org.corvalund.test" + url;
        QTest::newRow("tap on an uploading image")
            << upload("x", "cat.png", 10, true, {}, true, 1, 10) << false << 0 << 0 << "";
        QTest::newRow("tap on a finished file")
            << upload("x", "a.pdf", 10, false, {}, false, 0, -1, "/user_uploads/a.pdf") << false
            << 0 << 0 << "";
    }

    void tileActions() {
        QFETCH(QVariantMap, entry);
        QFETCH(bool, onCorner);
        QFETCH(int, cancels);
        QFETCH(int, removes);
        QFETCH(QString, opened);
        ViewWorld world;
        QVERIFY(world.load(kViews + "AttachmentTile.qml",
                           {{"entry", entry}, {"baseUrl", "https://org.corvalund.test"}},
                           QSize(96, 92)));
        // These signals are declared in QML and have no C++ member pointer, hence the string form
        // of SIGNAL.
        QSignalSpy cancel(world.view, SIGNAL(cancel(QString)));
        QSignalSpy remove(world.view, SIGNAL(remove(QString)));
        QSignalSpy open(world.view, SIGNAL(openImage(QString)));
        // The tile itself is clicked at (30, 60), low and to the left, where the corner button
        // does not take the click. The tap rows expecting no cancel and no remove depend on that.
        if (onCorner)
            world.harness.click("attachmentTileCorner");
        else
            world.harness.click(world.view, Qt::LeftButton, QPointF(30, 60));
        QCOMPARE(cancel.count(), cancels);
        QCOMPARE(remove.count(), removes);
        // first().first() is the first argument of the first emission, here the localId of the
        // upload.
        if (cancels) QCOMPARE(cancel.first().first().toString(), QStringLiteral("x"));
        if (removes) QCOMPARE(remove.first().first().toString(), QStringLiteral("x"));
        QCOMPARE(open.count(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty()) QCOMPARE(open.first().first().toString(), opened);
    }

    // An attachment kept from an edited message: a file shows its type and name; the corner
    // button asks for its removal.
    void editingTile() {
        ViewWorld world;
        const QVariantMap file{{"name", "plan.docx"},
                               {"extension", "docx"},
                               {"url", "/user_uploads/plan.docx"},
                               {"isImage", false}};
        QVERIFY(world.load(kViews + "EditingAttachmentTile.qml",
                           {{"attachment", file}, {"baseUrl", "https://org.corvalund.test"}},
                           QSize(84, 96)));
        QCOMPARE(world.text("editingAttachmentExtension"), QStringLiteral("DOCX"));
        QCOMPARE(world.text("editingAttachmentName"), QStringLiteral("plan.docx"));
        // Checks that the image item does not exist at all for a file, which is stricter than
        // being hidden.
        QVERIFY(!world.item("editingAttachmentImage"));
        // Unlike the upload tile's signal this one has no argument, so the receiver must know
        // which attachment the tile stands for.
        QSignalSpy remove(world.view, SIGNAL(remove()));
        world.harness.click("editingAttachmentRemove");
        QCOMPARE(remove.count(), 1);
        QCOMPARE(world.item("editingAttachmentRemove")->property("iconName").toString(),
                 QStringLiteral("delete_outline"));
    }

    // --- Attach menu ---------------------------------------------------------------------

    // The pointer going down opens the menu 8 to the right of and 116 above it; another press,
    // on the same button or on another composer's, replaces it; an entry asks the button that
    // opened it for its pick and closes the menu; a tap outside closes it.
    void attachMenu_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("images");
        QTest::newRow("pick a file") << "attachPickFile" << false;
        QTest::newRow("pick an image") << "attachPickImage" << true;
    }

    void attachMenu() {
        QFETCH(QString, entry);
        QFETCH(bool, images);
        ViewWorld world;
        QVERIFY(world.load(host("AttachHost.qml"), {}, QSize(700, 420)));
        AttachMenuSlot* slot = AttachMenuSlot::instance();
        QQuickItem* first = world.item("firstAttach");
        QQuickItem* second = world.item("secondAttach");

        // An off-centre point, so the checks below can tell a menu placed by the pointer from one
        // placed by the button's edge or middle.
        world.press(first, QPointF(5, 7));
        QObject* menu = slot->current();
        QVERIFY(menu);
        const QPointF pointer = first->mapToScene(QPointF(5, 7));
        // With the pointer at (100, 300) the menu would get left 108 and top 184. Its box is 100
        // high, so it would end at 284, 16 above the pointer.
        QCOMPARE(menu->property("leftOffset").toDouble(), pointer.x() + 8);
        QCOMPARE(menu->property("topOffset").toDouble(), pointer.y() - 116);
        QQuickItem* box = itemInside(qobject_cast<QQuickItem*>(menu), "overlayBox");
        QCOMPARE(box->width(), 240.0);
        QCOMPARE(box->height(), 100.0);
        QCOMPARE(world.text("attachmentActionLabel"), QStringLiteral("Pick a file"));

        world.press(first, QPointF(20, 20));
        QObject* again = slot->current();
        // The old menu is compared by address only and is not used again, since it has been
        // replaced.
        QVERIFY(again && again != menu);
        QCOMPARE(again->property("topOffset").toDouble(),
                 first->mapToScene(QPointF(20, 20)).y() - 116);
        world.press(second);
        QObject* other = slot->current();
        QVERIFY(other && other != again);
        QCOMPARE(other->property("leftOffset").toDouble(),
                 second->mapToScene(QPointF(second->width() / 2, 0)).x() + 8);
        // A replaced menu may linger for a while under the same name. Polling until the name finds
        // either nothing or the new menu keeps old ones from interfering with what follows.
        QTRY_VERIFY_WITH_TIMEOUT(!world.item("attachMenu") || world.item("attachMenu") == other,
                                 kWait);

        // Clicked once it has grown into place: at scale 0 every point of it lies at one corner.
        QQuickItem* otherBox = itemInside(qobject_cast<QQuickItem*>(other), "overlayBox");
        QTRY_COMPARE_WITH_TIMEOUT(otherBox->scale(), 1.0, kWait);
        // Spies on both buttons show that the pick reaches the one that opened the menu. The first
        // button must stay silent although it opened the two earlier menus.
        QSignalSpy firstFiles(first, SIGNAL(pickFiles()));
        QSignalSpy secondFiles(second, SIGNAL(pickFiles()));
        QSignalSpy secondImages(second, SIGNAL(pickImages()));
        world.harness.click(itemInside(qobject_cast<QQuickItem*>(other), entry));
        // Compared without polling: choosing an entry has to empty the slot before the click
        // returns.
        QCOMPARE(slot->current(), nullptr);
        QCOMPARE(secondImages.count(), images ? 1 : 0);
        QCOMPARE(secondFiles.count(), images ? 0 : 1);
        QCOMPARE(firstFiles.count(), 0);

        world.press(first);
        QVERIFY(slot->current());
        // (650, 30) is near the top right of the 700 by 420 scene, clear of the open menu. Closing
        // this way must not count as a pick, which the last check confirms.
        world.harness.click(world.view, Qt::LeftButton, QPointF(650, 30));
        QTRY_COMPARE_WITH_TIMEOUT(slot->current(), nullptr, kWait);
        QCOMPARE(firstFiles.count(), 0);
    }

    // --- Emoji toggle --------------------------------------------------------------------

    // Each press from each state, on a wide and on a narrow window: the state it leaves, how
    // many state changes it took, the icon and where the focus goes.
    void emojiToggle_data() {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("fromShow");
        QTest::addColumn<qreal>("fromHeight");
        QTest::addColumn<bool>("focusBefore");
        QTest::addColumn<bool>("toShow");
        QTest::addColumn<qreal>("toHeight");
        QTest::addColumn<int>("changes");
        QTest::addColumn<bool>("focusAfter");
        // Opening takes the field's focus: the panel shows only while the field lacks it.
        QTest::newRow("wide, first open")
            << true << false << 0.0 << true << true << 300.0 << 2 << false;
        // On a wide window closing sets the height back to 0, while the narrow rows keep 300 after
        // closing.
        QTest::newRow("wide, close")
            << true << true << 300.0 << false << false << 0.0 << 1 << false;
        // Two changes are expected even though the height is 300 both before and after, so a wide
        // open does not take the shortcut of the last row.
        QTest::newRow("wide, open with height")
            << true << false << 300.0 << true << true << 300.0 << 2 << false;
        QTest::newRow("narrow, first open")
            << false << false << 0.0 << true << true << 300.0 << 2 << false;
        QTest::newRow("narrow, close gives the field the focus")
            << false << true << 300.0 << false << false << 300.0 << 1 << true;
        // With the height kept from before, only the show flag changes, hence a single signal
        // instead of two.
        QTest::newRow("narrow, reopen without asking the height")
            << false << false << 300.0 << true << true << 300.0 << 1 << false;
    }

    void emojiToggle() {
        QFETCH(bool, wide);
        QFETCH(bool, fromShow);
        QFETCH(qreal, fromHeight);
        QFETCH(bool, focusBefore);
        QFETCH(bool, toShow);
        QFETCH(qreal, toHeight);
        QFETCH(int, changes);
        QFETCH(bool, focusAfter);
        // Declared before the ViewWorld, so the view that holds a pointer to it is destroyed
        // first.
        EmojiKeyboardCubit cubit;
        // The row's height serves only as a flag here, since setHeight() is called without an
        // argument. Rows that start with a height therefore give 300, the value the state checks
        // expect.
        if (fromHeight > 0) cubit.setHeight();
        if (fromShow) cubit.setShowEmojiKeyboard(true);
        ViewWorld world;
        QVERIFY(world.load(host("ToggleHost.qml"),
                           {{"cubit", QVariant::fromValue(&cubit)}, {"wide", wide}},
                           QSize(400, 120)));
        QQuickItem* field = world.item("hostField");
        // The focus has to be settled before the press, or losing it could not be told from never
        // having had it.
        if (focusBefore) {
            field->forceActiveFocus();
            QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), kWait);
        }
        // Created after the setup calls, so their signals are not part of the count.
        QSignalSpy spy(&cubit, &EmojiKeyboardCubit::stateChanged);
        QQuickItem* toggle = world.item("hostToggle");
        // It acts as the pointer goes down, before the release.
        const QPoint at = world.scenePoint(toggle, QPointF(toggle->width() / 2, 15));
        // Press and release are sent apart, so the state can be checked between them.
        QTest::mousePress(world.harness.window(), Qt::LeftButton, {}, at);
        // The extra parentheses keep the macro from splitting the braced value at its comma.
        QCOMPARE(cubit.state(), (EmojiKeyboardState{toShow, toHeight}));
        QTest::mouseRelease(world.harness.window(), Qt::LeftButton, {}, at);
        // Counted after the release, so a toggle that acted on both press and release would fail
        // here and in the repeated state check.
        QCOMPARE(spy.count(), changes);
        QCOMPARE(cubit.state(), (EmojiKeyboardState{toShow, toHeight}));
        QTRY_COMPARE_WITH_TIMEOUT(field->hasActiveFocus(), focusAfter, kWait);
        // Both icons stay in the scene and swap by opacity, which is why visibility would not tell
        // them apart. Only the icon that ends up showing has to finish unrotated.
        QTRY_COMPARE_WITH_TIMEOUT(world.item("emojiToggleKeyboard")->opacity(), toShow ? 1.0 : 0.0,
                                  kWait);
        QTRY_COMPARE_WITH_TIMEOUT(world.item("emojiToggleSmile")->opacity(), toShow ? 0.0 : 1.0,
                                  kWait);
        QTRY_COMPARE_WITH_TIMEOUT(
            world.item(toShow ? "emojiToggleKeyboard" : "emojiToggleSmile")->rotation(), 0.0,
            kWait);
    }

    // --- Mention suggestions -------------------------------------------------------------

    // Down and Up move the highlight without wrapping; Enter picks the highlighted user.
    void mentionKeys_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("highlighted");
        // Starting at 0, five steps down go 1, 2 and then stay at 2, the last index of three rows.
        QTest::newRow("down five times of three") << 3 << "ddddd" << 2;
        QTest::newRow("up at the first") << 3 << "u" << 0;
        // Goes 0, 1, 2 and back to 1.
        QTest::newRow("down twice, up once") << 3 << "ddu" << 1;
        QTest::newRow("one user") << 1 << "dd" << 0;
    }

    void mentionKeys() {
        QFETCH(int, count);
        QFETCH(QString, keys);
        QFETCH(int, highlighted);
        ViewWorld world;
        QVERIFY(world.load(kViews + "MentionSuggestions.qml",
                           {{"isVisible", true},
                            {"suggestionsCount", count},
                            {"filteredSuggestions", users(count)}},
                           QSize(300, 200)));
        QSignalSpy selected(world.view, SIGNAL(selected(QString)));
        world.view->forceActiveFocus();
        // Key events sent to the window reach the item with active focus, so the keys must wait
        // until the popup has it.
        QTRY_VERIFY_WITH_TIMEOUT(world.view->hasActiveFocus(), kWait);
        // Each letter is one key press: d is Down and anything else is Up.
        for (const QChar key : keys)
            QTest::keyClick(world.harness.window(), key == 'd' ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(world.view->property("focusedIndex").toInt(), highlighted);
        for (int i = 0; i < count; ++i) {
            QQuickItem* row = world.item(QStringLiteral("mentionRow_%1").arg(i));
            // Read without polling, so the highlight must switch at once. The 0.0 for the other
            // rows also catches one left behind on an earlier row.
            QCOMPARE(itemInside(row, "mentionRowHighlight")->opacity(), i == highlighted ? 0.1 : 0.0);
        }
        QTest::keyClick(world.harness.window(), Qt::Key_Return);
        QCOMPARE(selected.count(), 1);
        // The signal carries the user's full name, and names count from 1 while rows count from 0.
        QCOMPARE(selected.first().first().toString(),
                 QStringLiteral("User %1").arg(highlighted + 1));
    }

    // The highlight stays within a list that changes length and returns to the first row
    // each time the popup shows again; moving scrolls the highlighted row near the top.
    void mentionHighlightFollowsTheList() {
        ViewWorld world;
        QVERIFY(world.load(
            kViews + "MentionSuggestions.qml",
            {{"isVisible", true}, {"suggestionsCount", 10}, {"filteredSuggestions", users(10)}},
            QSize(300, 200)));
        QObject* popup = world.view;
        // The pointer away from the rows: a row scrolled under it would take the highlight.
        QTest::mouseMove(world.harness.window(), QPoint(-20, -20));
        // The popup's functions are called directly, so focus plays no part here. An unknown
        // method name would only make invokeMethod return false, which the index check after the
        // loop would expose.
        for (int i = 0; i < 7; ++i) QMetaObject::invokeMethod(popup, "moveNext");
        QCOMPARE(popup->property("focusedIndex").toInt(), 7);
        // Rows are 44 high with gaps of 4, hence a step of 48. Row 7 would scroll to 7 * 48 - 8 =
        // 328, but the content allows no more than 10 * 44 + 9 * 4 + 8 - 200 = 284.
        QQuickItem* list = world.item("mentionSuggestionsList");
        // Row 7 at 7 x 48, 8 below the list's top; the end of the list stops it first.
        QTRY_COMPARE_WITH_TIMEOUT(list->property("contentY").toDouble(),
                                  10 * 44 + 9 * 4 + 8 - 200.0, kWait);
        // Back from row 7 to row 3, which is far enough from the end to reach its place: 3 * 48 -
        // 8 = 136.
        for (int i = 0; i < 4; ++i) QMetaObject::invokeMethod(popup, "movePrevious");
        QTRY_COMPARE_WITH_TIMEOUT(list->property("contentY").toDouble(), 3 * 48 - 8.0, kWait);
        // Returns to row 7, so the shorter lists set next really leave the index out of range.
        for (int i = 0; i < 4; ++i) QMetaObject::invokeMethod(popup, "moveNext");

        // With two users left the index is pulled from 7 to 1, the last valid row.
        popup->setProperty("filteredSuggestions", users(2));
        QCOMPARE(popup->property("focusedIndex").toInt(), 1);
        // An empty list has no valid row, and the index has to rest at 0 rather than at -1.
        popup->setProperty("filteredSuggestions", QVariantList{});
        QCOMPARE(popup->property("focusedIndex").toInt(), 0);
        // The list grows again from empty and the index goes on from 0, so two moves reach 2.
        popup->setProperty("filteredSuggestions", users(3));
        QMetaObject::invokeMethod(popup, "moveNext");
        QMetaObject::invokeMethod(popup, "moveNext");
        QCOMPARE(popup->property("focusedIndex").toInt(), 2);

        // Hiding is polled because the popup may stay visible while it fades. Once it is gone it
        // must also be disabled, so that it takes no input.
        popup->setProperty("isVisible", false);
        QTRY_VERIFY_WITH_TIMEOUT(!popup->property("visible").toBool(), kWait);
        QVERIFY(!popup->property("enabled").toBool());
        popup->setProperty("isVisible", true);
        // The index was 2 when the popup was hidden. It has to be 0 as soon as isVisible is set,
        // before the fade-in polled below has ended.
        QCOMPARE(popup->property("focusedIndex").toInt(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(popup->property("opacity").toDouble(), 1.0, kWait);
    }

    // The mouse highlights the row under it, which the composer's Enter then picks; a click
    // picks its row.
    void mentionPointer() {
        ViewWorld world;
        QVERIFY(world.load(
            kViews + "MentionSuggestions.qml",
            {{"isVisible", true}, {"suggestionsCount", 3}, {"filteredSuggestions", users(3)}},
            QSize(300, 200)));
        QSignalSpy selected(world.view, SIGNAL(selected(QString)));
        QQuickItem* row = world.item("mentionRow_1");
        // y = 22 is the middle of a row 44 high, so the pointer is well inside row 1.
        QTest::mouseMove(world.harness.window(), world.scenePoint(row, QPointF(40, 22)));
        QTRY_COMPARE_WITH_TIMEOUT(world.view->property("focusedIndex").toInt(), 1, kWait);
        QMetaObject::invokeMethod(world.view, "selectFocused");
        QCOMPARE(selected.count(), 1);
        // takeFirst() empties the spy, so the count after the click below starts from zero again.
        QCOMPARE(selected.takeFirst().first().toString(), QStringLiteral("User 2"));
        world.harness.click("mentionRow_2");
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.takeFirst().first().toString(), QStringLiteral("User 3"));
    }

    // Before the users are loaded a spinner; then the list, with the thin bar while a filtering
    // runs; a query matching nobody says so, and Enter then picks nothing.
    void mentionContent_data() {
        // `loaded` is the number of users known and `filtered` how many match the query. No loaded
        // users gives the spinner; otherwise no matches gives the text, and only a non-empty list
        // can have the bar.
        QTest::addColumn<int>("loaded");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<int>("filtered");
        QTest::addColumn<QString>("shown");  // spinner, list, nothing
        QTest::addColumn<bool>("bar");
        // Pending is true here and yet no bar is expected, as the spinner already shows that work
        // is going on.
        QTest::newRow("users not loaded yet") << 0 << true << 0 << "spinner" << false;
        QTest::newRow("list") << 5 << false << 3 << "list" << false;
        QTest::newRow("list while filtering") << 5 << true << 3 << "list" << true;
        QTest::newRow("nobody matches") << 5 << false << 0 << "nothing" << false;
        QTest::newRow("nobody matches yet, filtering") << 5 << true << 0 << "nothing" << false;
    }

    void mentionContent() {
        QFETCH(int, loaded);
        QFETCH(bool, pending);
        QFETCH(int, filtered);
        QFETCH(QString, shown);
        QFETCH(bool, bar);
        ViewWorld world;
        QVERIFY(world.load(kViews + "MentionSuggestions.qml",
                           {{"isVisible", true},
                            {"suggestionsCount", loaded},
                            {"isPending", pending},
                            {"filteredSuggestions", users(filtered)}},
                           QSize(300, 200)));
        QCOMPARE(world.shown("mentionSuggestionsSpinner"), shown == "spinner");
        QCOMPARE(world.shown("mentionSuggestionsList"), shown == "list");
        QCOMPARE(world.shown("mentionSuggestionsNothingFound"), shown == "nothing");
        QCOMPARE(world.shown("mentionSuggestionsBar"), bar);
        // Checked in all rows, since text() also reads the label while it is hidden.
        QCOMPARE(world.text("mentionSuggestionsNothingFound"), QStringLiteral("Nothing found"));
        QQuickItem* card = world.item("mentionSuggestionsCard");
        QCOMPARE(card->size(), QSizeF(300, 200));
        QCOMPARE(card->property("radius").toDouble(), 12.0);
        QSignalSpy selected(world.view, SIGNAL(selected(QString)));
        world.view->forceActiveFocus();
        QTest::keyClick(world.harness.window(), Qt::Key_Return);
        QMetaObject::invokeMethod(world.view, "selectFocused");
        // The Return key and the direct call must each emit once, which makes two. With nothing to
        // pick, both have to stay silent, also while the spinner shows.
        QCOMPARE(selected.count(), filtered > 0 ? 2 : 0);
    }
};

// The class uses Q_OBJECT inside a source file, so the generated .moc file has to be included
// below, after the class definition, for the slots to be found.
CORVALUND_TEST(MessageInputViewsTest)
#include "message_input_views_test.moc"
