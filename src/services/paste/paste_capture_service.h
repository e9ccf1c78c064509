#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <stdexcept>
#include <variant>

#include "domain/messages/entities/picked_file.h"

class QClipboard;
class QIODevice;
class QMimeData;

// What the clipboard held for a paste: nothing, text to insert (possibly empty), or files to
// upload. Copied files keep their own paths; a picture comes as its bytes in memory, without a
// path; a document held only on the clipboard is first streamed to a folder of its own, inside
// this run's folder of the temporary directory, named in the record's temporaryFolder.
using PasteCapture = std::variant<std::monostate, QString, QList<PickedFile>>;

// Reading the clipboard or writing its content out failed; nothing is left behind.
class PasteCaptureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The composer's paste: what the system clipboard holds, tried in a fixed order. A picture
// wins over everything (a picture with its caption pastes the picture); then files copied in
// a file manager; then a document; then plain text.
class PasteCaptureService {
public:
    enum class ImageFormat { png, jpeg, gif, webp };

    // The runs' folders of pasted contents in the temporary directory begin with this.
    static constexpr auto kRunPrefix = "corvalund_pastes_";

    // The written-out clipboard content: its path, the file name used, the bytes written.
    struct SpoolResult {
        QString path;
        QString fileName;
        qint64 size = 0;
    };

    explicit PasteCaptureService(QClipboard* clipboard);

    // Reads the clipboard once; a document is written out off the GUI thread.
    QCoro::Task<PasteCapture> captureNow();

    // The name with the format's extension appended unless it already ends with it (in any
    // case); what is appended keeps the name's own case.
    static QString ensureImageExtension(const QString& name, ImageFormat format);
    // Streams what the device gives, chunk by chunk until its end, to a new folder
    // "pasted_<unique>" in this run's folder of the temporary directory (see RunFolder) under
    // the last path component of the name ("pasted_file" when none is left); the content is
    // never held whole. On a failure to read or write, the folder is removed and
    // PasteCaptureError thrown. Blocks: run it off the GUI thread.
    static SpoolResult spoolStreamToTempFile(QIODevice& stream, const QString& name);

    // Removes what the pastes of runs that have ended left in the temporary directory; the
    // folders of runs still going, this one's among them, stay.
    static void sweepEndedRuns();

private:
    QClipboard* m_clipboard;
};
