#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

#include <memory>

#include "app/corvalund_app.h"
#include "app/push_registration.h"
#include "app/start_up.h"
#include "core/dependency_injection/service_locator.h"
#include "core/utils/freed_memory.h"
#include "features/call/call_web_engine.h"
#include "features/theme/app_fonts.h"
#include "features/update/data/installer/work_folder.h"
#include "features/update/update_cubit.h"

int main(int argc, char* argv[]) {
    useOneHeap();
    prepareCallWebEngine();
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Corvalund"));
    QGuiApplication::setApplicationName(QStringLiteral("Corvalund"));
    QGuiApplication::setApplicationVersion(QStringLiteral(CORVALUND_VERSION));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // An update interrupted last time is finished or undone before anything reads our files.
    {
        const UpdateEnvironment environment = UpdateEnvironment::ofThisProcess();
        recoverInterruptedUpdates(QFileInfo(environment.executablePath).absolutePath(),
                                  environment.tempDirectory);
    }
    registerApplicationFonts();

    ServiceLocator& locator = ServiceLocator::instance();
    // Before any other start-up step, as the push service expects.
    registerPushHandlers(locator);
    int code = 0;
    {
        // Declared before the engine: the views hold on to what the root view offers.
        std::unique_ptr<CorvalundApp> root;
        QQmlApplicationEngine engine;
        StartUp startUp(StartUp::programSteps(locator, engine, root));
        QObject::connect(&startUp, &StartUp::failed, &app, [&engine, &root](const QString& reason) {
            // No invisible process: the reason is shown, and closing it ends the program. A
            // check that fails after the window came up takes the window away first.
            if (root && root->window()) root->window()->hide();
            const auto quit = [] { QCoreApplication::exit(1); };
            if (!showStartUpError(engine, reason, quit)) quit();
        });
        startUp.run();
        code = QGuiApplication::exec();
    }
    // Singletons go before the application object, newest first.
    locator.reset();
    return code;
}
