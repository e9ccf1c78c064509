#include "services/paste/paste_capture_service.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLoggingCategory>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <array>

#include "core/utils/run_folder.h"

Q_LOGGING_CATEGORY(lcPaste, "corvalund.paste")

namespace {
constexpr qint64 kChunkSize = 64 * 1024;
// How long a stream may give nothing before the paste is given up.
constexpr int kStallMs = 30000;

struct ImageType {
    PasteCaptureService::ImageFormat format;
    QLatin1String mimeType;
};

const std::array<ImageType, 4> kImageTypes{{
    {PasteCaptureService::ImageFormat::png, QLatin1String("image/png")},
    {PasteCaptureService::ImageFormat::jpeg, QLatin1String("image/jpeg")},
    {PasteCaptureService::ImageFormat::gif, QLatin1String("image/gif")},
    {PasteCaptureService::ImageFormat::webp, QLatin1String("image/webp")},
}};

const std::array<QLatin1String, 12> kDocumentTypes{
    QLatin1String("application/pdf"),
    QLatin1String("application/msword"),
    QLatin1String("application/vnd.openxmlformats-officedocument.wordprocessingml.document"),
    QLatin1String("application/vnd.ms-excel"),
    QLatin1String("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"),
    QLatin1String("application/vnd.ms-powerpoint"),
    QLatin1String("application/vnd.openxmlformats-officedocument.presentationml.presentation"),
    QLatin1String("application/zip"),
    QLatin1String("application/x-msdownload"),
    QLatin1String("application/vnd.android.package-archive"),
    QLatin1String("application/java-archive"),
    QLatin1String("application/x-iso9660-image"),
};

const QLatin1String kGnomeCopiedFiles("x-special/gnome-copied-files");
// The name a source suggests for what it put on the clipboard.
const QLatin1String kPastedNameFormat("application/x-kde-suggestedfilename");

// The local files a file manager copied: text/uri-list, or GNOME's form, whose first line says
// "copy" or "cut" and whose other lines are addresses. Folders are left out.
QStringList copiedFiles(const QMimeData& data) {
    QList<QUrl> urls = data.urls();
    if (urls.isEmpty() && data.hasFormat(kGnomeCopiedFiles)) {
        const QList<QByteArray> lines = data.data(kGnomeCopiedFiles).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            if (!line.isEmpty()) urls.append(QUrl::fromEncoded(line));
        }
    }
    QStringList paths;
    for (const QUrl& url : std::as_const(urls)) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && !QFileInfo(path).isDir()) paths.append(path);
    }
    return paths;
}

// The content's own name, else the name the source suggests, else the fallback.
QString nameOf(const QMimeData& data, const QString& fallback) {
    const QStringList files = copiedFiles(data);
    if (!files.isEmpty()) {
        const QString own = QFileInfo(files.constFirst()).fileName().trimmed();
        if (!own.isEmpty()) return own;
    }
    if (data.hasFormat(kPastedNameFormat)) {
        const QString suggested = QString::fromUtf8(data.data(kPastedNameFormat));
        if (!suggested.isEmpty()) return suggested;
    }
    return fallback;
}

// A picture's name: only the last component of what the source gives, as a name never places
// anything; the fallback when nothing usable is left.
QString pictureName(const QMimeData& data) {
    const QString name = QFileInfo(nameOf(data, QStringLiteral("pasted_image"))).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("pasted_image");
    return name;
}

// What a paste takes from the clipboard, copied out before anything waits. The bytes are the
// clipboard's own, shared rather than copied.
struct Snapshot {
    enum class Kind { nothing, text, files, image, document } kind = Kind::nothing;
    QString text;
    QStringList paths;
    QByteArray bytes;
    QString name;
};

Snapshot snapshotOf(const QMimeData& data) {
    Snapshot snapshot;
    for (const ImageType& type : kImageTypes) {
        if (!data.hasFormat(type.mimeType)) continue;
        snapshot.kind = Snapshot::Kind::image;
        snapshot.bytes = data.data(type.mimeType);
        snapshot.name = PasteCaptureService::ensureImageExtension(pictureName(data), type.format);
        return snapshot;
    }
    // A picture offered only as image data: kept as PNG.
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        QBuffer buffer(&snapshot.bytes);
        buffer.open(QIODevice::WriteOnly);
        if (image.isNull() || !image.save(&buffer, "PNG"))
            throw PasteCaptureError("the clipboard's picture could not be read");
        snapshot.kind = Snapshot::Kind::image;
        snapshot.name = PasteCaptureService::ensureImageExtension(
            pictureName(data), PasteCaptureService::ImageFormat::png);
        return snapshot;
    }
    snapshot.paths = copiedFiles(data);
    if (!snapshot.paths.isEmpty()) {
        snapshot.kind = Snapshot::Kind::files;
        return snapshot;
    }
    for (const QLatin1String& type : kDocumentTypes) {
        if (!data.hasFormat(type)) continue;
        snapshot.kind = Snapshot::Kind::document;
        snapshot.bytes = data.data(type);
        snapshot.name = nameOf(data, QStringLiteral("pasted_document"));
        return snapshot;
    }
    if (data.hasText()) {
        snapshot.kind = Snapshot::Kind::text;
        snapshot.text = data.text();
    }
    return snapshot;
}
}  // namespace

PasteCaptureService::PasteCaptureService(QClipboard* clipboard) : m_clipboard(clipboard) {}

QString PasteCaptureService::ensureImageExtension(const QString& name, ImageFormat format) {
    const QString lower = name.toLower();
    switch (format) {
        case ImageFormat::png:
            return lower.endsWith(QLatin1String(".png")) ? name : name + QLatin1String(".png");
        case ImageFormat::jpeg:
            return lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg"))
                       ? name
                       : name + QLatin1String(".jpg");
        case ImageFormat::gif:
            return lower.endsWith(QLatin1String(".gif")) ? name : name + QLatin1String(".gif");
        case ImageFormat::webp:
            return lower.endsWith(QLatin1String(".webp")) ? name : name + QLatin1String(".webp");
    }
    return name;
}

PasteCaptureService::SpoolResult PasteCaptureService::spoolStreamToTempFile(QIODevice& stream,
                                                                            const QString& name) {
    // Only the last component counts: the file always lies directly in its own folder.
    QString fileName = QFileInfo(name).fileName();
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        fileName = QStringLiteral("pasted_file");
    // An unusable temporary directory reads as ""; the folder must not land in the working one.
    const QString temporary = QDir::tempPath();
    if (temporary.isEmpty() || !QFileInfo(temporary).isDir())
        throw PasteCaptureError("no temporary directory for the pasted content");
    // In this run's own folder, which the next start removes should the program end before
    // the paste is uploaded and removed.
    const QString run =
        RunFolder::ofThisProcess(temporary, QLatin1String(PasteCaptureService::kRunPrefix));
    if (run.isEmpty()) throw PasteCaptureError("no folder of this run for the pasted content");
    QTemporaryDir folder(QDir(run).filePath(QStringLiteral("pasted_XXXXXX")));
    if (!folder.isValid())
        throw PasteCaptureError("no folder for the pasted content: " +
                                folder.errorString().toStdString());
    const QString path = folder.filePath(fileName);
    if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly))
        throw PasteCaptureError("the pasted content could not be read: " +
                                stream.errorString().toStdString());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw PasteCaptureError("the pasted content was not written: " +
                                file.errorString().toStdString());
    // One chunk at a time: the content is never held whole here.
    QByteArray chunk(kChunkSize, Qt::Uninitialized);
    qint64 written = 0;
    for (;;) {
        const qint64 read = stream.read(chunk.data(), chunk.size());
        if (read < 0)
            throw PasteCaptureError("the pasted content could not be read: " +
                                    stream.errorString().toStdString());
        if (read == 0) {
            // A stream that delivers as it goes has more once it says so; others have ended.
            if (stream.isSequential() && stream.waitForReadyRead(kStallMs)) continue;
            break;
        }
        if (file.write(chunk.constData(), read) != read)
            throw PasteCaptureError("the pasted content was not written: " +
                                    file.errorString().toStdString());
        written += read;
    }
    if (!file.flush())
        throw PasteCaptureError("the pasted content was not written: " +
                                file.errorString().toStdString());
    file.close();
    // Written in full: the folder now belongs to whoever uploads the file.
    folder.setAutoRemove(false);
    SpoolResult result;
    result.path = path;
    result.fileName = fileName;
    result.size = written;
    return result;
}

void PasteCaptureService::sweepEndedRuns() {
    const QString temporary = QDir::tempPath();
    if (!temporary.isEmpty())
        RunFolder::sweep(temporary, QLatin1String(PasteCaptureService::kRunPrefix));
}

QCoro::Task<PasteCapture> PasteCaptureService::captureNow() {
    const QMimeData* data = m_clipboard ? m_clipboard->mimeData() : nullptr;
    if (!data) co_return PasteCapture();
    const Snapshot snapshot = snapshotOf(*data);
    switch (snapshot.kind) {
        case Snapshot::Kind::nothing:
            co_return PasteCapture();
        case Snapshot::Kind::text:
            co_return PasteCapture(snapshot.text);
        case Snapshot::Kind::files: {
            QList<PickedFile> files;
            for (const QString& path : snapshot.paths) {
                const QFileInfo info(path);
                PickedFile file;
                file.path = path;
                file.name = info.fileName();
                file.size = info.exists() ? info.size() : 0;
                files.append(std::move(file));
            }
            co_return PasteCapture(files);
        }
        case Snapshot::Kind::image: {
            // A picture goes on in memory, as it came: its preview and upload read the bytes.
            PickedFile image;
            image.name = snapshot.name;
            image.size = snapshot.bytes.size();
            image.bytes = snapshot.bytes;
            co_return PasteCapture(QList<PickedFile>{image});
        }
        case Snapshot::Kind::document:
            break;
    }
    // A document is streamed to its own file off the GUI thread. The failure comes back as a
    // value: an exception would cross the thread as Qt's own wrapper.
    QFuture<std::variant<SpoolResult, QString>> spooling = QtConcurrent::run(
        [](QByteArray bytes, const QString& name) -> std::variant<SpoolResult, QString> {
            QBuffer stream(&bytes);
            try {
                return spoolStreamToTempFile(stream, name);
            } catch (const PasteCaptureError& error) {
                return QString::fromStdString(error.what());
            }
        },
        snapshot.bytes, snapshot.name);
    const std::variant<SpoolResult, QString> outcome = co_await spooling;
    if (const auto* error = std::get_if<QString>(&outcome))
        throw PasteCaptureError(error->toStdString());
    const SpoolResult spooled = std::get<SpoolResult>(outcome);
    PickedFile file;
    file.path = spooled.path;
    file.name = spooled.fileName;
    file.size = spooled.size;
    file.temporaryFolder = QFileInfo(spooled.path).absolutePath();
    QList<PickedFile> files;
    files.append(std::move(file));
    co_return PasteCapture(files);
}
