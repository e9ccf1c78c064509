// The baseline of the start-up benchmark: the least Qt Quick program that opens a window of
// the program's size, announcing its first frame the same way the program does.
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcBare, "corvalund.startup", QtInfoMsg)

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(
        "import QtQuick\nWindow { width: 1280; height: 800; visible: true; color: \"black\" }");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window) return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app, [] { qCInfo(lcBare) << "first frame"; },
        Qt::SingleShotConnection);
    return QGuiApplication::exec();
}
