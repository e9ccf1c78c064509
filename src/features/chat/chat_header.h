#pragma once

#include <QDateTime>
#include <QString>

#include <QtQml/qqmlregistration.h>

struct ChatState;
class Translations;

// The title of a direct or group conversation as its header shows it.
struct ChatHeader {
    Q_GADGET
    QML_VALUE_TYPE(chatHeader)
    // The members are known; until then the header shows placeholders.
    Q_PROPERTY(bool loaded MEMBER loaded)
    Q_PROPERTY(bool group MEMBER group)
    // The other user's full name, or the members' names joined by ", ".
    Q_PROPERTY(QString name MEMBER name)
    // The presence, bot or typing line of a direct chat; "" for none.
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString avatarUrl MEMBER avatarUrl)
    Q_PROPERTY(int memberCount MEMBER memberCount)

public:
    bool loaded = false;
    bool group = false;
    QString name;
    QString status;
    QString avatarUrl;
    int memberCount = 0;

    bool operator==(const ChatHeader&) const = default;
};

// A direct chat's status line, each rule overriding the ones before it: "Online" while active,
// else when the user was last seen; nothing in the chat with oneself; "Bot" for a bot;
// "Typing" while the user types.
ChatHeader chatHeaderOf(const ChatState& state, const Translations& texts,
                        const QDateTime& now = QDateTime::currentDateTime());
