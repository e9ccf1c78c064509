#pragma once

#include <QList>
#include <QObject>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>
#include <optional>

#include "features/messages/messages_select_state.h"

// The app-wide message selection and forward list. The list remembers the organization it was
// made in, so a forward never carries one organization's message ids to another's server.
class MessagesSelectCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(MessagesSelectState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isSelectMode READ isSelectMode NOTIFY stateChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY stateChanged)
    // The ids in the list, as numbers for the rows' marks.
    Q_PROPERTY(QVariantList selectedIds READ selectedIds NOTIFY stateChanged)

public:
    using QObject::QObject;

    const MessagesSelectState& state() const { return m_state; }
    bool isSelectMode() const { return m_state.isSelectMode; }
    int selectedCount() const { return m_state.selectedCount(); }
    QVariantList selectedIds() const;
    const QList<MessageEntity>& selectedMessages() const { return m_state.selectedMessages; }
    // The organization selected when the list was made; none for an empty list.
    std::optional<qint64> listOrganizationId() const { return m_organizationId; }

    // On: selection mode with exactly this message, whatever the list held. Off: the list stays.
    void setSelectMode(bool on, const std::optional<MessageEntity>& selectedMessage = {});
    Q_INVOKABLE void leaveSelectMode() { setSelectMode(false); }
    // Removes every message with its id, or appends it; selection mode is on after.
    void toggleMessageSelection(const MessageEntity& message);
    void setForwardMessages(QList<MessageEntity> messages);
    Q_INVOKABLE void clearForwardMessages();

Q_SIGNALS:
    void stateChanged(const MessagesSelectState& state);

private:
    void publish(MessagesSelectState state, bool newList);

    MessagesSelectState m_state;
    std::optional<qint64> m_organizationId;
};
