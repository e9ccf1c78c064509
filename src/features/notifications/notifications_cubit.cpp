/*
 * Turns incoming message events into a sound and a local notification, and withdraws notifications
 * once their messages are read or deleted. The state holds, per organization, the own user and the
 * muted chats; the profile and chat list handlers fill it, and the message handler consults it to
 * decide what stays silent. Subscriptions are made in the constructor and last until close(),
 * which the destructor also runs.
 */
#include "features/notifications/notifications_cubit.h"

#include "core/utils/async_guard.h"
#include "features/notifications/sound_effect_player.h"
#include "services/notifications/chat_list_access.h"
#include "services/notifications/local_notifications_service.h"
#include "services/notifications/own_profile_access.h"
#include "services/preferences/preferences_store.h"

NotificationsCubit::NotificationsCubit(std::shared_ptr<MessageEventSource> hub,
                                       std::shared_ptr<OwnProfileAccess> profile,
                                       std::shared_ptr<ChatListAccess> chatList,
                                       std::shared_ptr<PreferencesStore> preferences,
                                       std::shared_ptr<LocalNotificationsService> notifications,
                                       std::unique_ptr<SoundPlayer> player, QObject* parent)
    : QObject(parent)
    , m_hub(std::move(hub))
    , m_profile(std::move(profile))
    , m_chatList(std::move(chatList))
    , m_preferences(std::move(preferences))
    , m_notifications(std::move(notifications))
    , m_player(player ? std::move(player) : makeSoundPlayer()) {
    // Each change signal is connected first and its handler then called once by hand, to take in
    // what was there before the connection. The hub comes last, so the own user and muted chats
    // already available are in the state before a message event is judged.
    m_subscriptions << connect(m_profile.get(), &OwnProfileAccess::ownUserChanged, this,
                               &NotificationsCubit::onOwnUserChanged);
    onOwnUserChanged();
    m_subscriptions << connect(m_chatList.get(), &ChatListAccess::chatsChanged, this,
                               &NotificationsCubit::onChatsChanged);
    onChatsChanged();
    m_subscriptions << connect(m_hub.get(), &MessageEventSource::messageEvent, this,
                               &NotificationsCubit::onMessageEvent);
    m_subscriptions << connect(m_hub.get(), &MessageEventSource::messageFlagsEvent, this,
                               &NotificationsCubit::onMessageFlagsEvent);
    m_subscriptions << connect(m_hub.get(), &MessageEventSource::deleteMessageEvent, this,
                               &NotificationsCubit::onDeleteMessageEvent);
}

NotificationsCubit::~NotificationsCubit() {
    close();
}

// Disconnects before releasing the player, so no later event reaches a released one. An explicit
// call is followed by another from the destructor, so the player's release() has to tolerate being
// repeated.
void NotificationsCubit::close() {
    for (const auto& subscription : std::as_const(m_subscriptions)) disconnect(subscription);
    m_subscriptions.clear();
    if (m_player) m_player->release();
}

void NotificationsCubit::publish(NotificationsState state) {
    // The state is stored before the signal, so a slot that reads it back from this object sees
    // the new value.
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

void NotificationsCubit::onOwnUserChanged() {
    const auto own = m_profile->ownUser();
    if (!own) return;
    const auto stored = m_state.user(own->organizationId);
    // A report with the user id already stored for the organization publishes nothing, which
    // spares listeners a stateChanged.
    if (stored && stored->userId == own->user.userId) return;
    publish(m_state.withUser(own->organizationId, own->user));
}

void NotificationsCubit::onChatsChanged() {
    // Chats that cannot be placed in an organization tell nothing about any.
    const auto organizationId = m_chatList->chatsOrganizationId();
    if (!organizationId) return;
    // The set is rebuilt from the whole list, so an unmuted chat drops out by being absent: with
    // chats 3 and 8 muted and 5 not, it is {3, 8}.
    QSet<qint64> muted;
    for (const auto& chat : m_chatList->chats()) {
        if (chat.isMuted) muted.insert(chat.chatId);
    }
    publish(m_state.withMutedChatsIds(*organizationId, std::move(muted)));
}

bool NotificationsCubit::isMutedTopic(const MessageEventEntity& event) const {
    const MessageEntity& message = event.message;
    if (!message.streamId) return false;
    for (const auto& topic : m_hub->userTopics(event.organizationId)) {
        // Stream and name must both match, since different streams can have topics of the same
        // name.
        if (topic.streamId == *message.streamId && topic.topicName == message.subject &&
            topic.visibilityPolicy == TopicVisibilityPolicy::muted)
            return true;
    }
    return false;
}

void NotificationsCubit::onMessageEvent(const MessageEventEntity& event) {
    const MessageEntity& message = event.message;
    const qint64 organizationId = event.organizationId;
    const auto user = m_state.user(organizationId);
    if (user && user->userId == message.senderId) return;
    // The recipient key is looked up among the chat ids gathered in onChatsChanged, so the two
    // must share one numbering.
    if (m_state.isMutedChat(organizationId, message.recipientKey)) return;
    if (isMutedTopic(event)) return;
    // Read for each message, so a newly chosen sound applies from the next one on.
    const QString sound = m_preferences->getString(QString::fromLatin1(soundPreference))
                              .value_or(QString::fromLatin1(defaultSound));
    // A sound that cannot be played must not cost the notification.
    try {
        m_player->play(sound);
    } catch (...) {
        inspectError(std::current_exception(), "playing the notification sound");
    }
    fireAndForget(m_notifications->showNotification(message, organizationId),
                  "showing a notification");
}

void NotificationsCubit::onMessageFlagsEvent(const UpdateMessageFlagsEventEntity& event) {
    // Only messages becoming read withdraw notifications; removing the read flag or changing
    // another flag leaves them alone.
    if (event.flag != MessageFlag::read || event.op != UpdateMessageFlagsOp::add) return;
    for (const qint64 messageId : event.messages) m_notifications->cancelNotification(messageId);
}

void NotificationsCubit::onDeleteMessageEvent(const DeleteMessageEventEntity& event) {
    // Requested for each deleted message, including those that were silenced above and never had a
    // notification.
    m_notifications->cancelNotification(event.messageId);
}
