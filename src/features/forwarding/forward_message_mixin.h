#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQuickItem>

class QJSEngine;
class QQmlEngine;

// Opens the forwarding dialog over the window of any view (a pane, a route page, a message's
// menu): for one message from its menu, or for the selection (-1).
class ForwardMessageMixin : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ForwardMessageMixin* instance();
    static ForwardMessageMixin* create(QQmlEngine*, QJSEngine*);

    Q_INVOKABLE QObject* onForward(QQuickItem* from, double messageId = -1);

private:
    ForwardMessageMixin() = default;
};
