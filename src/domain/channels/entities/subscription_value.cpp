/*
 * Converts subscription property values between JSON and a two-way variant, refusing other JSON
 * types with an error that shows the offending value.
 */
#include "domain/channels/entities/subscription_value.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace {
QString textForm(const QJsonValue& value) {
    if (value.isUndefined()) return QStringLiteral("null");
    // Wrapped in an array so scalars get JSON quoting; the brackets are stripped again.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // The text hi is wrapped as ["hi"], 6 bytes; taking 4 bytes from position 1 leaves "hi" with
    // its quotes.
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}
}  // namespace

SubscriptionValue SubscriptionValue::fromJson(const JsonValue& value) {
    return fromJson(value.toQJson());
}

SubscriptionValue SubscriptionValue::fromJson(const QJsonValue& value) {
    if (value.isBool()) return {BoolSubscriptionValue{value.toBool()}};
    if (value.isString()) return {StringSubscriptionValue{value.toString()}};
    // Nothing is coerced: the number 1 is not read as true but ends up here, with a message ending
    // in "got: 1".
    throw std::invalid_argument(
        (QStringLiteral("Unsupported value type for SubscriptionValue. Expected bool or String, "
                        "got: ") +
         textForm(value))
            .toStdString());
}

QJsonValue SubscriptionValue::toJson() const {
    // With two alternatives, whatever is not a bool must be the text; a third alternative would
    // make the std::get below throw.
    if (const auto* flag = std::get_if<BoolSubscriptionValue>(&kind)) return flag->value;
    return std::get<StringSubscriptionValue>(kind).value;
}
