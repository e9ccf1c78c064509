#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

// Runs one statement with bound values; throws DatabaseError naming the statement on failure.
// Runs on the database worker only.
QSqlQuery execSql(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Binds an optional value as NULL when absent.
template <typename T>
QVariant sqlValue(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

// A column that may hold NULL.
std::optional<qint64> optionalInt(const QVariant& value);
std::optional<QString> optionalText(const QVariant& value);
// A NOT NULL column; NULL is a read error naming the column.
qint64 requiredInt(const QSqlQuery& query, const char* column);
QString requiredText(const QSqlQuery& query, const char* column);
