/*
 * Drives the HTML message view as a user would, with clicks, drags and keys, and checks the
 * outcome from outside: signals, item properties, requests the fake server received and addresses
 * the desktop recorder holds. A World joins these parts; a test sets the server's answers, shows a
 * list of blocks, attaches spies to the view, acts and then compares. That order matters, as the
 * view exists only once show() has run and may ask for a picture at once. Blocks are maps built by
 * the helpers below or made from HTML by renderMessageHtml.
 */
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "app/app_scope.h"
#include "core/views/anchored_popup.h"
#include "core/views/desktop_opener.h"
#include "core/views/link_launcher.h"
#include "core/views/message/message_html_renderer.h"
#include "features/download_files/download_files_cubit.h"
#include "features/theme/theme.h"
#include "hostile_bodies.h"
#include "recording_opener.h"
#include "test_registry.h"
#include "view_harness.h"

namespace {
// Milliseconds, for waits that hang on the server, a download or a dialog; plain QTRY checks keep
// Qt Test's own 5 seconds.
constexpr int kWait = 10000;
const QString kView = QStringLiteral("qrc:/Corvalund/core/views/qml/MessageHtml.qml");

// The block builders return maps of the shape the view reads, so a test can show a structure
// without writing HTML for all of it; the kind decides which other keys matter.
QVariantMap text(const QString& html) {
    return {{"kind", "text"}, {"html", html}, {"plain", QString()}};
}
QVariantMap quote(const QVariantList& blocks) {
    return {{"kind", "quote"}, {"blocks", blocks}};
}
QVariantMap spoiler(const QString& header, const QVariantList& blocks) {
    return {{"kind", "spoiler"}, {"header", header}, {"blocks", blocks}};
}
QVariantMap image(const QString& url, int width, int height) {
    return {{"kind", "image"}, {"url", url}, {"link", url}, {"width", width}, {"height", height}};
}
QVariantMap file(const QString& href, const QString& label) {
    return {{"kind", "file"}, {"href", href}, {"label", label}};
}

// Without a second argument the whole body goes out at once. From 0 up it is the number of bytes
// sent before the answer stalls: 250 of 1000 holds a download at a quarter until the server's
// releaseHeld() is called.
FakeResponse bytes(const QByteArray& body, qint64 stallAfter = -1) {
    FakeResponse response;
    response.body = body;
    response.contentType = "application/octet-stream";
    if (stallAfter >= 0) {
        response.cutAfter = stallAfter;
        response.stallAfterCut = true;
    }
    return response;
}

// Encodes a picture of one colour in memory, so a test can serve a PNG that decodes without
// keeping a file for it.
QByteArray pngBytes(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(0x2b, 0x3a, 0x67));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return data;
}

// A point on the text of a block just before the character at `position` (its end for -1),
// on the middle of that line.
QPointF textPoint(QQuickItem* block, int position) {
    if (position < 0) position = block->property("length").toInt();
    QRectF caret;
    // The text item's class has no public C++ header, so its methods are called by name; name and
    // argument types must match, or the call fails and the rectangle stays empty.
    QMetaObject::invokeMethod(block, "positionToRectangle", Q_RETURN_ARG(QRectF, caret),
                              Q_ARG(int, position));
    return QPointF(caret.x() + 0.5, caret.center().y());
}

// Counts in the text as shown, without its markup, which is how positions in the block are counted
// too. A word not found gives -1, and textPoint takes that for the end of the text.
int indexIn(QQuickItem* block, const QString& word) {
    QString plain;
    QMetaObject::invokeMethod(block, "getText", Q_RETURN_ARG(QString, plain), Q_ARG(int, 0),
                              Q_ARG(int, block->property("length").toInt()));
    return int(plain.indexOf(word));
}

// Walks the item tree depth first, an item before its children, and takes hidden items as well.
// Tests rely on that order: in a body with a quote after a text, index 0 is the text and index 1
// the quoted one.
void collectNamed(QQuickItem* item, const QString& name, QList<QQuickItem*>& out) {
    if (item->objectName() == name) out.append(item);
    for (QQuickItem* child : item->childItems()) collectNamed(child, name, out);
}

// A message body alone in a window, with the organization signed in and current (its fake
// server serves the uploads) and the desktop replaced by a recorder.
struct World {
    ViewHarness harness;
    OrganizationEntity organization;
    // Installing happens as the member is initialised, before the organization is added and before
    // a view can open an address. World has no destructor to undo it; cleanup() of the test class
    // does.
    std::shared_ptr<RecordingOpener::Log> desktop = RecordingOpener::install();
    QQuickItem* view = nullptr;

    World() { organization = harness.addSignedInOrganization(QStringLiteral("Acme")); }

    FakeChatServer& server() { return harness.serverOf(organization); }
    QString base() { return server().baseUrl(); }
    DownloadFilesCubit* downloads() { return harness.app().scope()->downloadFilesCubit(); }

    // The pointer turns into a bool, so a view that failed to load gives false for QVERIFY.
    bool show(const QVariantList& blocks, QSize size = QSize(600, 500)) {
        view = harness.loadView(kView, {{"blocks", blocks}}, size);
        return view;
    }
    QList<QQuickItem*> all(const QString& name) {
        QList<QQuickItem*> found;
        collectNamed(harness.window()->contentItem(), name, found);
        return found;
    }
    // Null when nothing has the name and also when the object is no visual item; a popup is such
    // an object and has to be taken from harness.find as a QObject.
    QQuickItem* item(const QString& name) { return qobject_cast<QQuickItem*>(harness.find(name)); }
    QStringList downloadedHrefs() {
        QStringList hrefs;
        for (const DownloadFileEntity& entry : downloads()->state().files)
            hrefs.append(hrefOf(entry));
        return hrefs;
    }
    // Drags across the text block from one point to another, as a user selects.
    void drag(QQuickItem* block, QPointF from, QPointF to) {
        QQuickWindow* window = harness.window();
        // Both points are in the block's own coordinates and may lie outside it, which is how a
        // drag ends in another block. The pointer moves in four equal steps, to 20, 40, 60 and 80
        // px for a drag of 80, so the view sees a movement and not one jump, and the release comes
        // where the last move ended.
        const QPoint start = block->mapToScene(from).toPoint();
        const QPoint end = block->mapToScene(to).toPoint();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(window, start + (end - start) * step / 4);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end);
    }
};
}  // namespace

class MessageHtmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }
    // World puts a recorder in place for the whole process. Qt Test runs this after each test and
    // data row, a failed one too, so no test leaves its recorder to the next.
    void cleanup() { DesktopOpener::replace(nullptr); }

    // A tap on a link of the text: a mention goes to the host alone; the organization's own
    // uploads are downloaded (the path alone); every other link goes to the launcher, resolved
    // against the organization's address, which opens its own pages without a question, asks
    // before any other web address and any mail or telephone address (and never lets a mail
    // program attach a file), and refuses schemes that are not web, mail or telephone.
    void linkTaps_data() {
        QTest::addColumn<QString>("href");      // {base}: the organization's address
        QTest::addColumn<QString>("outcome");   // opened, asked (then opened), refused,
                                                // downloaded, mention
        QTest::addColumn<QString>("expected");  // the address opened or the path downloaded
        QTest::newRow("own page") << "{base}/#narrow/stream/1-general"
                                  << "opened"
                                  << "{base}/#narrow/stream/1-general";
        // A reference that is a fragment alone keeps the base's path unchanged, so no slash
        // appears before the "#", unlike in the row above.
        QTest::newRow("fragment, resolved") << "#narrow/stream/1-general"
                                            << "opened"
                                            << "{base}#narrow/stream/1-general";
        QTest::newRow("mail") << "mailto:ann@example.com"
                              << "asked"
                              << "mailto:ann@example.com";
        // The parameter is in capitals to show that its case does not matter; it is dropped and
        // the subject stays.
        QTest::newRow("mail asking to attach a file")
            << "mailto:ann@example.com?subject=Hi&ATTACH=/home/me/.ssh/id_rsa"
            << "asked"
            << "mailto:ann@example.com?subject=Hi";
        QTest::newRow("telephone") << "tel:+4930123"
                                   << "asked"
                                   << "tel:+4930123";
        QTest::newRow("another site") << "https://other.test/x"
                                      << "asked"
                                      << "https://other.test/x";
        // The path looks like an upload, but the host is not the organization's, so it counts as
        // any other web address.
        QTest::newRow("foreign upload video") << "http://any-host/user_uploads/a.mp4"
                                              << "asked"
                                              << "http://any-host/user_uploads/a.mp4";
        // For this row and the next the scheme decides: an upload path, even on the server's own
        // host, is not enough for a download.
        QTest::newRow("file upload") << "file:///user_uploads/2/ab/x.pdf"
                                     << "refused"
                                     << "";
        QTest::newRow("smb upload on the own host") << "smb://127.0.0.1/user_uploads/2/ab/x.pdf"
                                                    << "refused"
                                                    << "";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "refused"
                                    << "";
        QTest::newRow("upload path") << "/user_uploads/2/ab/x.pdf"
                                     << "downloaded"
                                     << "/user_uploads/2/ab/x.pdf";
        // Address and query are cut off, so the download is asked for by its path alone, without
        // "?dl=1".
        QTest::newRow("own upload, absolute") << "{base}/user_uploads/2/ab/y.pdf?dl=1"
                                              << "downloaded"
                                              << "/user_uploads/2/ab/y.pdf";
        QTest::newRow("mention") << "corvalund-mention:12"
                                 << "mention"
                                 << "12";
    }

    void linkTaps() {
        QFETCH(QString, href);
        QFETCH(QString, outcome);
        QFETCH(QString, expected);
        World world;
        world.server().onPattern("GET", "/user_uploads/.*",
                                 [](const RecordedRequest&) { return bytes("file"); });
        href.replace("{base}", world.base());
        expected.replace("{base}", world.base());
        // Escaping keeps the href whole inside its quotes; the ampersand in the mail row would
        // otherwise be read as the start of an entity.
        const QString html = QStringLiteral("<p><a href=\"%1\">%2</a> after the link</p>")
                                 .arg(href.toHtmlEscaped(), QStringLiteral("the link"));
        QVERIFY(world.show({text(html)}));
        QSignalSpy launched(LinkLauncher::instance(), &LinkLauncher::finished);
        QSignalSpy mentioned(world.view, SIGNAL(mentionActivated(double)));
        QQuickItem* block = world.item("messageTextBlock");
        QVERIFY(block);

        // The link opens the paragraph, so 6 px from the left on the middle of the only line falls
        // on it.
        world.harness.click(block, Qt::LeftButton, QPointF(6, block->height() / 2));

        if (outcome == "mention") {
            QCOMPARE(mentioned.size(), 1);
            QCOMPARE(mentioned.first().first().toDouble(), expected.toDouble());
            QVERIFY(launched.isEmpty());
            QVERIFY(world.downloadedHrefs().isEmpty());
        } else if (outcome == "downloaded") {
            // The path is in the state as soon as the click returns; the wait after it lets the
            // download finish before World is taken down.
            QCOMPARE(world.downloadedHrefs(), QStringList{expected});
            QTRY_VERIFY_WITH_TIMEOUT(world.downloads()->state().isFinished, kWait);
            QVERIFY(launched.isEmpty());
            QVERIFY(mentioned.isEmpty());
        } else {
            if (outcome == "asked") {
                // The dialog is looked up again on each try, as it may not exist at first, and
                // must be fully open before its button is clicked.
                QTRY_VERIFY_WITH_TIMEOUT(
                    world.harness.find("externalLinkDialog") &&
                        world.harness.find("externalLinkDialog")->property("opened").toBool(),
                    kWait);
                QVERIFY(world.desktop->opened.isEmpty());
                world.harness.click(QStringLiteral("externalLinkOpen"));
            }
            // The launcher reports a refusal too, with false as its second argument, so this wait
            // ends for opened, asked and refused alike.
            QTRY_COMPARE_WITH_TIMEOUT(launched.size(), 1, kWait);
            QCOMPARE(launched.first().at(1).toBool(), outcome != "refused");
            // A refused row expects "", which has to become an empty list; a list with an empty
            // address in it would not compare equal.
            QCOMPARE(world.desktop->opened,
                     expected.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(expected)});
            QVERIFY(world.downloadedHrefs().isEmpty());
        }
        // A tap leaves nothing selected.
        QCOMPARE(block->property("selectedText").toString(), QString());
        QCOMPARE(world.view->property("selectionOwner").value<QQuickItem*>(), nullptr);
    }

    // A mention chip is outlined over its tint, line by line; a tap on it opens the user's
    // card beside the chip, over the window, below it when the card fits there and above it
    // otherwise, its arrow pointing at the chip; the card fades in and out.
    void mentionChipAndItsCard_data() {
        QTest::addColumn<int>("linesBefore");
        QTest::addColumn<bool>("above");
        QTest::newRow("room below: under the chip") << 0 << false;
        QTest::newRow("near the window's bottom: over the chip") << 18 << true;
    }

    void mentionChipAndItsCard() {
        QFETCH(int, linesBefore);
        QFETCH(bool, above);
        World world;
        // The "*" names everybody and no single user, yet it gets a chip as well, hence the two
        // outlines expected below.
        const QString html = QStringLiteral(
                                 "<p>%1Ask <span class=\"user-mention\" "
                                 "data-user-id=\"12\">@Ann Lee</span> or <span "
                                 "class=\"user-mention\" data-user-id=\"*\">@all</span>"
                                 " today</p>")
                                 .arg(QStringLiteral("line<br>").repeated(linesBefore));
        const RenderedMessage rendered = renderMessageHtml(html, {}, world.base());
        QVERIFY(world.show(rendered.blocks, QSize(600, 420)));
        QQuickItem* block = world.item("messageTextBlock");
        QVERIFY(block);
        QList<QQuickItem*> outlines;
        // The macro evaluates its expression on each try, so the assignment inside refreshes the
        // list until both outlines are there.
        QTRY_COMPARE((outlines = world.all("mentionChipOutline")).size(), 2);
        QQuickItem* chip = outlines.first();
        // The outline is a child of the text block, so its x and y below are in the block's
        // coordinates and can be used for the click as they are.
        QCOMPARE(chip->parentItem(), block);
        QCOMPARE(chip->property("border").value<QObject*>()->property("width").toInt(), 1);
        // The outline sits on the chip's text: the first chip's box holds "@Ann Lee".
        const QFontMetricsF metrics(block->property("font").value<QFont>());
        // The box must fit the name: no narrower than "@Ann Lee" less 2 px, and narrower than the
        // name with the word after it. Its left edge must also lie beyond "Ask".
        QVERIFY(chip->width() > metrics.horizontalAdvance(QStringLiteral("@Ann Lee")) - 2);
        QVERIFY(chip->width() < metrics.horizontalAdvance(QStringLiteral("@Ann Lee or")));
        QVERIFY(chip->x() > metrics.horizontalAdvance(QStringLiteral("Ask")));
        QVERIFY(outlines[1]->x() > chip->x() + chip->width());
        QCOMPARE(outlines[1]->y(), chip->y());

        const QPointF middle(chip->x() + chip->width() / 2, chip->y() + chip->height() / 2);
        world.harness.click(block, Qt::LeftButton, middle);
        QQuickItem* card = nullptr;
        QTRY_VERIFY((card = world.item("userPopupProfile")) && card->isVisible());
        QObject* popup = world.harness.find(QStringLiteral("userPopup"));
        QVERIFY(popup);
        // Waits for the fade in to end, so the geometry below is read from a card at rest.
        QTRY_COMPARE(popup->property("opacity").toDouble(), 1.0);
        QVERIFY(popup->property("enter").value<QObject*>());
        QVERIFY(popup->property("exit").value<QObject*>());
        QCOMPARE(popup->property("above").toBool(), above);
        const QRectF chipBox(chip->mapToScene(QPointF()), chip->size());
        // A popup is not an item and cannot be mapped to the scene, so its background's box is
        // measured in its place.
        auto* background = popup->property("background").value<QQuickItem*>();
        const QRectF cardBox(background->mapToScene(QPointF()), background->size());
        if (above)
            QVERIFY(cardBox.bottom() <= chipBox.top());
        else
            QVERIFY(cardBox.top() >= chipBox.bottom());
        QQuickItem* arrow = world.item("userPopupArrow");
        QVERIFY(arrow && arrow->isVisible());
        // The arrow item is centred on the card's edge, so its middle has to share the y of the
        // bottom edge when the card is above the chip and of the top edge when it is below.
        const QPointF tip = arrow->mapToScene(QPointF(arrow->width() / 2, arrow->height() / 2));
        QVERIFY(qAbs(tip.x() - chipBox.center().x()) < 1);
        QCOMPARE(tip.y(), above ? cardBox.bottom() : cardBox.top());

        // The popup goes away by itself after closing; waiting until the lookup finds nothing
        // covers the fade out too.
        QMetaObject::invokeMethod(popup, "close");
        QTRY_VERIFY(!world.harness.find(QStringLiteral("userPopup")));
    }

    // Where the card goes, beside a chip in a window of 600 by 400.
    void anchoredPopupPlacement_data() {
        QTest::addColumn<QRectF>("chip");
        QTest::addColumn<bool>("above");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("arrowX");
        // The chip spans 100 to 160, so its middle is 130. A card 200 wide centred there starts at
        // 130 - 100 = 30, and the arrow sits at 130 - 30 = 100 within the card.
        QTest::newRow("room below") << QRectF(100, 50, 60, 20) << false << 30.0 << 100.0;
        QTest::newRow("room above only") << QRectF(100, 350, 60, 20) << true << 30.0 << 100.0;
        // There are 175 px above the chip and 400 - 235 = 165 below, both less than the 178 that
        // card and gap need, so the larger side wins.
        QTest::newRow("little room either way: the larger side")
            << QRectF(100, 175, 60, 60) << true << 30.0 << 100.0;
        // Centred, the card would start at 10 - 100 = -90 and is moved to the margin of 8. The
        // arrow would then be at 10 - 8 = 2 and is held at 16, clear of the corner.
        QTest::newRow("at the left edge: kept in, the arrow on the chip")
            << QRectF(0, 50, 20, 20) << false << 8.0 << 16.0;
        // Centred, the card would start at 592.5 - 100 = 492.5; the furthest allowed is 600 - 200
        // - 8 = 392. The arrow would be at 592.5 - 392 = 200.5 and is held at 200 - 16 = 184.
        QTest::newRow("at the right edge: kept in, the arrow short of the corner")
            << QRectF(585, 50, 15, 20) << false << 392.0 << 184.0;
    }

    void anchoredPopupPlacement() {
        QFETCH(QRectF, chip);
        QFETCH(bool, above);
        QFETCH(double, x);
        QFETCH(double, arrowX);
        const AnchoredPopupPlacement placement =
            placeAnchoredPopup(chip, QSizeF(200, 170), QRectF(0, 0, 600, 400), 8, 8, 16);
        QCOMPARE(placement.above, above);
        QCOMPARE(placement.position.x(), x);
        QCOMPARE(placement.position.y(), above ? chip.top() - 8 - 170 : chip.bottom() + 8);
        QCOMPARE(placement.arrowX, arrowX);
    }

    // One selection per message: selecting in a second block (here inside a quote) clears the
    // first; each change is reported as plain text with paragraphs on lines of their own, and
    // clearing reports "".
    void oneSelectionPerMessage() {
        World world;
        QVERIFY(world.show({text("<p>First paragraph</p><p>second one</p>"),
                            quote({text("<p>Quoted words here</p>")})}));
        QSignalSpy reported(world.view, SIGNAL(selectedTextChanged(QString)));
        const QList<QQuickItem*> blocks = world.all("messageTextBlock");
        QCOMPARE(blocks.size(), 2);
        QQuickItem* first = blocks[0];
        QQuickItem* quoted = blocks[1];

        world.drag(first, QPointF(1, 4), QPointF(first->width() - 1, first->height() - 4));
        QCOMPARE(first->property("selectedText").toString().isEmpty(), false);
        QVERIFY(!reported.isEmpty());
        // The drag may report on its way too, so only the last report has to hold the whole
        // selection.
        QCOMPARE(reported.last().first().toString(), QStringLiteral("First paragraph\nsecond one"));
        QCOMPARE(world.view->property("selectionOwner").value<QQuickItem*>(), first);

        reported.clear();
        world.drag(quoted, QPointF(1, quoted->height() / 2),
                   QPointF(quoted->width() - 1, quoted->height() / 2));
        QCOMPARE(quoted->property("selectedText").toString(), QStringLiteral("Quoted words here"));
        QCOMPARE(first->property("selectedText").toString(), QString());
        QCOMPARE(reported.last().first().toString(), QStringLiteral("Quoted words here"));
        QCOMPARE(world.view->property("selectionOwner").value<QQuickItem*>(), quoted);

        reported.clear();
        QMetaObject::invokeMethod(world.view, "clearSelection");
        QCOMPARE(quoted->property("selectedText").toString(), QString());
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.first().first().toString(), QString());
        QCOMPARE(world.view->property("selectionOwner").value<QQuickItem*>(), nullptr);

        // A click in the text clears its selection too.
        world.drag(quoted, QPointF(1, quoted->height() / 2), QPointF(40, quoted->height() / 2));
        reported.clear();
        world.harness.click(quoted, Qt::LeftButton, QPointF(quoted->width() / 2, 4));
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.first().first().toString(), QString());
    }

    // One selection over the whole body: a drag from one text block into another selects every
    // text between them, the code's included and a file chip's label not, in reading order
    // whichever way it goes; the report and Ctrl+C carry all of it, and a click clears it.
    void selectionAcrossBlocks_data() {
        // block:word, block:end, chip (beside the file chip) or below (under the last text)
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        // Blocks are counted from the top: 0 is "Before the code", 1 the code, 2 the quote, 3
        // "After all". From "the" to the quote's end the drag passes the file chip, whose label
        // "x.pdf" is missing from the expected text.
        QTest::newRow("down into a quote") << "0:the"
                                           << "2:end"
                                           << "the code\nint x = 1;\n  return x;\nQuoted words";
        QTest::newRow("up from a quote") << "2:end"
                                         << "0:the"
                                         << "the code\nint x = 1;\n  return x;\nQuoted words";
        // The lower end lies just before "return", so the line's indent of two spaces is still
        // selected and the word is not.
        QTest::newRow("up from inside the code") << "1:return"
                                                 << "0:code"
                                                 << "code\nint x = 1;\n  ";
        // The chip adds no text of its own, so the selection ends with the code above it.
        QTest::newRow("ending beside a chip") << "0:the"
                                              << "chip"
                                              << "the code\nint x = 1;\n  return x;";
        QTest::newRow("below the last text") << "2:words"
                                             << "below"
                                             << "words\nAfter all";
    }

    void selectionAcrossBlocks() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        World world;
        QVERIFY(world.show({text("<p>Before the code</p>"),
                            QVariantMap{{"kind", "code"}, {"html", "int x = 1;\n  return x;"}},
                            file("/user_uploads/2/ab/x.pdf", "x.pdf"),
                            quote({text("<p>Quoted words</p>")}), text("<p>After all</p>")}));
        QSignalSpy reported(world.view, SIGNAL(selectedTextChanged(QString)));
        QList<QQuickItem*> blocks = world.all("messageTextBlock");
        // The code has an object name of its own, so it is put in by hand at its place in the
        // body; the numbers in the rows depend on it.
        blocks.insert(1, world.item("messageCodeText"));
        QCOMPARE(blocks.size(), 4);
        // Turns a row's mark into an item and a point in that item's coordinates. "2:end" gives
        // block 2 and its end, "0:the" block 0 and the place before "the"; the other two lie 20 px
        // to the right of the chip and 20 px under the last text.
        const auto point = [&](const QString& where) -> QPair<QQuickItem*, QPointF> {
            if (where == "chip") {
                QQuickItem* chip = world.item("messageFileChipBox");
                return {chip, QPointF(chip->width() + 20, chip->height() / 2)};
            }
            if (where == "below") return {blocks[3], QPointF(40, blocks[3]->height() + 20)};
            QQuickItem* block = blocks[where.section(':', 0, 0).toInt()];
            const QString word = where.section(':', 1);
            return {block, textPoint(block, word == "end" ? -1 : indexIn(block, word))};
        };
        const auto start = point(from);
        const auto end = point(to);
        // drag() takes both points in the coordinates of the block where it starts, so the end is
        // mapped into that one.
        world.drag(start.first, start.second, end.first->mapToItem(start.first, end.second));

        QVERIFY(!reported.isEmpty());
        QCOMPARE(reported.last().first().toString(), expected);
        QCOMPARE(world.view->property("reportedSelection").toString(), expected);
        // The selection begins in the block of the first part, whichever way it was made.
        QQuickItem* owner = world.view->property("selectionOwner").value<QQuickItem*>();
        QVERIFY(owner);
        // The owner holds only its own part, which must be the start of the report: in the row
        // that begins inside the code it is "code" in block 0, although the drag began in block 1.
        QVERIFY(expected.startsWith(owner->property("selectedText").toString()));

        // The first two rows expect the same text, so without clearing, a copy left by one could
        // pass for the other's.
        QGuiApplication::clipboard()->clear();
        QTest::keySequence(world.harness.window(), QKeySequence::Copy);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), expected);

        world.harness.click(blocks[3], Qt::LeftButton, QPointF(4, blocks[3]->height() / 2));
        QCOMPARE(reported.last().first().toString(), QString());
        for (QQuickItem* block : blocks)
            QCOMPARE(block->property("selectedText").toString(), QString());
        QCOMPARE(world.view->property("selectionOwner").value<QQuickItem*>(), nullptr);
    }

    // A spoiler loads its pictures only once it is opened. Open, a click on its text folds it
    // again, while a link in that text keeps its own tap and a drag over the text selects.
    void spoilerPicturesWaitAndItsTextFolds() {
        World world;
        const QString picturePath = QStringLiteral("/user_uploads/1/ab/plot.png");
        world.server().onPattern("GET", "/user_uploads/.*", [](const RecordedRequest& request) {
            FakeResponse response;
            response.body = request.path.endsWith(".png") ? pngBytes(160, 90) : QByteArray("file");
            response.contentType =
                request.path.endsWith(".png") ? "image/png" : "application/octet-stream";
            return response;
        });
        QVERIFY(world.show(
            {text("<p>Before</p>"),
             spoiler("Plot", {text("<p>Ask <a href=\"/user_uploads/1/ab/notes.pdf\">the notes</a> "
                                   "who did it</p>"),
                              image(world.base() + picturePath, 160, 90)})}));
        QQuickItem* spoilerView = world.item("messageSpoiler");
        QVERIFY(spoilerView);
        // Goes through the server's list of requests again at each call, so it can be asked before
        // the opening and waited on after it.
        const auto pictureAsked = [&] {
            for (const RecordedRequest& request : world.server().requests())
                if (request.path == picturePath) return true;
            return false;
        };
        // The picture item does not exist yet, and the events run next give a request already
        // queued the chance to go out before its absence is checked.
        QVERIFY(!world.item("messageImage"));
        QCoreApplication::processEvents();
        QVERIFY(!pictureAsked());

        world.harness.click(spoilerView);
        QVERIFY(spoilerView->property("revealed").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(pictureAsked(), kWait);
        QList<QQuickItem*> texts = world.all("messageTextBlock");
        QCOMPARE(texts.size(), 2);
        QQuickItem* hidden = texts[1];
        QTRY_VERIFY(hidden->isVisible());

        // The link downloads and the spoiler stays open.
        world.harness.click(hidden, Qt::LeftButton, textPoint(hidden, indexIn(hidden, "notes")));
        QCOMPARE(world.downloadedHrefs(),
                 QStringList{QStringLiteral("/user_uploads/1/ab/notes.pdf")});
        QVERIFY(spoilerView->property("revealed").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(world.downloads()->state().isFinished, kWait);

        // A drag selects and leaves it open.
        QSignalSpy reported(world.view, SIGNAL(selectedTextChanged(QString)));
        // From before "who" to the end there is no link, so the drag cannot be taken for the
        // link's tap.
        world.drag(hidden, textPoint(hidden, indexIn(hidden, "who")), textPoint(hidden, -1));
        QCOMPARE(reported.last().first().toString(), QStringLiteral("who did it"));
        QVERIFY(spoilerView->property("revealed").toBool());

        // A click on the text folds it, and the selection goes with the fold.
        world.harness.click(hidden, Qt::LeftButton, textPoint(hidden, indexIn(hidden, "did")));
        // The word "did" is outside the link and inside the text just selected, so one click both
        // clears the selection and folds the spoiler.
        QVERIFY(!spoilerView->property("revealed").toBool());
        QCOMPARE(reported.last().first().toString(), QString());
        QTRY_VERIFY(!hidden->isVisible());
    }

    // The file chip follows its download: a tap starts it, a tap while it runs does nothing, a
    // tap on the saved file opens it; a failed one shows the retry mark and a tap starts it
    // again.
    void fileChipFollowsItsDownload() {
        World world;
        // Sends 250 of 1000 bytes and then stalls, so the ring stands still at 250 / 1000 = 0.25
        // and the tap in mid-download does not depend on timing.
        world.server().on("GET", "/user_uploads/2/ab/report.pdf",
                          bytes(QByteArray(1000, 'x'), 250));
        world.server().on("GET", "/user_uploads/2/ab/broken.zip", FakeResponse::error(500, "no"));
        QVERIFY(world.show({file("/user_uploads/2/ab/report.pdf", "report.pdf"),
                            file("/user_uploads/2/ab/broken.zip", "broken.zip")}));
        // The four lists run in the same order, so index 0 is report.pdf and 1 is broken.zip in
        // each. They are taken once and read again later, so they show the same items changing.
        const QList<QQuickItem*> chips = world.all("messageFileChipBox");
        const QList<QQuickItem*> marks = world.all("messageFileChipMark");
        const QList<QQuickItem*> rings = world.all("messageFileChipRing");
        const QList<QQuickItem*> icons = world.all("messageFileChipIcon");
        QCOMPARE(chips.size(), 2);
        QCOMPARE(world.all("messageFileChipLabel").first()->property("text").toString(),
                 QStringLiteral("report.pdf"));
        QVERIFY(chips[0]->width() <= 220);
        QCOMPARE(marks[0]->property("name").toString(), QStringLiteral("arrow_downward"));
        QVERIFY(!rings[0]->isVisible());

        world.harness.click(chips[0]);
        QCOMPARE(world.downloadedHrefs(), QStringList{"/user_uploads/2/ab/report.pdf"});
        QVERIFY(rings[0]->isVisible());
        QVERIFY(!marks[0]->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(rings[0]->property("value").toReal(), 0.25, kWait);
        // Under way: the tap asks for nothing, not even a duplicate.
        world.harness.click(chips[0]);
        // A repeated request would raise this count, so 0 shows that the chip itself held the tap
        // back.
        QCOMPARE(world.downloads()->state().duplicateRequestTick, 0);

        world.server().releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(marks[0]->property("name").toString(), QStringLiteral("check"),
                                  kWait);
        QVERIFY(!rings[0]->isVisible());
        QCOMPARE(icons[0]->property("color").value<QColor>(), QColor(0x26, 0xC0, 0x38));
        world.harness.click(chips[0]);
        QCOMPARE(world.desktop->opened,
                 QList<QUrl>{QUrl::fromLocalFile(
                     QDir(world.downloads()->downloadDirectory()).filePath("report.pdf"))});

        world.harness.click(chips[1]);
        QTRY_COMPARE_WITH_TIMEOUT(marks[1]->property("name").toString(), QStringLiteral("refresh"),
                                  kWait);
        // Counted only once the first attempt has ended in the retry mark, so the increase of one
        // further down belongs to the second tap alone.
        const int asked = world.server().requestCount();
        world.server().on("GET", "/user_uploads/2/ab/broken.zip", bytes("zip"));
        world.harness.click(chips[1]);
        QTRY_COMPARE_WITH_TIMEOUT(marks[1]->property("name").toString(), QStringLiteral("check"),
                                  kWait);
        QCOMPARE(world.server().requestCount(), asked + 1);
        QCOMPARE(world.downloads()->state().duplicateRequestTick, 0);
    }

    // A chip names the file as it is saved and later opened: the link's own name made safe
    // (never the text around the link, which anyone can write), and once saved the name it
    // took beside an older file.
    void fileChipShowsTheSavedName_data() {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved");
        QTest::newRow("link text is not the name") << "/user_uploads/2/ab/run.desktop"
                                                   << "Q3 report.pdf"
                                                   << "run.desktop"
                                                   << "run.desktop";
        // The escape %20 becomes a space and the extension turns to small letters:
        // "Report%20Q1.PDF" gives "Report Q1.pdf".
        QTest::newRow("escaped name, extension in capitals") << "/user_uploads/2/ab/Report%20Q1.PDF"
                                                             << "Report"
                                                             << "Report Q1.pdf"
                                                             << "Report Q1.pdf";
        // %3A and %3F are a colon and a question mark; both are left out, so "a:b?" becomes "ab".
        QTest::newRow("forbidden characters") << "/user_uploads/2/ab/a%3Ab%3F.txt"
                                              << "a:b?.txt"
                                              << "ab.txt"
                                              << "ab.txt";
        // %E2%80%AE is the right-to-left override in UTF-8. Left in, it would draw "gpj.exe" as
        // "exe.jpg", so it is removed and the true extension is seen.
        QTest::newRow("direction override") << "/user_uploads/2/ab/%E2%80%AEgpj.exe"
                                            << "photo.jpg"
                                            << "gpj.exe"
                                            << "gpj.exe";
        // The link's name is shown until the file is saved; the older file then makes it "taken
        // (1).pdf".
        QTest::newRow("name taken") << "/user_uploads/2/ab/taken.pdf"
                                    << "taken.pdf"
                                    << "taken.pdf"
                                    << "taken (1).pdf";
    }

    void fileChipShowsTheSavedName() {
        QFETCH(QString, href);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        World world;
        world.server().onPattern("GET", "/user_uploads/.*",
                                 [](const RecordedRequest&) { return bytes("file"); });
        const QDir folder(world.downloads()->downloadDirectory());
        QVERIFY(folder.mkpath("."));
        // The older file is there in each row but matters only to the one that saves under the
        // same name.
        QFile older(folder.filePath("taken.pdf"));
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.close();
        QVERIFY(world.show({file(href, label)}));
        QQuickItem* name = world.item("messageFileChipLabel");
        QCOMPARE(name->property("text").toString(), shown);
        QCOMPARE(world.item("messageFileChip")->property("fileName").toString(), shown);

        world.harness.click(world.item("messageFileChipBox"));
        QTRY_COMPARE_WITH_TIMEOUT(world.item("messageFileChipMark")->property("name").toString(),
                                  QStringLiteral("check"), kWait);
        QCOMPARE(name->property("text").toString(), saved);
        QVERIFY(QFileInfo::exists(folder.filePath(saved)));
        world.harness.click(world.item("messageFileChipBox"));
        // The address has to carry the saved name: opening "taken.pdf" in the last row would bring
        // up the older file.
        QCOMPARE(world.desktop->opened, QList<QUrl>{QUrl::fromLocalFile(folder.filePath(saved))});
    }

    // Pictures take the thumbnail's size: contained in it on wide windows, its width without a
    // height of their own (filling the width) on narrow ones, never wider than the column. The
    // size is known when the fetch starts: one request per picture.
    void imageSizing_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<QSize>("thumbnail");
        QTest::addColumn<int>("fit");  // Image.PreserveAspectFit 1, PreserveAspectCrop 2
        QTest::addColumn<QSizeF>("given");
        QTest::newRow("wide") << 1000 << QSize(320, 210) << 1 << QSizeF(320, 210);
        // 320 is less than the window's 700, so the width stays as it is; a height of 0 means none
        // is given.
        QTest::newRow("narrow") << 700 << QSize(320, 210) << 2 << QSizeF(320, 0);
        QTest::newRow("wide, no size") << 1000 << QSize(0, 0) << 1 << QSizeF(0, 0);
        QTest::newRow("narrow, no size") << 400 << QSize(0, 0) << 2 << QSizeF(0, 0);
        // Halved to the column's 1000, and the height with it: 1000 * 1000 / 2000 = 500.
        QTest::newRow("wide, wider than the column")
            << 1000 << QSize(2000, 1000) << 1 << QSizeF(1000, 500);
        QTest::newRow("narrow, wider than the column")
            << 400 << QSize(800, 600) << 2 << QSizeF(400, 0);
    }

    void imageSizing() {
        QFETCH(int, windowWidth);
        QFETCH(QSize, thumbnail);
        QFETCH(int, fit);
        QFETCH(QSizeF, given);
        World world;
        // The server has no answer set for this path, so the fetch ends in a failure, which the
        // test uses as its sign that fetching is over.
        QVERIFY(world.show(
            {image("/user_uploads/1/ab/photo.png", thumbnail.width(), thumbnail.height())},
            QSize(windowWidth, 700)));
        QQuickItem* picture = world.item("messageImage");
        QVERIFY(picture);
        QCOMPARE(picture->property("fit").toInt(), fit);
        QCOMPARE(QSizeF(picture->property("imageWidth").toReal(),
                        picture->property("imageHeight").toReal()),
                 given);
        QCOMPARE(picture->property("address").toString(),
                 QStringLiteral("/user_uploads/1/ab/photo.png"));
        QTRY_VERIFY_WITH_TIMEOUT(picture->property("failed").toBool(), kWait);
        int fetched = 0;
        for (const RecordedRequest& request : world.server().requests())
            fetched += request.path == QLatin1String("/user_uploads/1/ab/photo.png");
        QCOMPARE(fetched, 1);
    }

    // Quotes and spoilers draw the blocks they hold, nested to any depth: each quote indents
    // its blocks past its line in the softer text colour; the spoiler shows its header at once
    // and its blocks (a picture, a quote) only once tapped. A kind not known takes no room.
    // Colours follow a change of theme at every depth.
    // A body not shown in full says so under what is shown, in the user's language, and is only
    // as tall as what is shown.
    void tooLargeBodySaysSo_data() {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QString>("notice");
        QTest::newRow("en") << AppLocale::en
                            << QStringLiteral("This message is too large to show in full");
        QTest::newRow("ru") << AppLocale::ru
                            << QStringLiteral(
                                   "Это сообщение слишком большое, чтобы показать его полностью");
    }

    void tooLargeBodySaysSo() {
        QFETCH(AppLocale, locale);
        QFETCH(QString, notice);
        World world;
        world.harness.setLanguage(locale);
        QString body;
        // The body is picked by its name in the list, so the text here has to match that entry
        // exactly.
        for (const HostileBody& hostile : hostileBodies())
            if (QLatin1String(hostile.name) == QLatin1String("5 MB of text")) body = hostile.html;
        const RenderedMessage rendered =
            renderMessageHtml(body, MessageHtmlPalette(), world.base());
        QVERIFY(world.show(rendered.blocks, QSize(600, 800)));
        QQuickItem* shown = world.item("messageNoticeBlock");
        QVERIFY(shown);
        QCOMPARE(shown->property("text").toString(), notice);
        QVERIFY(shown->isVisible() && shown->height() > 0);
        const QQuickItem* text = world.all("messageTextBlock").value(0);
        QVERIFY(text);
        QVERIFY(shown->mapToItem(world.view, QPointF()).y() >= text->height());
        // Its start at 600 px: a few dozen lines, not a million pixels.
        QVERIFY2(world.view->implicitHeight() < 2000,
                 qPrintable(QString::number(world.view->implicitHeight())));
    }

    void nestedBlocks_data() {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QString>("header");
        QTest::newRow("en") << AppLocale::en << QStringLiteral("Spoiler: The ending");
        QTest::newRow("ru") << AppLocale::ru << QStringLiteral("Спойлер: The ending");
    }

    void nestedBlocks() {
        QFETCH(AppLocale, locale);
        QFETCH(QString, header);
        World world;
        world.harness.setLanguage(locale);
        // The flag false is the light theme and true, further down, the other one; the colour
        // scheme's name stays the same, so the switch is of that flag alone.
        world.harness.setTheme(false, QStringLiteral("blue_cold"));
        QVERIFY(world.show({quote({text("<p>outer</p>"), quote({text("<p>inner</p>")})}),
                            QVariantMap{{"kind", "poll"}}, text("<p>plain</p>"),
                            spoiler("The ending", {image("/user_uploads/1/ab/photo.png", 160, 90),
                                                   quote({text("<p>hidden quote</p>")})}),
                            QVariantMap{{"kind", "code"}, {"html", "int x = 1;\n  return x;"}}},
                           QSize(600, 800)));
        // The spoiler's hidden blocks are made when it opens.
        QCOMPARE(world.all("messageQuoteLine").size(), 2);
        QCOMPARE(world.all("messageTextBlock").size(), 3);
        QVERIFY(!world.item("messageImage"));
        world.harness.click(world.item("messageSpoiler"));
        QTRY_COMPARE(world.all("messageTextBlock").size(), 4);
        const QList<QQuickItem*> lines = world.all("messageQuoteLine");
        QCOMPARE(lines.size(), 3);
        const QList<QQuickItem*> texts = world.all("messageTextBlock");
        QQuickItem* outer = texts[0];
        QQuickItem* inner = texts[1];
        QQuickItem* plain = texts[2];
        QQuickItem* hidden = texts[3];
        // Each level adds 13 px: 3 for the line, checked below, and 10 beside it. The inner quote
        // therefore starts at 2 * 13 = 26.
        QCOMPARE(outer->mapToItem(world.view, QPointF()).x(), 13.0);
        QCOMPARE(inner->mapToItem(world.view, QPointF()).x(), 26.0);
        QCOMPARE(outer->mapToItem(world.view, QPointF()).y(), 10.0);
        QCOMPARE(plain->mapToItem(world.view, QPointF()).x(), 0.0);
        // The unknown block takes no room: one spacing between the quote and the plain text.
        QCOMPARE(plain->mapToItem(world.view, QPointF()).y(),
                 world.all("messageQuoteBlock").first()->height() + 4);
        QCOMPARE(lines[0]->width(), 3.0);
        QCOMPARE(lines[0]->property("color").value<QColor>().alphaF(), 0.72f);

        // Where a change of theme ends.
        const Theme* theme = world.harness.app().theme();
        // Reads the theme's target at each call, so one check serves both themes. The plain text
        // takes the body colour; the three quoted ones, at both depths and in the spoiler, take
        // the onSurface colour at 0.88 opacity.
        const auto coloursFollow = [&] {
            const QColor body = TextThemeValue::from(theme->target().textTheme).bodyColor;
            QColor soft = ColorSchemeValue::from(theme->target().colorScheme).onSurface;
            soft.setAlphaF(0.88f);
            return plain->property("color").value<QColor>() == body &&
                   outer->property("color").value<QColor>() == soft &&
                   inner->property("color").value<QColor>() == soft &&
                   hidden->property("color").value<QColor>() == soft;
        };
        QTRY_VERIFY(coloursFollow());
        const QColor light = plain->property("color").value<QColor>();
        world.harness.setTheme(true, QStringLiteral("blue_cold"));
        QTRY_VERIFY(coloursFollow());
        // The check above would also pass if the theme's target had not changed, so the colour is
        // compared with the earlier one too.
        QVERIFY(plain->property("color").value<QColor>() != light);

        QCOMPARE(world.item("messageSpoilerHeader")->property("text").toString(), header);
        QQuickItem* picture = world.item("messageImage");
        QVERIFY(picture);
        QTRY_VERIFY(picture->isVisible());
        QVERIFY(hidden->isVisible());
        // The spoiler must have grown around its blocks, by more than picture and quoted text
        // together, as its header takes room as well.
        QTRY_VERIFY(world.item("messageSpoiler")->height() > picture->height() + hidden->height());

        QQuickItem* code = world.item("messageCodeText");
        const QFontMetricsF metrics(code->property("font").value<QFont>());
        // Only a fixed-width font makes four narrow letters as wide as four broad ones.
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("iiii")),
                 metrics.horizontalAdvance(QStringLiteral("MMMM")));
        // Two lines for one line break: the code is neither joined nor wrapped.
        QCOMPARE(code->property("lineCount").toInt(), 2);
        // Written as is: the indent of the second line stays.
        QSignalSpy reported(world.view, SIGNAL(selectedTextChanged(QString)));
        QMetaObject::invokeMethod(code, "selectAll");
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.first().first().toString(), QStringLiteral("int x = 1;\n  return x;"));
    }
};

// Q_OBJECT in a .cpp file needs its moc output included here, after the class.
CORVALUND_TEST(MessageHtmlTest)
#include "message_html_test.moc"
