#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

#include <QCoroTask>

#include "core/config/app_constants.h"

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Corvalund"));
    QGuiApplication::setApplicationName(QStringLiteral("Corvalund"));
    QGuiApplication::setApplicationVersion(QStringLiteral(CORVALUND_VERSION));
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    QCoro::waitFor(AppConstants::init());

    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Corvalund/app/qml/Main.qml")));
    return QGuiApplication::exec();
}
