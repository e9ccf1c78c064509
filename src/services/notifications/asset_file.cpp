/*
 * Copies a bundled resource to disk, leaving a copy whose bytes already match untouched.
 */
#include "services/notifications/asset_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

QString materializeAsset(const QString& name) {
    QFile resource(QStringLiteral(":/assets/") + name);
    if (!resource.open(QIODevice::ReadOnly))
        throw std::runtime_error("no asset " + name.toStdString());
    const QByteArray bytes = resource.readAll();
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/assets/" + name;
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) return path;
    // Still open here when the bytes differed; released before the commit replaces the file.
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw std::runtime_error("cannot create the folder of " + path.toStdString());
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves the
    // previous copy intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}
