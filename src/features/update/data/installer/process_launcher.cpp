/*
 * Hands the program, its arguments and working directory to a QProcess that starts it detached, so
 * the child outlives both this object and this process.
 */
#include "features/update/data/installer/process_launcher.h"

#include <QProcess>

bool DetachedProcessLauncher::startDetached(const QString& program, const QStringList& arguments,
                                            const QString& workingDirectory, QString* error) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    if (process.startDetached()) return true;
    if (error) *error = process.errorString();
    return false;
}
