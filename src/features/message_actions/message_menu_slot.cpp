/*
 * Works out where a message's menu opens and shows it through the inherited slot. placeMessageMenu
 * is plain arithmetic on window coordinates; showMessageMenu maps the pointer into the window,
 * passes the placement on as initial properties and ties the actions object to the menu's life.
 */
#include "features/message_actions/message_menu_slot.h"

#include <QQuickWindow>

#include <algorithm>

#include "core/views/kept_by_cpp.h"

namespace {
constexpr qreal kMargin = 8;
constexpr qreal kWidestMenu = 300;
constexpr qreal kRoomBelow = 340;
}  // namespace

MessageMenuPlacement placeMessageMenu(qreal x, qreal y, qreal windowWidth, qreal windowHeight,
                                      bool isMyMessage) {
    MessageMenuPlacement placement;
    // In a window 800 high, y = 400 leaves 392 and opens downwards with top offset 400; y = 500
    // leaves 292 and opens upwards with bottom offset 300.
    placement.downwards = windowHeight - y - kMargin > kRoomBelow;
    placement.vertical = placement.downwards ? y : windowHeight - y;
    const qreal farthest = windowWidth - kWidestMenu - kMargin;
    // Besides placing the menu, this return protects the clamp below, whose lower bound must not
    // exceed its upper one. fromRight stays false here, even for the user's own message.
    if (farthest < kMargin) {
        // Narrower than the menu with its margins: it starts at the left margin.
        placement.horizontal = kMargin;
        return placement;
    }
    placement.fromRight = isMyMessage;
    // In a window 1000 wide the limit is 692. The user's own message at x = 900 gets a right
    // offset of 100; at x = 100 the wanted 900 is cut to 692.
    const qreal wanted = isMyMessage ? windowWidth - x : x;
    placement.horizontal = std::clamp(wanted, kMargin, farthest);
    return placement;
}

MessageMenuSlot* MessageMenuSlot::instance() {
    static MessageMenuSlot* slot = new MessageMenuSlot;
    return slot;
}

MessageMenuSlot* MessageMenuSlot::create(QQmlEngine*, QJSEngine*) {
    return keptByCpp(instance());
}

QObject* MessageMenuSlot::showMessageMenu(const QUrl& url, QQuickItem* from, QPointF position,
                                          bool isMyMessage, const QVariantMap& properties) {
    // Runs before the checks, so an earlier menu goes away even when no new one can be placed.
    close();
    QQuickItem* host = from && from->window() ? from->window()->contentItem() : nullptr;
    if (!host || host->width() <= 0 || host->height() <= 0) return nullptr;
    const QPointF local = from->mapToItem(host, position);
    const MessageMenuPlacement placement =
        placeMessageMenu(local.x(), local.y(), host->width(), host->height(), isMyMessage);
    QVariantMap initial = properties;
    // Exactly one horizontal and one vertical offset is set by the placement, and each replaces a
    // value the caller passed under the same name.
    initial.insert(
        placement.fromRight ? QStringLiteral("rightOffset") : QStringLiteral("leftOffset"),
        placement.horizontal);
    initial.insert(
        placement.downwards ? QStringLiteral("topOffset") : QStringLiteral("bottomOffset"),
        placement.vertical);
    initial.insert(QStringLiteral("downwards"), placement.downwards);
    initial.insert(QStringLiteral("fromRight"), placement.fromRight);
    QObject* menu = show(url, from, initial);
    // The menu's actions go with the menu.
    if (auto* actions = properties.value(QStringLiteral("actions")).value<QObject*>();
        menu && actions)
        actions->setParent(menu);
    return menu;
}
