/*
 * Registers the theme's enumerations, singleton and view-provided types with the QML engine under
 * one URI and version, 1.0.
 */
#include "features/theme/theme_types.h"

#include <QQmlEngine>

#include "core/config/screen_size.h"
#include "features/settings/settings_cubit.h"
#include "features/theme/screen_sizes.h"
#include "features/theme/theme.h"
#include "features/theme/theme_cubit.h"
#include "features/theme/theme_mode.h"

void registerThemeTypes() {
    const char* uri = "Corvalund";
    const QString enumeration = QStringLiteral("an enumeration");
    const QString provided = QStringLiteral("provided by the root view");
    // A namespace has no instances, so its meta-object is registered instead; the last argument is
    // the message QML gives when something tries to create one.
    qmlRegisterUncreatableMetaObject(ThemeModes::staticMetaObject, uri, 1, 0, "ThemeModes",
                                     enumeration);
    qmlRegisterUncreatableMetaObject(ScreenSizeClasses::staticMetaObject, uri, 1, 0,
                                     "ScreenSizeClasses", enumeration);
    // The engine calls the lambda on first use and takes ownership of the object, so it needs no
    // parent and no delete.
    qmlRegisterSingletonType<ScreenSizes>(
        uri, 1, 0, "ScreenSizes",
        [](QQmlEngine*, QJSEngine*) -> QObject* { return new ScreenSizes; });
    qmlRegisterUncreatableType<Theme>(uri, 1, 0, "Theme", provided);
    qmlRegisterUncreatableType<ThemeCubit>(uri, 1, 0, "ThemeCubit", provided);
    qmlRegisterUncreatableType<SettingsCubit>(uri, 1, 0, "SettingsCubit", provided);
}
