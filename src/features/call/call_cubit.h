#pragma once

#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>

struct CallState {
    Q_GADGET
    Q_PROPERTY(bool isCallActive MEMBER isCallActive)
    Q_PROPERTY(QString meetUrl MEMBER meetUrl)
    Q_PROPERTY(bool isMinimized MEMBER isMinimized)
    Q_PROPERTY(bool isFullscreen MEMBER isFullscreen)

public:
    bool isCallActive = false;
    QString meetUrl;
    bool isMinimized = false;
    bool isFullscreen = false;
    // Where the minimized call window sits; none until it has been docked.
    std::optional<QRectF> dockRect;
};

// Provisional stand-in for the call state holder: its state and the four window operations
// the shell hands to the floating call window. The call feature brings starting a call.
class CallCubit : public QObject {
    Q_OBJECT
    Q_PROPERTY(CallState state READ state NOTIFY stateChanged)

public:
    const CallState& state() const { return m_state; }

    Q_INVOKABLE void closeCall() { publish(CallState{}); }
    Q_INVOKABLE void minimizeCall() {
        change([](CallState& s) { s.isMinimized = true; });
    }
    Q_INVOKABLE void restoreCall() {
        change([](CallState& s) { s.isMinimized = false; });
    }
    Q_INVOKABLE void toggleFullscreen() {
        change([](CallState& s) { s.isFullscreen = !s.isFullscreen; });
    }

Q_SIGNALS:
    void stateChanged(const CallState& state);

private:
    template <typename F>
    void change(F f) {
        CallState next = m_state;
        f(next);
        publish(next);
    }
    void publish(CallState state) {
        m_state = std::move(state);
        Q_EMIT stateChanged(m_state);
    }

    CallState m_state;
};
