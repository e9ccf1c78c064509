/*
 * Turns addresses from the file chooser or from a drop into image and file records. Both pick
 * methods await the backend, then pass each address through tryToFilePath, so one without a local
 * path is left out. toPlatformFiles instead keeps such an address as a record with a name only,
 * and its overload for a whole drop fills the first of these with the picture bytes the drop
 * carries.
 */
#include "services/file_picker/file_picker_service.h"

#include <QFileInfo>
#include <QMimeData>

#include <algorithm>
#include <array>

#include "domain/messages/entities/file_extension.h"

FilePickerService::FilePickerService(std::shared_ptr<FilePickerBackend> backend)
    : m_backend(std::move(backend)) {}

QString FilePickerService::imageNameFilter() {
    return QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.heic *.heif *.svg)");
}

QCoro::Task<QList<PickedImage>> FilePickerService::pickImages() {
    // The copy keeps the backend alive while the coroutine is suspended; nothing after the await
    // touches a member, so the service itself may go meanwhile.
    const auto backend = m_backend;
    QStringList filters;
    filters.append(imageNameFilter());
    auto choosing = backend->chooseFiles(std::move(filters));
    const std::optional<QList<QUrl>> chosen = co_await choosing;
    QList<PickedImage> images;
    // A cancel and a choice without local files both end as an empty list here.
    if (!chosen) co_return images;
    for (const QUrl& url : *chosen) {
        if (const std::optional<QString> path = tryToFilePath(url)) {
            PickedImage image;
            image.path = *path;
            images.append(image);
        }
    }
    co_return images;
}

QCoro::Task<std::optional<QList<PickedFile>>> FilePickerService::pickNonImageFiles() {
    const auto backend = m_backend;
    auto choosing = backend->chooseFiles(QStringList());
    const std::optional<QList<QUrl>> chosen = co_await choosing;
    if (!chosen) co_return std::nullopt;
    QList<PickedFile> files;
    for (const QUrl& url : *chosen) {
        const std::optional<QString> path = tryToFilePath(url);
        if (!path) continue;
        PickedFile file = localFileRecord(*path);
        // The chooser was opened without a filter, so images can be chosen too; they are dropped
        // by the extension in their name, not by content.
        if (!hasImageExtension(file.name)) files.append(std::move(file));
    }
    co_return files;
}

PickedFile localFileRecord(const QString& path) {
    const QFileInfo info(path);
    PickedFile file;
    file.path = path;
    file.name = info.fileName();
    file.size = info.exists() ? info.size() : 0;
    return file;
}

std::optional<QString> tryToFilePath(const QUrl& url) {
    if (!url.isValid() || !url.isLocalFile()) return std::nullopt;
    const QString path = url.toLocalFile();
    if (path.isEmpty()) return std::nullopt;
    return path;
}

QList<PickedFile> toPlatformFiles(const QList<QUrl>& urls) {
    QList<PickedFile> files;
    for (const QUrl& url : urls) {
        if (const std::optional<QString> path = tryToFilePath(url)) {
            PickedFile file = localFileRecord(*path);
            // A path ending in a slash has no last component, which would leave the record
            // nameless.
            if (file.name.isEmpty()) file.name = QStringLiteral("dropped_file");
            files.append(std::move(file));
            continue;
        }
        // Nothing of another address is read: the record keeps only a name.
        PickedFile file;
        // The path /a/cat.png gives cat.png; /a/ or no path at all gives an empty segment and so
        // the default name.
        const QString segment = url.path().section(QLatin1Char('/'), -1);
        file.name = segment.isEmpty() ? QStringLiteral("dropped_file") : segment;
        files.append(std::move(file));
    }
    return files;
}

namespace {
// The formats in which a drag carries a picture's own bytes, in the order they are preferred.
const std::array<QLatin1String, 6> kDroppedImageTypes{
    QLatin1String("image/png"),  QLatin1String("image/jpeg"), QLatin1String("image/gif"),
    QLatin1String("image/webp"), QLatin1String("image/bmp"),  QLatin1String("image/svg+xml")};
// The name a source suggests for what it offers.
const QLatin1String kSuggestedName("application/x-kde-suggestedfilename");
}  // namespace

// Shares kDroppedImageTypes with toPlatformFiles, so an image format added there is both accepted
// and read; the match is exact, case included.
bool isDropFormatRead(const QString& mimeType) {
    if (mimeType == QLatin1String("text/uri-list") || mimeType == kSuggestedName) return true;
    return std::find(kDroppedImageTypes.cbegin(), kDroppedImageTypes.cend(), mimeType) !=
           kDroppedImageTypes.cend();
}

QList<PickedFile> toPlatformFiles(const QMimeData& drop) {
    QList<PickedFile> files = toPlatformFiles(drop.urls());
    std::optional<QByteArray> content;
    for (const QLatin1String& type : kDroppedImageTypes) {
        if (!drop.hasFormat(type)) continue;
        // The first match wins: of a drop offering both image/bmp and image/png, only the PNG
        // bytes are taken.
        content = drop.data(type);
        break;
    }
    if (!content) return files;
    const QString suggested = drop.hasFormat(kSuggestedName)
                                  ? QString::fromUtf8(drop.data(kSuggestedName)).trimmed()
                                  : QString();
    // The content belongs to the item the source gave as an address of its own, not a file.
    auto owner = std::find_if(files.begin(), files.end(),
                              [](const PickedFile& file) { return !file.path && !file.bytes; });
    if (owner == files.end()) {
        // Appending may move the list's storage, so the iterator is taken anew afterwards.
        files.append(PickedFile{});
        owner = std::prev(files.end());
        owner->name = QStringLiteral("dropped_file");
    }
    // Only the last component of a suggested name counts: it names, it never places.
    const QString suggestedName = QFileInfo(suggested).fileName();
    // A suggested pics/dog.png gives dog.png, while pics/ or blank text gives nothing and the
    // record keeps its name; the two dot names pass through fileName() unchanged, so they are
    // refused here.
    if (!suggestedName.isEmpty() && suggestedName != QLatin1String("..") &&
        suggestedName != QLatin1String("."))
        owner->name = suggestedName;
    owner->bytes = *content;
    owner->size = content->size();
    return files;
}
