/*
 * Checks the rules that decide what a file is and what record it becomes before any upload starts,
 * without a server or a conversation. Tables of names, choices and drops are run through the
 * extension functions, FilePickerService over a preset chooser, and toPlatformFiles for addresses
 * and for whole drops. The resulting records carry either a path, or bytes, or neither, and the
 * tests tell these three apart. Local files live in a temporary folder whose place is known only
 * at run time, so the tables name them in short form and the test bodies fill in the real address.
 */
#include <QTest>

#include "composer_files_world.h"
#include "domain/messages/entities/editing_attachment.h"
#include "domain/messages/entities/file_extension.h"
#include "test_registry.h"

using test_support::await;

namespace {
// A drop's formats and their data, in order.
using Formats = QList<QPair<QString, QByteArray>>;
}  // namespace

// The extension rule shared by every way a file reaches a message, the two file choosers and
// the records of dropped items.
class FileRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void extensionRule_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("image");
        // Only what follows the last dot counts: "gz", not "tar.gz".
        QTest::newRow("last dot only") << "archive.tar.gz"
                                       << "gz" << false;
        QTest::newRow("no dot") << "README"
                                << "" << false;
        QTest::newRow("dot last") << "photo."
                                  << "" << false;
        // A leading dot is treated like any other, so the whole rest of the name is the extension
        // and not an empty one.
        QTest::newRow("only dot first") << ".bashrc"
                                        << "bashrc" << false;
        // Lower-casing happens before the image check, which is why this name counts as an image
        // although the check itself is exact.
        QTest::newRow("upper case lowered") << "IMAGE.PNG"
                                            << "png" << true;
        QTest::newRow("svg") << "logo.svg"
                             << "svg" << true;
        QTest::newRow("heif") << "shot.HEIF"
                              << "heif" << true;
        QTest::newRow("tiff is no image") << "scan.tiff"
                                          << "tiff" << false;
    }
    void extensionRule() {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(bool, image);
        QCOMPARE(extensionOf(name), extension);
        QCOMPARE(hasImageExtension(name), image);
    }

    // Callers lower-case first; a link of a message under edit keeps the case it was written in.
    void comparisonIsExact() {
        // Takes a bare extension and compares it as given, unlike hasImageExtension, which takes a
        // whole name and ignores its case.
        QVERIFY(isImageExtension(QStringLiteral("png")));
        QVERIFY(!isImageExtension(QStringLiteral("PNG")));
        QCOMPARE(EditingAttachment::fromLink("a.png", "/u/a.png", "").type, UploadFileType::image);
        // The same name would be an image for hasImageExtension; here the capital letters make the
        // attachment a plain file.
        QCOMPARE(EditingAttachment::fromLink("a.PNG", "/u/a.PNG", "").type, UploadFileType::file);
    }

    void choosers_data() {
        QTest::addColumn<bool>("images");  // which chooser
        QTest::addColumn<std::optional<QStringList>>("chosen");
        QTest::addColumn<std::optional<QStringList>>("expected");  // names; none: absent
        using Names = std::optional<QStringList>;
        // pickImages returns a plain list, so a cancel and an empty choice look alike to its
        // caller.
        QTest::newRow("images: cancel gives an empty list")
            << true << Names() << Names(QStringList());
        QTest::newRow("images: local files only")
            << true << Names(QStringList{"a.png", "https://example.com/b.png", "c.jpg"})
            << Names(QStringList{"a.png", "c.jpg"});
        // pickNonImageFiles returns an optional: no value means cancelled, while an empty list, as
        // in the last row, means that only images were chosen.
        QTest::newRow("files: cancel gives none") << false << Names() << Names();
        QTest::newRow("files: images left out")
            << false << Names(QStringList{"report.pdf", "photo.jpg"})
            << Names(QStringList{"report.pdf"});
        QTest::newRow("files: only images gives an empty list")
            << false << Names(QStringList{"photo.jpg"}) << Names(QStringList());
    }
    void choosers() {
        QFETCH(bool, images);
        QFETCH(std::optional<QStringList>, chosen);
        QFETCH(std::optional<QStringList>, expected);
        LocalFiles files;
        files.write("a.png", "png!");
        files.write("c.jpg", "jpeg");
        files.write("report.pdf", "%PDF-1.4 report");
        files.write("photo.jpg", "jpeg");
        auto backend = std::make_shared<ChosenFiles>();
        if (chosen) {
            backend->answer.emplace();
            // A name with a colon is taken as a complete address; the others become addresses in
            // the temporary folder. Names of local files in the table must therefore hold no
            // colon.
            for (const QString& name : *chosen)
                backend->answer->append(name.contains(QLatin1Char(':')) ? QUrl(name)
                                                                        : files.url(name));
        }
        FilePickerService picker(backend);
        std::optional<QStringList> names;
        if (images) {
            const QList<PickedImage> picked = await(picker.pickImages());
            names.emplace();
            for (const PickedImage& image : picked) {
                // The record has room for contents, but a chosen image carries only its path.
                QVERIFY(image.bytes.isEmpty());
                names->append(QFileInfo(image.path).fileName());
            }
            // The image chooser opens with a single name filter. The other opens with none, so
            // images can be picked there and are left out afterwards.
            QCOMPARE(backend->asked.value(0), QStringList{FilePickerService::imageNameFilter()});
        } else {
            const std::optional<QList<PickedFile>> picked = await(picker.pickNonImageFiles());
            // On a cancel the names stay without a value, which the final comparison keeps
            // distinct from an empty list.
            if (picked) {
                names.emplace();
                for (const PickedFile& file : *picked) {
                    // Paths only: the contents are read by the upload.
                    QVERIFY(!file.bytes);
                    QCOMPARE(file.path, files.dir.filePath(file.name));
                    QCOMPARE(file.size, QFileInfo(*file.path).size());
                    names->append(file.name);
                }
            }
            QCOMPARE(backend->asked.value(0), QStringList());
        }
        QCOMPARE(names, expected);
    }

    void droppedItems_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("hasPath");
        // 11 is the length of "hello notes", which the test body writes to this file.
        QTest::newRow("a local file keeps its path, name and size")
            << QUrl("local:notes.txt") << "notes.txt" << qint64(11) << true;
        // gone.txt is never written. The record still keeps its path, so a missing file shows up
        // as size 0 and not as a missing record.
        QTest::newRow("a missing local file: size 0, path kept")
            << QUrl("local:gone.txt") << "gone.txt" << qint64(0) << true;
        QTest::newRow("another address: its last segment, nothing to upload")
            << QUrl("https://example.com/files/pic.png") << "pic.png" << qint64(0) << false;
        // With no path in the address there is no last segment to use, so the fixed name takes its
        // place.
        QTest::newRow("an address without a segment")
            << QUrl("https://example.com") << "dropped_file" << qint64(0) << false;
    }
    void droppedItems() {
        QFETCH(QUrl, url);
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(bool, hasPath);
        LocalFiles files;
        files.write("notes.txt", "hello notes");
        // The scheme "local" exists only in this table: local:notes.txt has the path notes.txt,
        // which becomes the file's address in the temporary folder. Other addresses pass
        // unchanged.
        const QUrl dropped = url.scheme() == "local" ? files.url(url.path()) : url;
        const QList<PickedFile> records = toPlatformFiles({dropped});
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].name, name);
        QCOMPARE(records[0].size, size);
        QCOMPARE(records[0].path.has_value(), hasPath);
        if (hasPath) QCOMPARE(*records[0].path, dropped.toLocalFile());
        QVERIFY(!records[0].bytes);
    }

    // A drop as a whole: local files by their paths, a picture the drag carries by its bytes,
    // named by the suggested name, else its address, else "dropped_file"; text gives nothing.
    // Each record: "name size path|bytes|none".
    void droppedData_data() {
        QTest::addColumn<Formats>("formats");
        QTest::addColumn<QStringList>("records");
        // 12 bytes: the \x89, "PNG", a space and "picture". The rows below expect this number as
        // the size.
        const QByteArray png("\x89PNG picture");
        QTest::newRow("web picture: its bytes under its address's name")
            << Formats{{"text/uri-list", "https://example.com/img/cat.png\r\n"},
                       {"text/html", "<img src=\"https://example.com/img/cat.png\">"},
                       {"image/png", png}}
            << QStringList{"cat.png 12 bytes"};
        // Only the last part of the suggested name is used, so "../shots/shot.png" gives shot.png
        // and cannot point to another folder. The name keeps its ending although the data is a
        // jpeg.
        QTest::newRow("suggested name wins over the address")
            << Formats{{"text/uri-list", "https://example.com/get?id=4"},
                       {"application/x-kde-suggestedfilename", "../shots/shot.png"},
                       {"image/jpeg", "jpeg"}}
            << QStringList{"shot.png 4 bytes"};
        QTest::newRow("picture without an address or name")
            << Formats{{"image/png", png}} << QStringList{"dropped_file 12 bytes"};
        // The bmp comes first and has 11 bytes, the png 12. The size therefore shows which was
        // taken, and that the order in the drag did not decide it.
        QTest::newRow("png preferred over a bmp of it")
            << Formats{{"image/bmp", "BMbmp-bytes"}, {"image/png", png}}
            << QStringList{"dropped_file 12 bytes"};
        // The address belongs to the local file, so it does not lend its name to the picture,
        // which falls back to dropped_file.
        QTest::newRow("local file and a carried picture: the picture is an item of its own")
            << Formats{{"text/uri-list", "local:notes.txt\r\n"}, {"image/png", png}}
            << QStringList{"notes.txt 11 path", "dropped_file 12 bytes"};
        QTest::newRow("an address alone: named, nothing to upload")
            << Formats{{"text/uri-list", "https://example.com/a.png"}}
            << QStringList{"a.png 0 none"};
        QTest::newRow("text alone: nothing")
            << Formats{{"text/plain", "some words"}} << QStringList{};
        // The text names a path but is no list of addresses, so no record comes of it and the file
        // is not opened.
        QTest::newRow("a local address is never read as content")
            << Formats{{"text/plain", "/etc/passwd"}} << QStringList{};
    }
    void droppedData() {
        QFETCH(Formats, formats);
        QFETCH(QStringList, records);
        LocalFiles files;
        files.write("notes.txt", "hello notes");
        // Turns local:notes.txt into the encoded address of the file in the temporary folder. Data
        // without "local:" stays as it is, including the picture's bytes.
        for (auto& [format, data] : formats)
            data.replace("local:", QUrl::fromLocalFile(files.dir.path()).toEncoded() + "/");
        // Owned here because this data never goes to the clipboard, which would otherwise take it
        // over.
        const std::unique_ptr<QMimeData> drop(mimeOf(formats));
        QStringList got;
        for (const PickedFile& file : toPlatformFiles(*drop)) {
            // The path is looked at first, and one that leads elsewhere gets a word of its own, so
            // a record with the right name but the wrong place fails the comparison.
            const QString kind =
                file.path
                    ? (*file.path == files.dir.filePath(file.name) ? QStringLiteral("path")
                                                                   : QStringLiteral("other path"))
                    : (file.bytes ? QStringLiteral("bytes") : QStringLiteral("none"));
            got.append(QStringLiteral("%1 %2 %3").arg(file.name).arg(file.size).arg(kind));
            if (file.bytes) QCOMPARE(file.size, qint64(file.bytes->size()));
        }
        QCOMPARE(got, records);
    }
};

CORVALUND_TEST(FileRulesTest)
#include "file_rules_test.moc"
