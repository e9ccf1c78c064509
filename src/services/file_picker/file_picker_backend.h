#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <optional>

// The desktop's file chooser as the file picker uses it: opened for several files at once,
// without a title, asking for the chosen files' addresses only.
class FilePickerBackend {
public:
    virtual ~FilePickerBackend() = default;

    // The chosen files in the chooser's order, or none when the user cancelled. nameFilters
    // restrict what is offered ("Images (*.png *.jpg)"); empty offers every file.
    virtual QCoro::Task<std::optional<QList<QUrl>>> chooseFiles(QStringList nameFilters) = 0;
};
