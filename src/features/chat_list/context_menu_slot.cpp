#include "features/chat_list/context_menu_slot.h"
#include "core/views/kept_by_cpp.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

#include <algorithm>

namespace {
constexpr qreal kMargin = 8;
}

ContextMenuPlacement placeContextMenu(qreal x, qreal y, qreal windowWidth, qreal windowHeight,
                                      qreal menuWidth, qreal minSpaceBelow) {
    ContextMenuPlacement placement;
    placement.left = std::max(kMargin, std::min(x, windowWidth - menuWidth - kMargin));
    placement.downwards = windowHeight - y - kMargin > minSpaceBelow;
    if (placement.downwards)
        placement.top = y;
    else
        placement.bottom = windowHeight - y;
    return placement;
}

ContextMenuSlot::~ContextMenuSlot() {
    close();
}

QObject* ContextMenuSlot::showAt(const QUrl& url, QQuickItem* from, QPointF position,
                                 qreal menuWidth, qreal minSpaceBelow,
                                 const QVariantMap& properties) {
    close();
    QQuickItem* host = from && from->window() ? from->window()->contentItem() : nullptr;
    if (!host || host->width() <= 0 || host->height() <= 0) return nullptr;
    const QPointF local = from->mapToItem(host, position);
    const ContextMenuPlacement placement = placeContextMenu(
        local.x(), local.y(), host->width(), host->height(), menuWidth, minSpaceBelow);
    QVariantMap initial = properties;
    initial.insert(QStringLiteral("leftOffset"), placement.left);
    initial.insert(QStringLiteral("downwards"), placement.downwards);
    if (placement.downwards)
        initial.insert(QStringLiteral("topOffset"), placement.top);
    else
        initial.insert(QStringLiteral("bottomOffset"), placement.bottom);
    return make(url, from, initial);
}

QObject* ContextMenuSlot::show(const QUrl& url, QQuickItem* from, const QVariantMap& properties) {
    close();
    if (!from || !from->window()) return nullptr;
    return make(url, from, properties);
}

QObject* ContextMenuSlot::make(const QUrl& url, QQuickItem* from, const QVariantMap& properties) {
    QQmlEngine* engine = qmlEngine(from);
    if (!engine) return nullptr;
    QQmlComponent component(engine, url);
    if (!component.isReady()) {
        qWarning().noquote() << "cannot show" << url.toString() << component.errorString();
        return nullptr;
    }
    // An item goes over the window's content; a popup opens over the window of that item.
    QVariantMap initial = properties;
    initial.insert(QStringLiteral("parent"), QVariant::fromValue(from->window()->contentItem()));
    QObject* made = component.createWithInitialProperties(initial, engine->rootContext());
    if (!made) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
    // The window's end takes it along.
    made->setParent(from->window());
    if (auto* item = qobject_cast<QQuickItem*>(made)) item->setZ(1000);
    m_current = made;
    connect(made, SIGNAL(closed()), this, SLOT(onClosed()));
    Q_EMIT currentChanged();
    return made;
}

void ContextMenuSlot::close() {
    QObject* open = m_current;
    if (!open) return;
    m_current.clear();
    // Hidden at once, taken out of the window only when deleted: a pointer handler of it may
    // still hold a grab of the event being delivered.
    if (auto* item = qobject_cast<QQuickItem*>(open)) item->setVisible(false);
    open->deleteLater();
    Q_EMIT currentChanged();
}

void ContextMenuSlot::onClosed() {
    if (sender() == m_current) close();
}

ChatMenuSlot* ChatMenuSlot::instance() {
    static ChatMenuSlot* const slot = new ChatMenuSlot;
    return slot;
}

TopicMenuSlot* TopicMenuSlot::instance() {
    static TopicMenuSlot* const slot = new TopicMenuSlot;
    return slot;
}

ChatDialogSlot* ChatDialogSlot::instance() {
    static ChatDialogSlot* const slot = new ChatDialogSlot;
    return slot;
}

ChatMenuSlot* ChatMenuSlot::create(QQmlEngine*, QJSEngine*) {
    return keptByCpp(instance());
}

TopicMenuSlot* TopicMenuSlot::create(QQmlEngine*, QJSEngine*) {
    return keptByCpp(instance());
}

ChatDialogSlot* ChatDialogSlot::create(QQmlEngine*, QJSEngine*) {
    return keptByCpp(instance());
}
