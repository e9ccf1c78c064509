/*
 * Reads custom profile values keyed by field id, writes them back, and hands out single values as
 * text. Keys are checked on reading, since each must parse as an id, but whether a value is text
 * is checked only in textOf, so an entry nobody asks for does not fail for holding another type.
 * jsonTypeName words the error of that late check.
 */
#include "data/users/dto/profile_data_dto.h"

#include <charconv>

namespace {
QString jsonTypeName(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Bool:
            return QStringLiteral("boolean");
        // Qt reports integers under this type too.
        case QJsonValue::Double:
            return QStringLiteral("number");
        case QJsonValue::String:
            return QStringLiteral("string");
        case QJsonValue::Array:
            return QStringLiteral("array");
        case QJsonValue::Object:
            return QStringLiteral("object");
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            break;
    }
    return QStringLiteral("null");
}

// Accepts a key only if the whole of it is a decimal integer that fits qint64. For "12a"
// from_chars reads 12 but stops at the letter, short of end, so the result is empty; an empty key
// and an overflowing number are refused as well. "-5" passes, and "07" gives 7.
std::optional<qint64> parseFieldId(std::string_view key) {
    qint64 id = 0;
    const char* end = key.data() + key.size();
    const auto [stop, error] = std::from_chars(key.data(), end, id);
    if (key.empty() || error != std::errc() || stop != end) return std::nullopt;
    return id;
}
}  // namespace

ProfileFieldValueDto ProfileFieldValueDto::fromJson(const JsonValue& json) {
    const JsonReader r(json);
    return {r.optional<QJsonValue>("value")};
}

QJsonObject ProfileFieldValueDto::toJson() const {
    QJsonObject json;
    if (value) json.insert(QStringLiteral("value"), *value);
    return json;
}

ProfileDataDto ProfileDataDto::fromJson(const JsonValue& json) {
    simdjson::dom::object object;
    if (json.element().get_object().get(object) != simdjson::SUCCESS)
        json.fail(QStringLiteral("object"));
    ProfileDataDto dto;
    for (const auto field : object) {
        const JsonValue entry(field.value, &json, field.key);
        const auto id = parseFieldId(field.key);
        if (!id) {
            entry.fail(
                QStringLiteral("a key that is a custom profile field id"),
                QLatin1Char('"') +
                    QString::fromUtf8(field.key.data(), static_cast<qsizetype>(field.key.size())) +
                    QLatin1Char('"'));
        }
        // Dereferencing id relies on fail above not returning. Keys that parse to the same id,
        // such as "7" and "07", share one slot, and the later one wins.
        dto.fields.insert(*id, entry.as<ProfileFieldValueDto>());
    }
    return dto;
}

QJsonObject ProfileDataDto::toJson() const {
    QJsonObject json;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        json.insert(QString::number(it.key()), it.value().toJson());
    return json;
}

QString ProfileDataDto::textOf(qint64 fieldId) const {
    const auto it = fields.constFind(fieldId);
    if (it == fields.cend() || !it->value) return {};
    const QJsonValue& value = *it->value;
    if (!value.isString()) {
        throw JsonFormatError(QStringLiteral("profile_data.%1.value").arg(fieldId),
                              QStringLiteral("string"), jsonTypeName(value));
    }
    return value.toString();
}
