/*
 * Writes an ordered id set as JSON text by hand and reads it back through Qt's JSON parser, strict
 * about syntax but lenient about the kind of value found.
 */
#include "data/database/unread_messages_converter.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

#include "data/database/database_error.h"

QString UnreadMessagesConverter::toSql(const OrderedIdSet& ids) {
    QString out = QStringLiteral("[");
    bool first = true;
    for (qint64 id : ids) {
        if (!first) out += QLatin1Char(',');
        first = false;
        out += QString::number(id);
    }
    return out + QLatin1Char(']');
}

OrderedIdSet UnreadMessagesConverter::fromSql(const QString& text) {
    if (text.isEmpty()) return {};
    QJsonParseError error{};
    // Wrapped so scalars ("5", "null") parse too: only a top-level array counts.
    const QJsonDocument document = QJsonDocument::fromJson(("[" + text + "]").toUtf8(), &error);
    // The size check catches text that is valid only inside the added brackets: "1,2" becomes
    // [1,2] with two elements, and a lone space becomes an empty array. Both throw.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        throw DatabaseError(("unread ids are not JSON: " + text).toStdString());
    const QJsonValue value = document.array().first();
    OrderedIdSet ids;
    if (!value.isArray()) return ids;
    for (const QJsonValue& element : value.toArray()) {
        // For example, [3.9,"x",7] gives the ids 3 and 7.
        if (element.isDouble()) ids.insert(static_cast<qint64>(std::trunc(element.toDouble())));
    }
    return ids;
}
