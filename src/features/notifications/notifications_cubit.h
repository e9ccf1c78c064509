#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "features/notifications/notifications_state.h"
#include "services/notifications/message_event_source.h"

class ChatListAccess;
class LocalNotificationsService;
class OwnProfileAccess;
class PreferencesStore;
class SoundPlayer;

// Decides which new messages raise a desktop notification with a sound, and withdraws the
// notifications of messages read or deleted. A message is silent when its sender is the user,
// its chat is muted or its topic is muted; each test uses what is known of the message's own
// organization, so a user id or chat id of one organization never silences another's.
class NotificationsCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(NotificationsState state READ state NOTIFY stateChanged)

public:
    static constexpr auto soundPreference = "notificationSound";
    static constexpr auto defaultSound = "audio/pop.wav";

    // Without a player of its own given, it plays through QSoundEffect.
    NotificationsCubit(std::shared_ptr<MessageEventSource> hub,
                       std::shared_ptr<OwnProfileAccess> profile,
                       std::shared_ptr<ChatListAccess> chatList,
                       std::shared_ptr<PreferencesStore> preferences,
                       std::shared_ptr<LocalNotificationsService> notifications,
                       std::unique_ptr<SoundPlayer> player = nullptr, QObject* parent = nullptr);
    ~NotificationsCubit() override;

    const NotificationsState& state() const { return m_state; }

    // Stops listening and releases the audio player.
    void close();

Q_SIGNALS:
    void stateChanged(const NotificationsState& state);

protected:
    void publish(NotificationsState state);

private:
    void onOwnUserChanged();
    void onChatsChanged();
    void onMessageEvent(const MessageEventEntity& event);
    void onMessageFlagsEvent(const UpdateMessageFlagsEventEntity& event);
    void onDeleteMessageEvent(const DeleteMessageEventEntity& event);
    bool isMutedTopic(const MessageEventEntity& event) const;

    std::shared_ptr<MessageEventSource> m_hub;
    std::shared_ptr<OwnProfileAccess> m_profile;
    std::shared_ptr<ChatListAccess> m_chatList;
    std::shared_ptr<PreferencesStore> m_preferences;
    std::shared_ptr<LocalNotificationsService> m_notifications;
    std::unique_ptr<SoundPlayer> m_player;
    QList<QMetaObject::Connection> m_subscriptions;
    NotificationsState m_state;
};
