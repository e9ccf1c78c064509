#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcStartUp)

class CorvalundApp;
class QQmlApplicationEngine;
class QQuickWindow;
class ServiceLocator;

// The ordered start-up that takes the process from the application object to the root view.
// Each step finishes before the next begins; a failing step ends start-up there. Checks that
// the window does not need (`inBackground`) start once the other steps are done and run while
// the window shows; start-up ends when they have, and fails with the first that failed.
class StartUp : public QObject {
    Q_OBJECT

public:
    struct Step {
        const char* name;
        std::function<QCoro::Task<>()> run;
        bool inBackground = false;
    };

    // The program's steps: the window manager, push messaging (nothing on this platform), the
    // registry with the constants, the UI language, desktop notifications, the application
    // logger, and the root view under the translations, loaded into `engine`; then, in the
    // background once the window has drawn its first frame, the media engine `mediaLibrary`,
    // and beside it the sweep of what runs that ended mid-way left on disk.
    static std::vector<Step> programSteps(ServiceLocator& locator, QQmlApplicationEngine& engine,
                                          std::unique_ptr<CorvalundApp>& root,
                                          const QString& mediaLibrary = QStringLiteral("mpv"));

    explicit StartUp(std::vector<Step> steps, QObject* parent = nullptr);

    // Runs the steps in order, each awaited; a failure propagates with the step's name in
    // failedStep().
    QCoro::Task<> startApp();
    // Starts startApp and returns at once; its end is reported by finished() or failed().
    void run();

    const QString& failedStep() const { return m_failedStep; }

    // Ends on the calling thread once the window has shown a frame, or after a second; at once
    // without a window.
    static QCoro::Task<> firstFrameOf(QQuickWindow* window);

Q_SIGNALS:
    void finished();
    // `reason` names the step and what went wrong.
    void failed(const QString& reason);

private:
    std::vector<Step> m_steps;
    QString m_failedStep;
};

// The small window that says why start-up failed; `onClosed` runs once when the user closes it
// (the program then exits with a non-zero code). Null when even this window cannot be shown.
QQuickWindow* showStartUpError(QQmlApplicationEngine& engine, const QString& reason,
                               std::function<void()> onClosed);
