#pragma once

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <chrono>
#include <memory>

class CancelToken;
class OrganizationsCubit;
class Router;
class Sleeper;

// The splash's decision: at the later of 3 s after it is shown and the first delivery of the
// stored organizations, it replaces itself with the server-address screen when there is no
// organization and with the messenger otherwise. Deciding on a list not yet read would send a
// signed-in user to the address screen. Stopping first (the splash left) decides nothing.
class SplashController : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kWait{3};

    SplashController(OrganizationsCubit* organizations, Router* router,
                     std::shared_ptr<Sleeper> sleeper, QObject* parent = nullptr);
    ~SplashController() override;

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void decided(const QString& location);

private:
    QCoro::Task<> run(std::shared_ptr<CancelToken> stopped);
    void decide();

    QPointer<OrganizationsCubit> m_organizations;
    QPointer<Router> m_router;
    std::shared_ptr<Sleeper> m_sleeper;
    std::shared_ptr<CancelToken> m_stopped;
    bool m_waited = false;
    bool m_done = false;
};
