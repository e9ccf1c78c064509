/*
 * Checks how clipboard contents become a PasteCapture and what is left on disk afterwards. Tests
 * put formats on the clipboard, await captureNow() and read the variant it gives: monostate, a
 * string, or a list of PickedFile whose optional path, bytes and temporaryFolder tell copied
 * files, pictures and written documents apart. Two tests go round the clipboard and hand a
 * DeliveringStream to spoolStreamToTempFile(), to see the read sizes and a failure part way. Each
 * test makes its OwnTemporaryDirectory before capturing, because the folder checks look under its
 * root.
 */
#include <QImage>
#include <QTest>

#include "composer_files_world.h"
#include "core/utils/run_folder.h"
#include "test_registry.h"

using test_support::await;

namespace {
// A real signature before a body that is no image: the capture has to pass the bytes on as they
// are, since decoding and encoding them again could not give them back.
const QByteArray kPng = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray("png body");
const QByteArray kJpeg = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray("jpeg body");
// Larger than one written chunk.
const QByteArray kPdf = QByteArray("%PDF-1.7\n") + QByteArray(200 * 1024 + 17, 'p');
const QString kSuggested = QStringLiteral("application/x-kde-suggestedfilename");

using Formats = QList<QPair<QString, QByteArray>>;

// A sequential source that makes its blocks as it is read, one block at a time, and can fail
// after some blocks; it records the largest read asked of it.
class DeliveringStream : public QIODevice {
public:
    // With failAfter at -1 the source never fails; at n it fails on the first read after n blocks
    // have been started.
    DeliveringStream(int blocks, int blockSize, int failAfter = -1)
        : m_blocks(blocks), m_blockSize(blockSize), m_failAfter(failAfter) {
        // Unbuffered, so that readData() sees the sizes the reader asks for and not those of
        // QIODevice's own buffer.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // A sequential device has no length to ask for beforehand, so the reader has to go on until
    // the reads run out.
    bool isSequential() const override { return true; }
    // Builds the blocks afresh without touching the read position, so it can still be called once
    // the stream is drained.
    QByteArray everything() const {
        QByteArray all;
        for (int i = 0; i < m_blocks; ++i) all += block(i);
        return all;
    }
    qint64 largestRead = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        largestRead = std::max(largestRead, maxSize);
        // Checked before the pending bytes, and m_next counts blocks started, not finished. With
        // failAfter 1, blocks of 100 KiB and reads of 64 KiB, the first read gives 65536 bytes and
        // the second fails, the other 36864 never delivered.
        if (m_failAfter >= 0 && m_next >= m_failAfter) {
            setErrorString("the source went away");
            return -1;
        }
        if (m_pending.isEmpty()) {
            // 0 is the plain end of the data; -1 above is a failure. The two streaming tests rely
            // on the reader telling them apart.
            if (m_next >= m_blocks) return 0;
            m_pending = block(m_next++);
        }
        // One call never crosses a block's end: read by 64 KiB, a block of 102400 bytes comes as
        // 65536 and then 36864, so the reader has to cope with short reads.
        const qint64 n = std::min<qint64>(maxSize, m_pending.size());
        memcpy(data, m_pending.constData(), size_t(n));
        m_pending.remove(0, n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Each block repeats a letter of its own, 'a' for block 0 and 'b' for block 1, so chunks lost,
    // doubled or out of order show when the contents are compared.
    QByteArray block(int i) const { return QByteArray(m_blockSize, char('a' + i)); }
    int m_blocks;
    int m_blockSize;
    int m_failAfter;
    int m_next = 0;
    // What is left of the block last made; the next one is made only when this is empty.
    QByteArray m_pending;
};
}  // namespace

// What a paste takes from the system clipboard, in its order: a picture, copied files, a
// document, then text.
class PasteCaptureTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void capture_data() {
        QTest::addColumn<Formats>("formats");
        QTest::addColumn<QString>("kind");      // nothing, text, copied, picture, written
        QTest::addColumn<QString>("name");      // the file's name, or the text
        QTest::addColumn<QByteArray>("bytes");  // a picture's bytes, what a written file holds
        QTest::newRow("png without a name") << Formats{{"image/png", kPng}} << "picture"
                                            << "pasted_image.png" << kPng;
        QTest::newRow("jpeg: .jpg added to a suggested name")
            << Formats{{"image/jpeg", kJpeg}, {kSuggested, "holiday"}} << "picture"
            << "holiday.jpg" << kJpeg;
        QTest::newRow("jpeg: .JPEG kept in its case")
            << Formats{{"image/jpeg", kJpeg}, {kSuggested, "Holiday.JPEG"}} << "picture"
            << "Holiday.JPEG" << kJpeg;
        // A suffix of another picture kind counts as part of the name: the one for the actual
        // format is added after it, not put in its place.
        QTest::newRow("webp named as another picture kind")
            << Formats{{"image/webp", "RIFFwebp"}, {kSuggested, "x.png"}} << "picture"
            << "x.png.webp" << QByteArray("RIFFwebp");
        QTest::newRow("only the last component of a suggested name")
            << Formats{{"image/gif", "GIF89a"}, {kSuggested, "../../etc/passwd"}} << "picture"
            << "passwd.gif" << QByteArray("GIF89a");
        // The PNG is listed last, so it is chosen by preference and not by its place in the list.
        QTest::newRow("png wins over gif and text")
            << Formats{{"text/plain", "caption"}, {"image/gif", "GIF89a"}, {"image/png", kPng}}
            << "picture"
            << "pasted_image.png" << kPng;
        // 9 + 204800 + 17 = 204826 bytes, no whole number of 64 KiB chunks, so the last one is
        // short. Unlike a picture, a document without a suggested name gets no suffix.
        QTest::newRow("pdf written out in chunks")
            << Formats{{"application/pdf", kPdf}} << "written"
            << "pasted_document" << kPdf;
        QTest::newRow("pdf with a suggested name")
            << Formats{{"application/pdf", kPdf}, {kSuggested, "minutes.pdf"}} << "written"
            << "minutes.pdf" << kPdf;
        QTest::newRow("pdf wins over text") << Formats{{"text/plain", "caption"},
                                                       {"application/zip", "PK"},
                                                       {"application/pdf", kPdf}}
                                            << "written"
                                            << "pasted_document" << kPdf;
        // "local:" stands for the test's own folder, whose address is known only when the test
        // runs; capture() puts it in.
        QTest::newRow("copied files as addresses")
            << Formats{{"text/uri-list", "local:report.pdf\r\nlocal:photo.jpg\r\n"},
                       {"text/plain", "report.pdf"}}
            << "copied"
            << "report.pdf,photo.jpg" << QByteArray();
        // The first line names the operation and is no file. The copied file also wins over the
        // document offered beside it.
        QTest::newRow("copied files in GNOME's form, folders left out")
            << Formats{{"x-special/gnome-copied-files", "copy\nlocal:report.pdf\nlocal:folder"},
                       {"application/pdf", kPdf}}
            << "copied"
            << "report.pdf" << QByteArray();
        // An address list without local files does not count as copied files, so the capture goes
        // on to the text.
        QTest::newRow("web addresses paste as text")
            << Formats{{"text/uri-list", "https://example.com/a.pdf\r\n"},
                       {"text/plain", "https://example.com/a.pdf"}}
            << "text"
            << "https://example.com/a.pdf" << QByteArray();
        QTest::newRow("text") << Formats{{"text/plain", "héllo\nthere"}} << "text"
                              << "héllo\nthere" << QByteArray();
        // Empty text is still text: the capture holds an empty string, not monostate.
        QTest::newRow("empty text") << Formats{{"text/plain", ""}} << "text"
                                    << "" << QByteArray();
        QTest::newRow("nothing usable") << Formats{{"application/x-unknown", "??"}} << "nothing"
                                        << "" << QByteArray();
    }
    void capture() {
        QFETCH(Formats, formats);
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        OwnTemporaryDirectory temporary;
        LocalFiles files;
        files.write("report.pdf", "%PDF report");
        files.write("photo.jpg", "jpeg");
        QDir(files.dir.path()).mkdir("folder");
        for (auto& [format, data] : formats)
            data.replace("local:", QUrl::fromLocalFile(files.dir.path()).toEncoded() + "/");
        putOnClipboard(mimeOf(formats));

        PasteCaptureService service(QGuiApplication::clipboard());
        const PasteCapture captured = await(service.captureNow());
        if (kind == "nothing") {
            QVERIFY(std::holds_alternative<std::monostate>(captured));
        } else if (kind == "text") {
            // std::get throws if the capture holds another alternative, so reading the value
            // checks its kind as well.
            QCOMPARE(std::get<QString>(captured), name);
        } else if (kind == "copied") {
            QStringList names;
            for (const PickedFile& file : std::get<QList<PickedFile>>(captured)) {
                QCOMPARE(file.path, files.dir.filePath(file.name));
                QCOMPARE(file.size, QFileInfo(*file.path).size());
                // A copied file is used where it lies: neither read into memory nor copied into a
                // folder of its own.
                QVERIFY(!file.bytes && !file.temporaryFolder);
                names.append(file.name);
            }
            QCOMPARE(names.join(','), name);
        } else if (kind == "picture") {
            // A picture stays in memory: no file, no folder.
            const QList<PickedFile> pictures = std::get<QList<PickedFile>>(captured);
            QCOMPARE(pictures.size(), 1);
            QCOMPARE(pictures[0].name, name);
            // Compared as an optional, so missing bytes fail the check instead of being
            // dereferenced.
            QCOMPARE(pictures[0].bytes, std::optional<QByteArray>(bytes));
            QCOMPARE(pictures[0].size, qint64(bytes.size()));
            QVERIFY(!pictures[0].path && !pictures[0].temporaryFolder);
        } else {
            const QList<PickedFile> written = std::get<QList<PickedFile>>(captured);
            QCOMPARE(written.size(), 1);
            const PickedFile& file = written[0];
            QCOMPARE(file.name, name);
            QCOMPARE(file.size, qint64(bytes.size()));
            QVERIFY(!file.bytes);
            // In a folder of its own under the temporary directory.
            QCOMPARE(temporary.pastedFolders().size(), 1);
            QCOMPARE(file.temporaryFolder,
                     QDir(temporary.root.path()).filePath(temporary.pastedFolders()[0]));
            QCOMPARE(*file.path, QDir(*file.temporaryFolder).filePath(name));
            QFile onDisk(*file.path);
            QVERIFY(onDisk.open(QIODevice::ReadOnly));
            QCOMPARE(onDisk.readAll(), bytes);
        }
        if (kind != "written") QCOMPARE(temporary.pastedFolders(), QStringList());
    }

    // A program that offers its picture only as image data: pasted as PNG.
    void pictureOfferedAsImageData() {
        OwnTemporaryDirectory temporary;
        // Sides of different length, so a picture turned or cut would show in its size.
        QImage image(7, 5, QImage::Format_ARGB32);
        image.fill(Qt::red);
        auto* data = new QMimeData;
        data->setImageData(image);
        putOnClipboard(data);
        PasteCaptureService service(QGuiApplication::clipboard());
        const auto files = std::get<QList<PickedFile>>(await(service.captureNow()));
        QCOMPARE(files.size(), 1);
        QCOMPARE(files[0].name, QStringLiteral("pasted_image.png"));
        QVERIFY(!files[0].path && files[0].bytes);
        // Naming the format makes the decoding fail unless the bytes really are PNG. PNG loses
        // nothing, so the middle pixel must come back exactly red.
        const QImage read = QImage::fromData(*files[0].bytes, "PNG");
        QCOMPARE(read.size(), image.size());
        QCOMPARE(read.pixelColor(3, 2), QColor(Qt::red));
    }

    // The pasted contents of a run that ended before uploading them are removed at the next
    // start; this run's pastes, and folders that are not the program's, stay.
    void pastesOfEndedRunsAreSwept() {
        OwnTemporaryDirectory temporary;
        const QDir root(temporary.root.path());
        {
            // The block plays the ended run: leaving it destroys the RunFolder object, yet the
            // folder stays on disk, as the count of two below shows.
            RunFolder ended(root.path(), QLatin1String(PasteCaptureService::kRunPrefix));
            QVERIFY2(!ended.path().isEmpty(), qPrintable(ended.error()));
            QVERIFY(QDir(ended.path()).mkpath("pasted_abc"));
            QFile left(ended.path() + "/pasted_abc/report.pdf");
            QVERIFY(left.open(QIODevice::WriteOnly) && left.write(kPdf) == kPdf.size());
        }
        // These two only have names like those searched for at the end; the sweep must not go by
        // such a beginning alone.
        QVERIFY(root.mkpath("pasted_mine"));
        QVERIFY(root.mkpath("corvalund_notes"));
        putOnClipboard(mimeOf({{"application/pdf", kPdf}}));
        PasteCaptureService service(QGuiApplication::clipboard());
        // Captured before the sweep, so that this run has a folder the sweep must spare.
        const auto files = std::get<QList<PickedFile>>(await(service.captureNow()));
        QCOMPARE(temporary.pastedFolders().size(), 2);

        PasteCaptureService::sweepEndedRuns();
        QCOMPARE(temporary.pastedFolders().size(), 1);
        QCOMPARE(root.filePath(temporary.pastedFolders()[0]), *files[0].temporaryFolder);
        QVERIFY(QFileInfo::exists(*files[0].path));
        // The three are pasted_mine, corvalund_notes and this run's folder; the ended run's is
        // gone.
        QCOMPARE(root.entryList({"pasted_*", "corvalund_*"}, QDir::Dirs).size(), 3);
    }

    // Nothing can be written: the capture fails and leaves no folder.
    void writeFailureLeavesNothing() {
        OwnTemporaryDirectory temporary;
        // Even the parent of this directory does not exist, so no folder can be made in it. It has
        // to be set before the capture looks for the temporary directory.
        qputenv("TMPDIR", QDir(temporary.root.path()).filePath("missing/deeper").toLocal8Bit());
        putOnClipboard(mimeOf({{"application/pdf", kPdf}}));
        PasteCaptureService service(QGuiApplication::clipboard());
        QVERIFY_THROWS_EXCEPTION(PasteCaptureError, await(service.captureNow()));
        // Looks at everything under the root, not only at paste folders, so a "missing" directory
        // made on the way would fail the test too.
        QCOMPARE(QDir(temporary.root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A document is streamed: read a chunk at a time as the source delivers it, never asked for
    // whole, written in order and counted.
    void documentIsStreamedInChunks() {
        OwnTemporaryDirectory temporary;
        DeliveringStream stream(5, 100 * 1024);
        const auto spooled = PasteCaptureService::spoolStreamToTempFile(stream, "dir/minutes.pdf");
        QCOMPARE(spooled.fileName, QStringLiteral("minutes.pdf"));
        QCOMPARE(spooled.size, qint64(5 * 100 * 1024));
        // Above zero shows that the stream was read through readData() at all; the upper bound is
        // one chunk, 65536 bytes, against 512000 in the whole stream.
        QVERIFY(stream.largestRead > 0 && stream.largestRead <= 64 * 1024);
        QFile onDisk(spooled.path);
        QVERIFY(onDisk.open(QIODevice::ReadOnly));
        QCOMPARE(onDisk.readAll(), stream.everything());
        // Only the 7 characters of the prefix are compared, as the rest of the folder's name is
        // not fixed.
        QCOMPARE(QFileInfo(spooled.path).dir().dirName().left(7), QStringLiteral("pasted_"));
    }

    // A source that fails part way: the capture fails and its folder goes.
    void failingStreamLeavesNothing() {
        OwnTemporaryDirectory temporary;
        // Fails after the first block has begun to arrive, so the capture has already received
        // data when it must give up and clear its folder away.
        DeliveringStream stream(3, 100 * 1024, /*failAfter=*/1);
        QVERIFY_THROWS_EXCEPTION(PasteCaptureError,
                                 PasteCaptureService::spoolStreamToTempFile(stream, "a.pdf"));
        QCOMPARE(temporary.pastedFolders(), QStringList());
    }
};

CORVALUND_TEST(PasteCaptureTest)
#include "paste_capture_test.moc"
