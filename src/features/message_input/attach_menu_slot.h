#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>

#include "features/chat_list/context_menu_slot.h"

// The one open attach menu of the process, whichever composer opened it: opening one closes the
// one before.
class AttachMenuSlot : public ContextMenuSlot {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The menu's top-left corner for the pointer at `pointer` in the window: 8 to its right and
    // 116 above it, so that the 100 high menu ends 16 above the pointer.
    static QPointF menuOrigin(QPointF pointer) { return pointer + QPointF(8, -116); }

    static AttachMenuSlot* instance();
    static AttachMenuSlot* create(QQmlEngine*, QJSEngine*);

    // Closes the open menu, then opens the menu of `url` over the window of `from` for the
    // pointer at `position` of `from`, given as leftOffset and topOffset. Nothing opens when
    // `from` is not shown or its window has no laid-out content. Returns the menu.
    Q_INVOKABLE QObject* showAttachMenu(const QUrl& url, QQuickItem* from, QPointF position,
                                        const QVariantMap& properties = {});

private:
    AttachMenuSlot() = default;
};
