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
        {QStringLiteral("Splash"),
         QStringLiteral("qrc:/Corvalund/features/splash/views/Splash.qml")},
        {QStringLiteral("Lk"), QStringLiteral("qrc:/Corvalund/features/lk/views/Lk.qml")},
        {QStringLiteral("MyActivity"),
         QStringLiteral("qrc:/Corvalund/features/my_activity/views/MyActivity.qml")},
        {QStringLiteral("Messenger"),
         QStringLiteral("qrc:/Corvalund/features/messenger/views/Messenger.qml")},
        {QStringLiteral("ThemeSettings"),
         QStringLiteral("qrc:/Corvalund/features/theme/views/ThemeSettings.qml")},
        {QStringLiteral("Logs"), QStringLiteral("qrc:/Corvalund/features/logs/views/LogsView.qml")},
        {QStringLiteral("AllServicesPage"),
         QStringLiteral("qrc:/Corvalund/features/velmora_services/views/AllServicesPage.qml")},
        {QStringLiteral("InfoPage"),
         QStringLiteral("qrc:/Corvalund/features/info_panel/views/InfoPage.qml")},
        {QStringLiteral("Profile"),
         QStringLiteral("qrc:/Corvalund/features/profile/views/Profile.qml")},
        {QStringLiteral("ProfilePersonalInfoPage"),
         QStringLiteral("qrc:/Corvalund/features/profile/views/ProfilePersonalInfoRoute.qml")},
        {QStringLiteral("CallWebViewPage"),
         QStringLiteral("qrc:/Corvalund/features/call/views/CallWebViewPage.qml")},
    };
    return components.value(page);
}

bool pageTakesShell(const QString& page) {
    return page == QLatin1String("MyActivity") || page == QLatin1String("Messenger");
}
