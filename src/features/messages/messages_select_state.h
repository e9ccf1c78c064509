#pragma once

#include <QList>
#include <QObject>

#include "domain/messages/entities/message_entity.h"

// In selection mode the selected messages, in the order they were selected (possibly none);
// otherwise the forward list the open conversation's next message quotes. No value equality:
// every change notifies.
struct MessagesSelectState {
    Q_GADGET
    Q_PROPERTY(bool isSelectMode MEMBER isSelectMode)
    Q_PROPERTY(int selectedCount READ selectedCount)

public:
    QList<MessageEntity> selectedMessages;
    bool isSelectMode = false;

    int selectedCount() const { return int(selectedMessages.size()); }
    bool holds(qint64 messageId) const;
};
