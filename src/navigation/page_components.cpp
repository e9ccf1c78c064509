#include "navigation/page_components.h"

#include <QHash>

QString pageComponentUrl(const QString& page) {
    static const QHash<QString, QString> components = {
        {QStringLiteral("ScaffoldWithNestedNavigation"),
         QStringLiteral("qrc:/Corvalund/navigation/qml/ScaffoldWithNestedNavigation.qml")},
        {QStringLiteral("RouteErrorPage"),
         QStringLiteral("qrc:/Corvalund/navigation/qml/RouteErrorPage.qml")},
        {QStringLiteral("LoggerScreen"),
         QStringLiteral("qrc:/Corvalund/navigation/qml/LoggerScreen.qml")},
        {QStringLiteral("Logs"), QStringLiteral("qrc:/Corvalund/features/logs/views/LogsView.qml")},
        {QStringLiteral("AllServicesPage"),
         QStringLiteral("qrc:/Corvalund/features/velmora_services/views/AllServicesPage.qml")},
        {QStringLiteral("CallWebViewPage"),
         QStringLiteral("qrc:/Corvalund/features/call/views/CallWebViewPage.qml")},
    };
    return components.value(page);
}
