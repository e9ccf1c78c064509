#include "services/file_picker/file_picker_service.h"

#include <QFileInfo>

#include "domain/messages/entities/file_extension.h"

FilePickerService::FilePickerService(std::shared_ptr<FilePickerBackend> backend)
    : m_backend(std::move(backend)) {}

QString FilePickerService::imageNameFilter() {
    return QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.heic *.heif *.svg)");
}

QCoro::Task<QList<PickedImage>> FilePickerService::pickImages() {
    const auto backend = m_backend;
    QStringList filters;
    filters.append(imageNameFilter());
    auto choosing = backend->chooseFiles(std::move(filters));
    const std::optional<QList<QUrl>> chosen = co_await choosing;
    QList<PickedImage> images;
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
            if (file.name.isEmpty()) file.name = QStringLiteral("dropped_file");
            files.append(std::move(file));
            continue;
        }
        // Nothing of another address is read: the record keeps only a name.
        PickedFile file;
        const QString segment = url.path().section(QLatin1Char('/'), -1);
        file.name = segment.isEmpty() ? QStringLiteral("dropped_file") : segment;
        files.append(std::move(file));
    }
    return files;
}
