#include "features/chat_list/context_menu_slot.h"
#include "core/views/kept_by_cpp.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

#include <algorithm>

namespace {
constexpr qreal kMargin = 8;

// The window a key goes to: the focused item's, or the window itself without one.
QObject* windowOf(QObject* target) {
    if (auto* item = qobject_cast<QQuickItem*>(target)) return item->window();
    return qobject_cast<QWindow*>(target);
}
}  // namespace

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
    if (auto* item = qobject_cast<QQuickItem*>(made)) {
        item->setZ(1000);
        // Shortcuts are offered to the focused item first: only the application sees them all.
        if (!m_watching) {
            m_watching = true;
            QCoreApplication::instance()->installEventFilter(this);
        }
    }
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

bool ContextMenuSlot::eventFilter(QObject* watched, QEvent* event) {
    const auto isEscape = [event] {
        const auto* key = static_cast<QKeyEvent*>(event);
        return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
    };
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // An item menu open in this window: Escape is the menu's, not a window shortcut's.
        if (isEscape() && m_current && qobject_cast<QQuickItem*>(m_current) &&
            m_current->parent() == windowOf(watched)) {
            // Closed the way a tap outside closes it, with its animation, where it can.
            if (m_current->metaObject()->indexOfMethod("close()") >= 0)
                QMetaObject::invokeMethod(m_current, "close");
            else
                close();
            m_swallowEscape = true;
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (m_swallowEscape && isEscape()) {
            if (event->type() == QEvent::KeyRelease) m_swallowEscape = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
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
