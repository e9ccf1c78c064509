#pragma once

#include <QSqlDatabase>
#include <QString>

// The tables of the local database and the upgrade from every older schema version.
namespace schema {
inline constexpr int kVersion = 19;

QString createRecentDms();
QString createOrganizations(const QString& name = QStringLiteral("organizations"));
QString createFolders();
QString createFolderItems();
QString createPinnedChats();

// Brings a database of the given stored version to kVersion. Runs inside the caller's
// transaction, so a failed step leaves the file as it was.
void migrate(QSqlDatabase& db, int storedVersion);
}  // namespace schema
