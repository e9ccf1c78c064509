#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

class QJSEngine;
class QQmlEngine;

// Where a context menu opened at the pointer goes in a window of width W and height H: its
// left edge is x kept at least 8 from both window edges (at 8 when the window is too narrow
// for that), and it opens downwards from y when more than `minSpaceBelow` stays under the
// pointer after an 8 margin, else upwards with its bottom at the pointer.
struct ContextMenuPlacement {
    qreal left = 0;
    bool downwards = true;
    qreal top = 0;     // downwards: the pointer's y
    qreal bottom = 0;  // upwards: the distance from the window's bottom to the pointer
    bool operator==(const ContextMenuPlacement&) const = default;
};
ContextMenuPlacement placeContextMenu(qreal x, qreal y, qreal windowWidth, qreal windowHeight,
                                      qreal menuWidth, qreal minSpaceBelow);

// One slot for an open context menu (or dialog), shared by every row of its kind: showing one
// closes the one open before. What it shows is made from a QML file in the engine's root
// context, so it outlives the row that asked (a recycled delegate); it is destroyed when it
// emits closed() or the slot closes it. Escape closes an open menu item (a popup handles its
// own keys) before any shortcut of the window sees the key.
class ContextMenuSlot : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* current READ current NOTIFY currentChanged)

public:
    using QObject::QObject;
    ~ContextMenuSlot() override;

    // A menu item over the window of `from`, for the pointer at `position` of `from`, given the
    // placement's values as the properties leftOffset, downwards and topOffset or bottomOffset.
    // Nothing when the window is not laid out yet. Returns the menu.
    Q_INVOKABLE QObject* showAt(const QUrl& url, QQuickItem* from, QPointF position,
                                qreal menuWidth, qreal minSpaceBelow,
                                const QVariantMap& properties = {});
    // An item over the window of `from`, or a popup (which places and opens itself).
    Q_INVOKABLE QObject* show(const QUrl& url, QQuickItem* from,
                              const QVariantMap& properties = {});
    // Destroys what is open, if anything.
    Q_INVOKABLE void close();

    QObject* current() const { return m_current; }

Q_SIGNALS:
    void currentChanged();

private Q_SLOTS:
    // Only the open one closing itself empties the slot, not one replaced before.
    void onClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* make(const QUrl& url, QQuickItem* from, const QVariantMap& properties);

    QPointer<QObject> m_current;
    // Whether it watches the application's keys, and whether the press of an Escape that
    // closed a menu is still to come (and to be kept from the focused item).
    bool m_watching = false;
    bool m_swallowEscape = false;
};

// The chat rows' menu, the topic rows' menu and the dialogs they open: each one slot for the
// process (the QML singletons of the same names).
class ChatMenuSlot : public ContextMenuSlot {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ChatMenuSlot* instance();
    // For the views: the instance, kept by C++ (an engine never deletes it).
    static ChatMenuSlot* create(QQmlEngine*, QJSEngine*);

private:
    // Only through instance(): the views get the shared instance (create), never one of their own.
    ChatMenuSlot() = default;
};

class TopicMenuSlot : public ContextMenuSlot {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static TopicMenuSlot* instance();
    // For the views: the instance, kept by C++ (an engine never deletes it).
    static TopicMenuSlot* create(QQmlEngine*, QJSEngine*);

private:
    // Only through instance(): the views get the shared instance (create), never one of their own.
    TopicMenuSlot() = default;
};

class ChatDialogSlot : public ContextMenuSlot {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ChatDialogSlot* instance();
    // For the views: the instance, kept by C++ (an engine never deletes it).
    static ChatDialogSlot* create(QQmlEngine*, QJSEngine*);

private:
    // Only through instance(): the views get the shared instance (create), never one of their own.
    ChatDialogSlot() = default;
};
