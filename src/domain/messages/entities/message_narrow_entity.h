#pragma once

#include <QJsonValue>

#include "domain/messages/entities/narrow_operator.h"

// One filter term of a message query. The operand is whatever JSON the server expects for the
// operator: a name, "unread", a user id, the user ids of a direct conversation.
struct MessageNarrowEntity {
    // `operator` is a C++ keyword.
    NarrowOperator operator_ = NarrowOperator::channel;
    QJsonValue operand;

    bool operator==(const MessageNarrowEntity&) const = default;
};
