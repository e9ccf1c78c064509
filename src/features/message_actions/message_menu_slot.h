#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "features/chat_list/context_menu_slot.h"

// Where a message's menu opens for the pointer at (x, y) in a window of width W and height H:
// downwards from the pointer when more than 340 stays below it after an 8 margin, else upwards
// with its bottom at the pointer. Another's message has its left edge at the pointer, the
// user's own its right edge, each kept 8 from the window's edges for the widest menu (300);
// a window too narrow for that keeps the menu's left edge at 8.
struct MessageMenuPlacement {
    bool downwards = true;
    bool fromRight = false;  // the offset is the right edge's distance from the window's
    qreal horizontal = 0;    // left or right offset
    qreal vertical = 0;      // downwards: top offset; upwards: bottom offset
    bool operator==(const MessageMenuPlacement&) const = default;
};
MessageMenuPlacement placeMessageMenu(qreal x, qreal y, qreal windowWidth, qreal windowHeight,
                                      bool isMyMessage);

// The one open message menu of the process: opening one closes the one before.
class MessageMenuSlot : public ContextMenuSlot {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static MessageMenuSlot* instance();
    static MessageMenuSlot* create(QQmlEngine*, QJSEngine*);

    // The menu for the pointer at `position` of `from`, given its placement as leftOffset or
    // rightOffset, topOffset or bottomOffset, and downwards.
    Q_INVOKABLE QObject* showMessageMenu(const QUrl& url, QQuickItem* from, QPointF position,
                                         bool isMyMessage, const QVariantMap& properties = {});

private:
    MessageMenuSlot() = default;
};
