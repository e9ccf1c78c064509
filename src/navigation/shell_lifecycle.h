#pragma once

#include <QNetworkInformation>
#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

class AppShellController;
class AuthCubit;
class CancelToken;
class DraftsCubit;
class ProfileCubit;
class RealTimeCubit;
class Router;
class Sleeper;
class UpdateCubit;
struct AuthState;
struct UpdateState;

// What the navigation shell's frame does besides drawing: it attaches the router's shell to
// the app-wide controller, loads the signed-in user's data when shown and whenever the
// signed-in flag changes, reports presence while signed in (on resume, on inactivity and on
// idleness: no pointer or key input for 120 s, counted on the injected sleeper), hands a
// pending notification tap to the notification service on resume, and moves to the
// forced-update page when asked. On resume, after idleness and when the network comes back it
// asks the real-time state holder to ensure the connections, which try again at once.
class ShellLifecycle : public QObject {
    Q_OBJECT
    // The newest initial-data load is running.
    Q_PROPERTY(bool initialDataLoading READ initialDataLoading NOTIFY initialDataLoadingChanged)
    Q_PROPERTY(bool idle READ idle NOTIFY idleChanged)

public:
    static constexpr std::chrono::seconds kIdleLimit{120};

    struct Dependencies {
        AuthCubit* auth = nullptr;
        RealTimeCubit* realTime = nullptr;
        ProfileCubit* profile = nullptr;
        UpdateCubit* update = nullptr;
        DraftsCubit* drafts = nullptr;
        std::shared_ptr<AppShellController> controller;
        Router* router = nullptr;
        std::shared_ptr<Sleeper> sleeper;
        // Hands a pending notification tap to the notification service, when there is one.
        std::function<void()> processPendingTap;
    };

    explicit ShellLifecycle(Dependencies dependencies, QObject* parent = nullptr);
    ~ShellLifecycle() override;

    bool initialDataLoading() const { return m_loading; }
    bool idle() const { return m_idle; }

    // The frame is shown: attach, start the idle wait, follow the window and the sign-in state,
    // load the initial data.
    Q_INVOKABLE void start();
    // The frame goes: detach and stop following anything.
    Q_INVOKABLE void stop();
    // The branch action of the bars.
    Q_INVOKABLE void goBranch(int index);
    // The menu buttons of the pages inside the frame open its drawer through here.
    Q_INVOKABLE void openDrawer() { Q_EMIT drawerRequested(); }

    // The application became active (resumed), inactive, hidden or suspended.
    void handleApplicationState(Qt::ApplicationState state);
    // Pointer or key input, or a resume: ends idleness and restarts the 120 s wait.
    void noteActivity();
    // The platform's report of the network: once it is reachable again after it was not, the
    // connections are ensured at once.
    void handleReachability(QNetworkInformation::Reachability reachability);

Q_SIGNALS:
    void initialDataLoadingChanged();
    void idleChanged();
    void drawerRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startInitialData();
    QCoro::Task<> getInitialData(int generation);
    QCoro::Task<> setActiveStatus();
    QCoro::Task<> setIdleStatus();
    QCoro::Task<> resumed();
    QCoro::Task<> cameBack();
    QCoro::Task<> waitForIdle(int generation, std::shared_ptr<CancelToken> wake);
    void restartIdleWait();
    void followAuth(const AuthState& state);
    void followUpdate(const UpdateState& state);

    Dependencies m_deps;
    bool m_running = false;
    bool m_loading = false;
    bool m_idle = false;
    bool m_authorized = false;
    int m_loadGeneration = 0;
    int m_idleGeneration = 0;
    std::shared_ptr<CancelToken> m_wake;
    QNetworkInformation::Reachability m_reachability = QNetworkInformation::Reachability::Unknown;
    QList<QMetaObject::Connection> m_connections;
};
