#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <QtQml/qqmlregistration.h>
#include <optional>

// The open call and its floating window. Two values never compare equal: every change is told.
struct CallState {
    Q_GADGET
    QML_VALUE_TYPE(callState)
    Q_PROPERTY(bool isCallActive MEMBER isCallActive)
    Q_PROPERTY(QString meetUrl MEMBER meetUrl)
    Q_PROPERTY(bool isMinimized MEMBER isMinimized)
    Q_PROPERTY(bool isFullscreen MEMBER isFullscreen)
    Q_PROPERTY(bool hasDockRect READ hasDockRect)
    Q_PROPERTY(QRectF dockRect READ dockRectOrEmpty)

public:
    bool isCallActive = false;
    QString meetUrl;
    bool isMinimized = false;
    bool isFullscreen = false;
    // Where the minimized window docks, in global logical pixels: the "Active call" panel.
    std::optional<QRectF> dockRect;

    bool hasDockRect() const { return dockRect.has_value(); }
    QRectF dockRectOrEmpty() const { return dockRect.value_or(QRectF()); }
};

// The call of a wide window: opened by the call link dialog, driven by the floating window's
// buttons and by the chat list's "Active call" panel.
class CallCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(CallState state READ state NOTIFY stateChanged)

public:
    const CallState& state() const { return m_state; }

    // Replaces any open call: active, the link, no marks, no dock rectangle.
    Q_INVOKABLE void openCall(const QString& meetUrl);
    Q_INVOKABLE void closeCall();
    // These three do nothing while no call is active.
    Q_INVOKABLE void minimizeCall();
    Q_INVOKABLE void restoreCall();
    Q_INVOKABLE void toggleFullscreen();
    // None clears it; with no call active only a rectangle is taken.
    void updateDockRect(std::optional<QRectF> rect);
    // From a view: a rect, or null/undefined to clear.
    Q_INVOKABLE void updateDockRect(const QVariant& rect);

Q_SIGNALS:
    void stateChanged(const CallState& state);

private:
    void publish(CallState state);

    CallState m_state;
};
