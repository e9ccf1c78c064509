#include "app/corvalund_app.h"

#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <stdexcept>

#include "app/app_scope.h"
#include "app/start_up.h"
#include "app/state_holder_factory.h"
#include "app/window_manager.h"
#include "core/dependency_injection/service_locator.h"
#include "core/http/http_client.h"
#include "core/http/media_fetcher.h"
#include "core/utils/app_logger.h"
#include "core/views/icon_image_provider.h"
#include "core/views/media_images.h"
#include "core/views/message/message_rendering.h"
#include "features/theme/message_palette.h"
#include "features/theme/theme.h"
#include "i18n/locale_settings.h"
#include "i18n/translations_object.h"
#include "navigation/route_observer.h"
#include "navigation/router.h"

namespace {
CorvalundApp* s_current = nullptr;
}  // namespace

CorvalundApp* CorvalundApp::current() {
    return s_current;
}

CorvalundApp::CorvalundApp(ServiceLocator& locator, LocaleSettings& localeSettings, QObject* parent)
    : QObject(parent)
    , m_router(new Router(this))
    , m_factory(new StateHolderFactory(locator, this))
    , m_scope(new AppScope(locator, m_router, m_factory, this))
    // The theme follows its state holder, which therefore exists from the first frame on.
    , m_theme(new Theme(m_scope->themeCubit(), this))
    , m_texts(new TranslationsObject(localeSettings, this))
    , m_mediaImages(std::make_shared<MediaImages>(
          std::make_shared<MediaFetcher>(*locator.get<HttpClient>()))) {
    m_router->addObserver(std::make_shared<LoggerRouteObserver>(locator.get<AppLogger>()));
    // "/auth" reads the sign-in state of the app-wide holder each time it is matched.
    m_router->setSignedInCheck(
        [scope = m_scope] { return scope->authCubit()->state().isAuthorized; });
    s_current = this;
    const auto followTheme = [theme = m_theme] {
        MessageRendering::instance()->setPalette(messagePaletteOf(theme->target()).toVariantMap());
    };
    followTheme();
    connect(m_theme, &Theme::changed, this, followTheme);
}

CorvalundApp::~CorvalundApp() {
    if (s_current == this) s_current = nullptr;
}

void CorvalundApp::start(QQmlApplicationEngine& engine) {
    // The toolkit's own texts and formats stay English (United States) in every UI language;
    // the system's texts come from the translation tables.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_router->start();
    engine.addImportPath(QStringLiteral("qrc:/"));
    installImageProviders(engine, m_mediaImages);
    engine.load(QUrl(QStringLiteral("qrc:/Corvalund/app/qml/Main.qml")));
    const auto roots = engine.rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.last());
    if (!m_window) throw std::runtime_error("the main window could not be created");
    WindowManager::instance()->attach(m_window);
    // Start-up's end as the user sees it; the start-up benchmark waits for this line.
    connect(
        m_window, &QQuickWindow::frameSwapped, this, [] { qCInfo(lcStartUp) << "first frame"; },
        Qt::SingleShotConnection);
}
