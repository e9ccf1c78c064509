#pragma once

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <memory>
#include <mutex>

#include "../conversation/conversation_world.h"
#include "services/file_picker/file_picker_backend.h"
#include "services/file_picker/file_picker_service.h"
#include "services/paste/paste_capture_service.h"

// A chooser that answers with what the test set: the addresses chosen, or a cancel.
struct ChosenFiles : FilePickerBackend {
    std::optional<QList<QUrl>> answer;
    QList<QStringList> asked;  // the filters of each opening

    QCoro::Task<std::optional<QList<QUrl>>> chooseFiles(QStringList nameFilters) override {
        asked.append(nameFilters);
        co_return answer;
    }
};

// The temporary directory of the program pointed at a folder of the test's own, so the
// folders that pastes make can be counted.
struct OwnTemporaryDirectory {
    QTemporaryDir root;
    QByteArray previous = qgetenv("TMPDIR");

    OwnTemporaryDirectory() { qputenv("TMPDIR", root.path().toLocal8Bit()); }
    ~OwnTemporaryDirectory() {
        if (previous.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previous);
    }
    // The folders made for pasted contents that are still there, in the runs' folders, by
    // their paths under the temporary directory.
    QStringList pastedFolders() const {
        QStringList found;
        const QDir temporary(root.path());
        for (const QString& run : temporary.entryList(
                 {QLatin1String(PasteCaptureService::kRunPrefix) + QLatin1Char('*')}, QDir::Dirs)) {
            const QDir folder(temporary.filePath(run));
            for (const QString& pasted : folder.entryList({QStringLiteral("pasted_*")}, QDir::Dirs))
                found.append(run + QLatin1Char('/') + pasted);
        }
        return found;
    }
};

// Files on disk to choose, drop or copy.
struct LocalFiles {
    QTemporaryDir dir;

    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(dir.filePath(name)); }
};

// Uploads answer with the file's place and keep what they received; a name holding "refused"
// is refused with the server's error body.
struct UploadsServed {
    mutable std::mutex mutex;
    QHash<QString, QByteArray> received;  // by file name

    void serve(FakeChatServer& server) {
        server.on("POST", "/api/v1/user_uploads", [this](const RecordedRequest& request) {
            const QString name = request.parts.isEmpty() ? QString() : request.parts[0].fileName;
            if (name.contains(QStringLiteral("refused")))
                return FakeResponse::error(413, QStringLiteral("File too large"));
            {
                std::lock_guard lock(mutex);
                received.insert(name, request.parts[0].content);
            }
            return FakeResponse::success(
                {{"url", QStringLiteral("/user_uploads/1/ab/") + name}, {"filename", name}});
        });
    }
    QByteArray content(const QString& name) const {
        std::lock_guard lock(mutex);
        return received.value(name);
    }
};

// Puts the data on the system clipboard.
inline void putOnClipboard(QMimeData* data) {
    QGuiApplication::clipboard()->setMimeData(data);
}

inline QMimeData* mimeOf(const QList<QPair<QString, QByteArray>>& formats) {
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : formats) data->setData(format, bytes);
    return data;
}

// The composer's attachments as the views read them: "name:uploading|done".
inline QStringList uploadRows(const ChatCubitMixin& holder) {
    QStringList rows;
    for (const QVariant& row : holder.uploadsForView()) {
        const QVariantMap map = row.toMap();
        rows.append(map.value(QStringLiteral("filename")).toString() + QLatin1Char(':') +
                    (map.value(QStringLiteral("isUploading")).toBool() ? QStringLiteral("uploading")
                                                                       : QStringLiteral("done")));
    }
    return rows;
}
