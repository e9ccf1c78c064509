#pragma once

#include <QJsonValue>
#include <QString>

#include <variant>

#include "core/utils/json_reader.h"

struct BoolSubscriptionValue {
    bool value = false;
};

struct StringSubscriptionValue {
    QString value;
};

// The value of a subscription property: a boolean for the marks, a text for the colour.
struct SubscriptionValue {
    std::variant<BoolSubscriptionValue, StringSubscriptionValue> kind;

    // A JSON boolean or text. Anything else throws std::invalid_argument whose message ends
    // with the value as compact JSON.
    static SubscriptionValue fromJson(const JsonValue& value);
    // The same for Qt JSON; an undefined value (a missing key) counts as null.
    static SubscriptionValue fromJson(const QJsonValue& value);

    QJsonValue toJson() const;
};
