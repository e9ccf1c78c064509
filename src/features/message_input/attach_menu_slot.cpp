/*
 * Opens the attachment menu through one slot shared by the whole process. showAttachMenu closes
 * the earlier menu, maps the given position into window coordinates and hands the resulting origin
 * to the menu as its left and top offsets.
 */
#include "features/message_input/attach_menu_slot.h"

#include <QQuickWindow>

#include "core/views/kept_by_cpp.h"

AttachMenuSlot* AttachMenuSlot::instance() {
    static AttachMenuSlot* const slot = new AttachMenuSlot;
    return slot;
}

AttachMenuSlot* AttachMenuSlot::create(QQmlEngine*, QJSEngine*) {
    return keptByCpp(instance());
}

QObject* AttachMenuSlot::showAttachMenu(const QUrl& url, QQuickItem* from, QPointF position,
                                        const QVariantMap& properties) {
    close();
    // An item that is hidden or in no window gives no place to open at; the earlier menu is closed
    // by then all the same.
    if (!from || !from->isVisible() || !from->window()) return nullptr;
    QQuickItem* host = from->window()->contentItem();
    if (!host || host->width() <= 0 || host->height() <= 0) return nullptr;
    const QPointF origin = menuOrigin(from->mapToItem(host, position));
    QVariantMap initial = properties;
    initial.insert(QStringLiteral("leftOffset"), origin.x());
    initial.insert(QStringLiteral("topOffset"), origin.y());
    return show(url, from, initial);
}
