/*
 * Turns a parsed JSON value into text by the type the parser gave it, and separately reads a whole
 * decimal number out of text, checking the characters before Qt converts them.
 */
#include "core/utils/json_text_form.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/utils/json_reader.h"

QString jsonTextForm(const JsonValue& value) {
    using simdjson::dom::element_type;
    const auto element = value.element();
    switch (element.type()) {
        case element_type::STRING:
            return value.as<QString>();
        case element_type::INT64:
            // The case label has settled the type, so the unchecked read cannot meet another one.
            return QString::number(element.get_int64().value_unsafe());
        // simdjson gives this type only to integers above the signed 64-bit range, such as
        // 9223372036854775808.
        case element_type::UINT64:
            return QString::number(element.get_uint64().value_unsafe());
        case element_type::DOUBLE:
            // Seventeen significant digits are enough to read the same double back.
            return QString::number(element.get_double().value_unsafe(), 'g', 17);
        case element_type::BOOL:
            return element.get_bool().value_unsafe() ? QStringLiteral("true")
                                                     : QStringLiteral("false");
        case element_type::NULL_VALUE:
            return QString();
        case element_type::ARRAY:
            return QString::fromUtf8(
                QJsonDocument(value.toQJson().toArray()).toJson(QJsonDocument::Compact));
        case element_type::OBJECT:
            return QString::fromUtf8(
                QJsonDocument(value.toQJson().toObject()).toJson(QJsonDocument::Compact));
    }
    return QString();
}

std::optional<qint64> parseDecimalInteger(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    // The test counts as 0 or 1: "-5" is checked from index 1, "5" from index 0.
    qsizetype start = (trimmed.front() == QLatin1Char('-') || trimmed.front() == QLatin1Char('+'));
    if (start == trimmed.size()) return std::nullopt;
    for (qsizetype i = start; i < trimmed.size(); ++i) {
        if (trimmed.at(i) < QLatin1Char('0') || trimmed.at(i) > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    // Digits alone can still overflow: 9223372036854775808 leaves ok false.
    const qint64 number = trimmed.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return number;
}
