#pragma once

#include <QList>
#include <QObject>

#include <QtQml/qqmlregistration.h>
#include <optional>

#include "domain/messages/entities/message_entity.h"

// Provisional stand-in for the message selection holder: the selection with the organization
// its messages came from, and the forward list the next sent message quotes.
class MessagesSelectCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(bool isSelecting READ isSelecting NOTIFY changed)
    Q_PROPERTY(int forwardCount READ forwardCount NOTIFY changed)

public:
    using QObject::QObject;

    const QList<MessageEntity>& selectedMessages() const { return m_selected; }
    std::optional<qint64> selectionOrganizationId() const { return m_organizationId; }
    const QList<MessageEntity>& forwardMessages() const { return m_forward; }
    bool isSelecting() const { return !m_selected.isEmpty(); }
    int forwardCount() const { return static_cast<int>(m_forward.size()); }

    void select(QList<MessageEntity> messages, std::optional<qint64> organizationId) {
        m_selected = std::move(messages);
        m_organizationId = organizationId;
        Q_EMIT changed();
    }
    // The list becomes the forward list and select mode ends.
    void setForwardMessages(QList<MessageEntity> messages) {
        m_forward = std::move(messages);
        m_selected.clear();
        m_organizationId.reset();
        Q_EMIT changed();
    }
    void clearForwardMessages() {
        m_forward.clear();
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    QList<MessageEntity> m_selected;
    std::optional<qint64> m_organizationId;
    QList<MessageEntity> m_forward;
};
