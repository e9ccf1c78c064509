/*
 * Holds the list of picked messages and replaces it as a whole: each change builds the next state
 * and passes it to publish, which stores it, settles the organization it belongs to and notifies.
 * Selection mode and the forward list share this one list, told apart by isSelectMode.
 */
#include "features/messages/messages_select_cubit.h"

#include "core/config/app_constants.h"

bool MessagesSelectState::holds(qint64 messageId) const {
    for (const MessageEntity& message : selectedMessages)
        if (message.id == messageId) return true;
    return false;
}

QVariantList MessagesSelectCubit::selectedIds() const {
    QVariantList ids;
    ids.reserve(m_state.selectedMessages.size());
    for (const MessageEntity& message : m_state.selectedMessages) ids.append(double(message.id));
    return ids;
}

void MessagesSelectCubit::setSelectMode(bool on,
                                        const std::optional<MessageEntity>& selectedMessage) {
    MessagesSelectState next = m_state;
    next.isSelectMode = on;
    // Leaving the mode ignores selectedMessage and keeps both list and organization, so the
    // selection turns into the forward list.
    if (!on) return publish(std::move(next), false);
    next.selectedMessages.clear();
    if (selectedMessage) next.selectedMessages.append(*selectedMessage);
    publish(std::move(next), true);
}

void MessagesSelectCubit::toggleMessageSelection(const MessageEntity& message) {
    MessagesSelectState next = m_state;
    // Messages of two organizations never share a list: ids name other messages elsewhere.
    const bool otherOrganization = m_organizationId != AppConstants::selectedOrganizationId;
    // An empty list has no organization, so with one selected it counts as foreign too: clearing
    // does nothing, and publish records the selected organization.
    if (otherOrganization) next.selectedMessages.clear();
    if (next.holds(message.id))
        next.selectedMessages.removeIf(
            [&message](const MessageEntity& held) { return held.id == message.id; });
    else
        next.selectedMessages.append(message);
    next.isSelectMode = true;
    publish(std::move(next), otherOrganization);
}

void MessagesSelectCubit::setForwardMessages(QList<MessageEntity> messages) {
    MessagesSelectState next;
    next.selectedMessages = std::move(messages);
    publish(std::move(next), true);
}

void MessagesSelectCubit::clearForwardMessages() {
    publish(MessagesSelectState{}, true);
}

// The organization is settled before the signal, so a listener reads a matching pair. Without
// newList a filled list keeps the organization it had.
void MessagesSelectCubit::publish(MessagesSelectState state, bool newList) {
    m_state = std::move(state);
    if (m_state.selectedMessages.isEmpty())
        m_organizationId.reset();
    else if (newList)
        m_organizationId = AppConstants::selectedOrganizationId;
    Q_EMIT stateChanged(m_state);
}
