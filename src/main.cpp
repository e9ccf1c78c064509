#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>

#include <QCoroTask>

#include "core/config/app_constants.h"
#include "features/theme/app_fonts.h"
#include "features/theme/theme.h"
#include "features/theme/theme_cubit.h"
#include "features/theme/theme_types.h"
#include "i18n/locale_settings.h"
#include "i18n/translations_object.h"
#include "services/localization/localization_service.h"
#include "services/preferences/preferences_store.h"

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Corvalund"));
    QGuiApplication::setApplicationName(QStringLiteral("Corvalund"));
    QGuiApplication::setApplicationVersion(QStringLiteral(CORVALUND_VERSION));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    registerApplicationFonts();
    registerThemeTypes();

    QCoro::waitFor(AppConstants::init(*PreferencesStore::shared()));
    LocalizationService localization(LocaleSettings::instance());
    QCoro::waitFor(localization.init());

    // Until the root view and its scope land, the window reads the texts and the theme from
    // these two context properties.
    ThemeCubit themeCubit(PreferencesStore::shared());
    Theme theme(&themeCubit);
    TranslationsObject translations(LocaleSettings::instance());

    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("t"), &translations);
    engine.rootContext()->setContextProperty(QStringLiteral("theme"), &theme);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Corvalund/app/qml/Main.qml")));
    return QGuiApplication::exec();
}
