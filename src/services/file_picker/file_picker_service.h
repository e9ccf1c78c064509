#pragma once

#include <QList>
#include <QUrl>

class QMimeData;

#include <QCoroTask>

#include <memory>
#include <optional>

#include "domain/messages/entities/picked_file.h"
#include "services/file_picker/file_picker_backend.h"

// The composer's two file choosers: images, and any other files. Files are handed on by path;
// their contents are never read here.
class FilePickerService {
public:
    explicit FilePickerService(std::shared_ptr<FilePickerBackend> backend);

    // The chosen images that have a local path, in the chooser's order; empty on cancel.
    QCoro::Task<QList<PickedImage>> pickImages();
    // The chosen files without the images among them (path, name, size); none on cancel, and
    // an empty list when only images were chosen.
    QCoro::Task<std::optional<QList<PickedFile>>> pickNonImageFiles();

    // The chooser's filter of the image extensions.
    static QString imageNameFilter();

private:
    std::shared_ptr<FilePickerBackend> m_backend;
};

// A file record of a local file: its path, the last component of the path as its name and its
// length as its size (0 when the file no longer exists).
PickedFile localFileRecord(const QString& path);

// The local path of a "file:" address; none for another scheme or without a path.
std::optional<QString> tryToFilePath(const QUrl& url);

// The records of dropped items, one per address in the drop's order. A local file keeps its
// path (its contents are read by the upload, in chunks); another address gives a record with
// neither path nor bytes, which is not uploaded.
QList<PickedFile> toPlatformFiles(const QList<QUrl>& urls);

// The records of a drop as a whole: its addresses as above, and the content it carries itself
// (a picture dragged from a web page, say: its bytes in an image format, with its address).
// That content goes to the drop's one item that is not a local file: named by the name its
// source suggests, else by its address's last segment, else "dropped_file"; without such an
// address it is an item of its own. A drop of text alone gives no record.
QList<PickedFile> toPlatformFiles(const QMimeData& drop);

// The formats of a drop that toPlatformFiles reads.
bool isDropFormatRead(const QString& mimeType);
