#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "domain/messages/entities/message_narrow_entity.h"

// One filter term as the server takes it.
struct MessageNarrowDto {
    // The operator's wire word; `operator` is a C++ keyword.
    QString operator_;
    QJsonValue operand;

    // {"operator": ..., "operand": ...}
    QJsonObject toJson() const {
        return {{QStringLiteral("operator"), operator_}, {QStringLiteral("operand"), operand}};
    }

    bool operator==(const MessageNarrowDto&) const = default;
};

inline MessageNarrowDto toDto(const MessageNarrowEntity& term) {
    return {toWire(term.operator_), term.operand};
}
