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
        {QStringLiteral("PasteBaseUrl"),
         QStringLiteral("qrc:/Corvalund/features/authentication/views/PasteBaseUrl.qml")},
        {QStringLiteral("Auth"),
         QStringLiteral("qrc:/Corvalund/features/authentication/views/Auth.qml")},
        {QStringLiteral("PasteCodeView"),
         QStringLiteral("qrc:/Corvalund/features/authentication/views/PasteCodeView.qml")},
        {QStringLiteral("UpdateForce"),
         QStringLiteral("qrc:/Corvalund/features/update/views/UpdateForce.qml")},
    };
    return components.value(page);
}
