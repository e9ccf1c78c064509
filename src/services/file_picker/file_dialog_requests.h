#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

#include "services/file_picker/file_picker_backend.h"

// The desktop file chooser, shown by a dialog item of the main window: each choice is a
// numbered request that the item answers with the chosen addresses or a cancel.
class FileDialogRequests : public QObject, public FilePickerBackend {
    Q_OBJECT
    // Where the chooser opens the first time: the user's home folder, not the folder the
    // program was started from.
    Q_PROPERTY(QUrl startFolder READ startFolder CONSTANT)

public:
    explicit FileDialogRequests(QObject* parent = nullptr);
    ~FileDialogRequests() override;

    // Without a dialog item listening the choice ends at once as cancelled.
    QCoro::Task<std::optional<QList<QUrl>>> chooseFiles(QStringList nameFilters) override;

    // The dialog item's answers; answers of unknown or finished requests are ignored.
    Q_INVOKABLE void accept(int requestId, const QList<QUrl>& urls);
    Q_INVOKABLE void cancel(int requestId);

    static QUrl startFolder();

Q_SIGNALS:
    // The dialog item opens the chooser for several files, with these filters (none: any file).
    void openRequested(int requestId, const QStringList& nameFilters);

private:
    struct Pending;
    void finish(int requestId, std::optional<QList<QUrl>> urls);

    QHash<int, std::shared_ptr<Pending>> m_pending;
    int m_nextId = 0;
};

// What a waiting choice is told when its answer has come.
class FileDialogAnswer : public QObject {
    Q_OBJECT

Q_SIGNALS:
    void answered();
};
