#pragma once

#include <QString>
#include <QStringList>

// Starts a program detached from this process, with an argument list (never a shell line).
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // False with `error` set when the program could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingDirectory, QString* error) = 0;
};

class DetachedProcessLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory, QString* error) override;
};
