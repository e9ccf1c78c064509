/*
 * Maps page names of the route table to the QML files that draw them and tells which pages are
 * handed the shell. Both functions compare the same names exactly, case included, so a renamed
 * page has to be changed in the route table and in both places here.
 */
#include "navigation/page_components.h"

#include <QHash>

QString pageComponentUrl(const QString& page) {
    // Built once, on the first call, and only read afterwards. The name need not match the file or
    // its folder: "Logs" is drawn by LogsView.qml, "ProfilePersonalInfoPage" by
    // ProfilePersonalInfoRoute.qml, and "PasteBaseUrl" lies under Authentication. The addresses
    // are plain text here, so a mistyped or moved file shows up only when the view is loaded.
    static const QHash<QString, QString> components = {
        {QStringLiteral("ScaffoldWithNestedNavigation"),
         QStringLiteral("qrc:/Corvalund/navigation/qml/ScaffoldWithNestedNavigation.qml")},
        {QStringLiteral("RouteErrorPage"),
         QStringLiteral("qrc:/Corvalund/navigation/qml/RouteErrorPage.qml")},
        {QStringLiteral("LoggerScreen"),
         QStringLiteral("qrc:/Corvalund/navigation/qml/LoggerScreen.qml")},
        {QStringLiteral("PasteBaseUrl"),
         QStringLiteral("qrc:/Corvalund/Authentication/views/PasteBaseUrl.qml")},
        {QStringLiteral("Auth"), QStringLiteral("qrc:/Corvalund/Authentication/views/Auth.qml")},
        {QStringLiteral("PasteCodeView"),
         QStringLiteral("qrc:/Corvalund/Authentication/views/PasteCodeView.qml")},
        {QStringLiteral("UpdateForce"),
         QStringLiteral("qrc:/Corvalund/Update/views/UpdateForce.qml")},
        {QStringLiteral("Splash"), QStringLiteral("qrc:/Corvalund/Splash/views/Splash.qml")},
        {QStringLiteral("Lk"), QStringLiteral("qrc:/Corvalund/Lk/views/Lk.qml")},
        {QStringLiteral("MyActivity"),
         QStringLiteral("qrc:/Corvalund/MyActivity/views/MyActivity.qml")},
        {QStringLiteral("Messenger"),
         QStringLiteral("qrc:/Corvalund/Messenger/views/Messenger.qml")},
        {QStringLiteral("ThemeSettings"),
         QStringLiteral("qrc:/Corvalund/Theme/views/ThemeSettings.qml")},
        {QStringLiteral("Logs"), QStringLiteral("qrc:/Corvalund/Logs/views/LogsView.qml")},
        {QStringLiteral("AllServicesPage"),
         QStringLiteral("qrc:/Corvalund/VelmoraServices/views/AllServicesPage.qml")},
        {QStringLiteral("InfoPage"), QStringLiteral("qrc:/Corvalund/InfoPanel/views/InfoPage.qml")},
        {QStringLiteral("Profile"), QStringLiteral("qrc:/Corvalund/Profile/views/Profile.qml")},
        {QStringLiteral("ProfilePersonalInfoPage"),
         QStringLiteral("qrc:/Corvalund/Profile/views/ProfilePersonalInfoRoute.qml")},
        {QStringLiteral("ImageFullScreen"),
         QStringLiteral("qrc:/Corvalund/core/views/qml/ImageFullScreen.qml")},
        {QStringLiteral("AuthorizedVideoFullScreenPage"),
         QStringLiteral("qrc:/Corvalund/core/views/qml/AuthorizedVideoFullScreenPage.qml")},
        {QStringLiteral("Chat"), QStringLiteral("qrc:/Corvalund/Chat/views/Chat.qml")},
        {QStringLiteral("ChannelChat"),
         QStringLiteral("qrc:/Corvalund/ChannelChat/views/ChannelChat.qml")},
        {QStringLiteral("Drafts"), QStringLiteral("qrc:/Corvalund/Drafts/views/Drafts.qml")},
        {QStringLiteral("Starred"), QStringLiteral("qrc:/Corvalund/Starred/views/Starred.qml")},
        {QStringLiteral("Mentions"), QStringLiteral("qrc:/Corvalund/Mentions/views/Mentions.qml")},
        {QStringLiteral("Reactions"),
         QStringLiteral("qrc:/Corvalund/Reactions/views/Reactions.qml")},
        {QStringLiteral("CallWebViewPage"),
         QStringLiteral("qrc:/Corvalund/Call/views/CallWebViewPage.qml")},
    };
    // An unknown name gives an empty string and adds no entry; callers have to test for it before
    // loading.
    return components.value(page);
}

bool pageTakesShell(const QString& page) {
    // A page added here needs a `shell` property in its QML component. The names are those of the
    // table above, not file names.
    return page == QLatin1String("MyActivity") || page == QLatin1String("Messenger");
}
