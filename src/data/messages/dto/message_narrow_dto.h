#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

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
