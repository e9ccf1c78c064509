#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

// The two chat-sorting priorities. No value equality: every publish notifies.
struct SettingsState {
    Q_GADGET
    QML_VALUE_TYPE(settingsState)
    Q_PROPERTY(bool prioritizePersonalUnread MEMBER prioritizePersonalUnread)
    Q_PROPERTY(bool prioritizeUnmutedUnreadChannels MEMBER prioritizeUnmutedUnreadChannels)

public:
    // Unread direct and group chats above other unread chats.
    bool prioritizePersonalUnread = false;
    // Unread channels that are not muted above muted unread ones.
    bool prioritizeUnmutedUnreadChannels = false;
};
