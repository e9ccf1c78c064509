#pragma once

#include <QObject>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "features/real_time/real_time_state.h"

class CancelToken;
class MultiPollingService;
class RealTimeService;
class Sleeper;

// The app-wide state holder of the live connections, and the one place that repairs them:
// whenever a connection reports inactive, and whenever the shell or the chat list asks, it
// checks every signed-in organization's connection through the hub, one check at a time. Asks
// made while a check runs fold into one more check, 2 s after the running one ends. A connection
// whose registration failed retries by itself with a growing pause, which a check leaves alone;
// an ask of the shell or the chat list (the user is back) ends those pauses first.
class RealTimeCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(RealTimeState state READ state NOTIFY stateChanged)

public:
    static constexpr int kRecheckDelayMs = 2000;

    // `realTimeService`, where the connections emit their events, is taken and not kept: this
    // holder follows their statuses, not their events.
    RealTimeCubit(std::shared_ptr<MultiPollingService> hub,
                  std::shared_ptr<RealTimeService> realTimeService,
                  std::shared_ptr<Sleeper> sleeper = nullptr, QObject* parent = nullptr);
    ~RealTimeCubit() override;

    const RealTimeState& state() const { return m_state; }
    bool pendingCheck() const { return m_pendingCheck; }

    // Opens the connections of all signed-in organizations; errors are dropped.
    QCoro::Task<> init();
    // Connections pausing after failures try again at once; then a check runs. Completes when
    // the check ended, or at once when one is already running.
    QCoro::Task<> ensureConnection();
    // Push messaging does not exist on this platform: completes at once.
    QCoro::Task<> registerFcmToken();
    // Ends the status subscription and a scheduled check.
    void close();

Q_SIGNALS:
    void stateChanged(const RealTimeState& state);

protected:
    void publish(RealTimeState state);

private:
    void onConnectionStatusChanged(const ConnectionEntity& status);
    // The check itself, without hurrying any connection.
    QCoro::Task<> check();
    QCoro::Task<> recheckLater();

    std::shared_ptr<MultiPollingService> m_hub;
    std::shared_ptr<Sleeper> m_sleeper;
    std::shared_ptr<CancelToken> m_closing;
    RealTimeState m_state;
    bool m_pendingCheck = false;
    bool m_closed = false;
    QMetaObject::Connection m_connectionStatusSubscription;
};
