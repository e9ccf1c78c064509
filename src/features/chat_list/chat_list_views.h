#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

class QJSEngine;
class QQmlEngine;

// What the chat, topic and unread-badge views compute from plain values: the badge text, the
// topic bar's colour and the topic menu's width. Their operations belong to the chat list's
// model (ChatListModel). One per process (the QML singleton ChatListViews).
class ChatListViews : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ChatListViews* instance();
    // For the views: the instance, kept by C++ (an engine never deletes it).
    static ChatListViews* create(QQmlEngine*, QJSEngine*);

    // "" below 1 (no badge), the count up to 999, "999+" from 1000 on.
    Q_INVOKABLE QString badgeText(int count) const;

    // A topic row's bar: the channel's colour ("#aarrggbb"), else the topics' orange.
    Q_INVOKABLE QColor topicBarColor(const QString& chatColor) const;

    // The topic menu's width: the label on one line in the font, plus 56, kept between 44 and
    // the window's width less 16.
    Q_INVOKABLE qreal topicMenuWidth(const QString& label, const QFont& font,
                                     qreal windowWidth) const;

private:
    // Only through instance(): the views get the shared instance (create), never one of their own.
    ChatListViews() = default;
};
