/*
 * Runs single SQL statements and reads their columns, turning the false results of Qt's prepare
 * and exec into DatabaseError. Column readers follow two rules for NULL: the optional ones give
 * nullopt, the required ones throw.
 */
#include "data/database/sql.h"

#include <QSqlError>
#include <QSqlRecord>

#include "data/database/database_error.h"

QSqlQuery execSql(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QSqlQuery query(db);
    if (!query.prepare(sql)) {
        throw DatabaseError(
            ("cannot prepare \"" + sql + "\": " + query.lastError().text()).toStdString());
    }
    // Binding is positional: the first value fills the first placeholder, so the list must follow
    // the order of the placeholders in the statement.
    for (const QVariant& value : values) query.addBindValue(value);
    if (!query.exec()) {
        throw DatabaseError(("\"" + sql + "\" failed: " + query.lastError().text()).toStdString());
    }
    return query;
}

std::optional<qint64> optionalInt(const QVariant& value) {
    if (value.isNull()) return std::nullopt;
    return value.toLongLong();
}

std::optional<QString> optionalText(const QVariant& value) {
    if (value.isNull()) return std::nullopt;
    return value.toString();
}

namespace {
// Qt gives an invalid QVariant, which also counts as null, for a column name the result lacks, so
// a misspelt name ends in this same error.
QVariant requiredValue(const QSqlQuery& query, const char* column) {
    const QVariant value = query.value(QString::fromLatin1(column));
    if (value.isNull())
        throw DatabaseError(std::string("NULL read from the NOT NULL column ") + column);
    return value;
}
}  // namespace

qint64 requiredInt(const QSqlQuery& query, const char* column) {
    return requiredValue(query, column).toLongLong();
}

QString requiredText(const QSqlQuery& query, const char* column) {
    return requiredValue(query, column).toString();
}
