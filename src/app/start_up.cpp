#include "app/start_up.h"

#include <QColor>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroSignal>

#include <chrono>
#include <stdexcept>

#include "app/composition/injection.h"
#include "app/corvalund_app.h"
#include "app/window_manager.h"
#include "core/config/app_theme.h"
#include "core/config/theme_palette_entity.h"
#include "core/dependency_injection/service_locator.h"
#include "core/utils/app_logger.h"
#include "features/download_files/partial_download.h"
#include "i18n/locale_settings.h"
#include "services/firebase/firebase_service.h"
#include "services/localization/localization_service.h"
#include "services/media/media_engine.h"
#include "services/notifications/local_notifications_service.h"
#include "services/paste/paste_capture_service.h"

Q_LOGGING_CATEGORY(lcStartUp, "corvalund.startup", QtInfoMsg)

namespace {
QCoro::Task<> done() {
    co_return;
}

// libmpv with its codecs takes longer to load than the window takes to build, and loading it
// beside the window's own plugins only makes both wait on the dynamic loader: checked on a
// worker thread once the window is up.
QCoro::Task<> checkMediaEngine(const std::unique_ptr<CorvalundApp>& root, QString library) {
    QCoro::Task<> shown = StartUp::firstFrameOf(root ? root->window() : nullptr);
    co_await shown;
    QFuture<void> check = MediaEngine::checkInBackground(library);
    co_await check;
    // The future rethrows the worker's exception here.
    check.waitForFinished();
}

// What runs that ended mid-way left on disk: parts of downloads, pasted contents never
// uploaded. Off the GUI thread: the folders may be on a slow disk.
QCoro::Task<> sweepLeftovers() {
    QFuture<void> sweeping = QtConcurrent::run([] {
        PartialDownload::sweepEndedRuns();
        PasteCaptureService::sweepEndedRuns();
    });
    co_await sweeping;
}
}  // namespace

std::vector<StartUp::Step> StartUp::programSteps(ServiceLocator& locator,
                                                 QQmlApplicationEngine& engine,
                                                 std::unique_ptr<CorvalundApp>& root,
                                                 const QString& mediaLibrary) {
    std::vector<Step> steps;
    steps.push_back({"window manager", [] {
                         WindowManager::ensureInitialized();
                         return done();
                     }});
    // Push messaging never delivers on this platform.
    steps.push_back({"push messaging", [] { return FirebaseService::initialize(); }});
    steps.push_back(
        {"dependencies", [&locator] { return ensureDependenciesInitialized(locator); }});
    steps.push_back({"localization", [&locator]() -> QCoro::Task<> {
                         const auto localization = locator.get<LocalizationService>();
                         co_await localization->init();
                     }});
    // A new instance: it sets up the desktop notification client with its click handler, which
    // outlives it.
    steps.push_back({"notifications", [&locator]() -> QCoro::Task<> {
                         const auto notifications = locator.get<LocalNotificationsService>();
                         co_await notifications->init();
                     }});
    // Set-up has created it already (the log state holder holds it); this only makes sure.
    steps.push_back({"logger", [&locator] {
                         locator.get<AppLogger>();
                         return done();
                     }});
    steps.push_back({"root view", [&locator, &engine, &root] {
                         root = std::make_unique<CorvalundApp>(locator, LocaleSettings::instance());
                         root->start(engine);
                         return done();
                     }});
    steps.push_back({"media engine",
                     [&root, mediaLibrary] { return checkMediaEngine(root, mediaLibrary); }, true});
    steps.push_back({"leftover files", [] { return sweepLeftovers(); }, true});
    return steps;
}

// At once when there is no window; after a second at most (a window that is not exposed draws
// nothing). The window announces its frames from its render thread where it has one: awaiting
// that signal itself would go on with start-up on the render thread.
QCoro::Task<> StartUp::firstFrameOf(QQuickWindow* window) {
    if (!window) co_return;
    QTimer relay;
    relay.setSingleShot(true);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &relay, [&relay] { relay.start(0); },
        Qt::QueuedConnection);
    relay.start(std::chrono::seconds(1));
    co_await qCoro(&relay, &QTimer::timeout);
}

StartUp::StartUp(std::vector<Step> steps, QObject* parent)
    : QObject(parent), m_steps(std::move(steps)) {}

QCoro::Task<> StartUp::startApp() {
    for (const Step& step : m_steps) {
        if (step.inBackground) continue;
        m_failedStep = QString::fromLatin1(step.name);
        qCDebug(lcStartUp) << "start:" << step.name;
        QCoro::Task<> running = step.run();
        co_await running;
        qCDebug(lcStartUp) << "done:" << step.name;
    }
    // All started before any is awaited, so they run side by side.
    std::vector<std::pair<const Step*, QCoro::Task<>>> background;
    for (const Step& step : m_steps) {
        if (!step.inBackground) continue;
        qCDebug(lcStartUp) << "start in background:" << step.name;
        background.emplace_back(&step, step.run());
    }
    for (auto& [step, running] : background) {
        m_failedStep = QString::fromLatin1(step->name);
        co_await running;
        qCDebug(lcStartUp) << "done:" << step->name;
    }
    m_failedStep.clear();
}

void StartUp::run() {
    [](QPointer<StartUp> self) -> QCoro::Task<> {
        QString reason;
        try {
            QCoro::Task<> running = self->startApp();
            co_await running;
        } catch (const std::exception& e) {
            reason = QString::fromUtf8(e.what());
        } catch (...) {
            reason = QStringLiteral("unknown error");
        }
        if (!self) co_return;
        if (reason.isNull()) {
            Q_EMIT self->finished();
            co_return;
        }
        const QString message = self->m_failedStep + QStringLiteral(": ") + reason;
        qCCritical(lcStartUp).noquote() << "start-up failed at" << message;
        Q_EMIT self->failed(message);
    }(QPointer<StartUp>(this));
}

QQuickWindow* showStartUpError(QQmlApplicationEngine& engine, const QString& reason,
                               std::function<void()> onClosed) {
    // Built-in texts: the translations may be what failed. The colours are the default palette's
    // light theme, read from the compiled-in tables, not from the theme that start-up makes.
    const AppTheme theme =
        buildThemeForPalette(Brightness::light, QString(), supportedThemePalettes());
    const auto color = [](Argb argb) { return QColor::fromRgba(argb); };
    const QVariantMap look{{QStringLiteral("background"), color(theme.pageBackground)},
                           {QStringLiteral("text"), color(theme.colorScheme.onSurface)},
                           {QStringLiteral("button"), color(theme.elevatedButton.background)},
                           {QStringLiteral("buttonText"), color(theme.elevatedButton.foreground)},
                           {QStringLiteral("buttonRadius"), theme.elevatedButton.radius}};
    engine.setInitialProperties(
        {{QStringLiteral("heading"), QStringLiteral("Corvalund could not start")},
         {QStringLiteral("reason"), reason},
         {QStringLiteral("closeText"), QStringLiteral("Close")},
         {QStringLiteral("look"), look}});
    engine.load(QUrl(QStringLiteral("qrc:/Corvalund/app/qml/StartUpErrorWindow.qml")));
    const auto roots = engine.rootObjects();
    auto* window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.last());
    if (!window) return nullptr;
    auto once = std::make_shared<std::function<void()>>(std::move(onClosed));
    QObject::connect(window, &QWindow::visibleChanged, window, [once](bool visible) {
        if (visible || !*once) return;
        const auto run = std::exchange(*once, nullptr);
        run();
    });
    return window;
}
