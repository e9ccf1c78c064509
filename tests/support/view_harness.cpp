#include "view_harness.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <utility>

#include "app/app_scope.h"
#include "app/composition/injection.h"
#include "app/qml_registration.h"
#include "await_task.h"
#include "core/config/app_constants.h"
#include "core/utils/app_logger.h"
#include "core/views/icon_image_provider.h"
#include "data/database/app_database.h"
#include "domain/organizations/organizations_use_cases.h"
#include "end_registry.h"
#include "features/notifications/sound_effect_player.h"
#include "features/theme/app_fonts.h"
#include "features/theme/theme_cubit.h"
#include "features/update/update_cubit.h"
#include "services/media/media_engine.h"
#include "services/notifications/local_notifications_service.h"
#include "services/preferences/preferences_store.h"
#include "services/token_storage/token_storage.h"

using test_support::await;

namespace {
QLocale deviceLocaleFor(AppLocale locale) {
    return locale == AppLocale::ru ? QLocale(QLocale::Russian, QLocale::Russia)
                                   : QLocale(QLocale::English, QLocale::UnitedStates);
}

void storePreferences(const QVariantMap& preferences) {
    const std::shared_ptr<PreferencesStore> store = PreferencesStore::shared();
    for (auto it = preferences.cbegin(); it != preferences.cend(); ++it) {
        switch (it.value().typeId()) {
            case QMetaType::Bool:
                store->setBool(it.key(), it.value().toBool());
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Double:
                store->setInt(it.key(), it.value().toLongLong());
                break;
            default:
                store->setString(it.key(), it.value().toString());
        }
    }
}

// Restarting a test program is never right.
class RefusingLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString&, const QStringList&, const QString&,
                       QString* error) override {
        if (error) *error = QStringLiteral("a test program is not restarted");
        return false;
    }
};

// An update installed from a view goes into a stand-in installation in the test's folder,
// never over the test program's own files.
void installUpdatesAside(UpdateCubit& cubit, const TestEnvironment& env) {
    UpdateEnvironment environment = UpdateEnvironment::ofThisProcess();
    const QString installation = env.path(QStringLiteral("installation"));
    QDir().mkpath(installation + QStringLiteral("/data"));
    QDir().mkpath(env.path(QStringLiteral("update-work")));
    QFile executable(installation + QStringLiteral("/corvalund"));
    if (executable.open(QIODevice::WriteOnly)) executable.write("stand-in");
    QFile marker(installation + QStringLiteral("/.corvalund-installation"));
    if (marker.open(QIODevice::WriteOnly)) marker.write("corvalund\n");
    environment.executablePath = executable.fileName();
    environment.workingDirectory = installation;
    environment.tempDirectory = env.path(QStringLiteral("update-work"));
    environment.launcher = std::make_shared<RefusingLauncher>();
    environment.quit = [] {};
    cubit.replaceEnvironment(std::move(environment));
}

// A popup's root is no item: it is opened over this, in the page's colour, as a page would
// show it.
std::unique_ptr<QQuickItem> popupHost(QQmlEngine& engine) {
    QQmlComponent host(&engine);
    host.setData("import QtQuick\nimport Corvalund\nRectangle { color: Theme.pageBackground }\n",
                 QUrl(QStringLiteral("qrc:/Corvalund/popup_host.qml")));
    return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem*>(host.create()));
}

// Views under test make no sound: a test machine has no sound server, and the audio stack's
// complaints about that would bury the warnings that matter.
class SilentSoundPlayer : public SoundPlayer {
public:
    void play(const QString&) override {}
    void release() override {}
};

bool isPopup(const QObject* object) {
    return object->inherits("QQuickPopup");
}

// Most items are both a visual and an object child of their parent: each object is visited
// once, or a deep tree costs twice as much per level.
void collect(QObject* object, const QString& name, QObject*& found, QSet<QObject*>& visited) {
    if (found || visited.contains(object)) return;
    visited.insert(object);
    if (object->objectName() == name) {
        found = object;
        return;
    }
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        for (QQuickItem* child : item->childItems()) collect(child, name, found, visited);
    }
    for (QObject* child : object->children()) collect(child, name, found, visited);
}
}  // namespace

ViewHarness::ViewHarness(AppLocale locale, const QVariantMap& preferences)
    : m_locale(deviceLocaleFor(locale)) {
    // Every harness starts from an empty database; the file's place is process-wide.
    QFile::remove(AppDatabase::defaultFilePath());
    storePreferences(preferences);
    auto configure = configureDependencies(m_locator);
    await(std::move(configure));
    installUpdatesAside(*m_locator.get<UpdateCubit>(), m_env);
    setLanguage(locale);
    m_app = std::make_unique<CorvalundApp>(m_locator, m_locale);
    // Downloaded attachments go into the test's folder, never the user's downloads.
    m_app->scope()->downloadFilesCubit()->setDownloadDirectory(
        m_env.path(QStringLiteral("downloads")));
}

ViewHarness::~ViewHarness() {
    // Views go before the root view whose objects they read.
    m_view.clear();
    m_viewWindow.reset();
    // Items the window handed over for later deletion (a list's recycled rows, some with an
    // animation still running) go while the engine they run in still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_engine.reset();
    m_app.reset();
    // A later server may get the same port, and with it these credentials.
    for (const QString& baseUrl : std::as_const(m_credentialed)) {
        auto remove = m_locator.get<TokenStorage>()->deleteToken(baseUrl);
        try {
            await(std::move(remove));
        } catch (const std::exception&) {
        }
    }
    // While the servers still answer: the next harness removes the database file, and a
    // connection left open on it would write into the new one.
    test_support::endRegistry(m_locator);
    auto english = LocaleSettings::instance().setLocale(AppLocale::en);
    await(std::move(english));
    if (m_replacedCurrent) {
        AppConstants::baseUrl = m_replacedCurrent->first;
        AppConstants::selectedOrganizationId = m_replacedCurrent->second;
    }
}

void ViewHarness::prepareProcess() {
    static const bool prepared = [] {
        if (QQuickStyle::name() != QLatin1String("Basic")) QQuickStyle::setStyle("Basic");
        registerQmlTypes();
        registerApplicationFonts();
        MediaEngine::ensureInitialized();
        setSoundPlayerMaker([] { return std::make_unique<SilentSoundPlayer>(); });
        return true;
    }();
    (void)prepared;
}

void ViewHarness::failOnWarnings() {
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

OrganizationEntity ViewHarness::addOrganization(const QString& name, const QList<qint64>& unread) {
    m_servers.push_back(std::make_unique<FakeChatServer>());
    // The organization's icon, as a server serves it: a small square in one colour.
    QImage icon(32, 32, QImage::Format_RGB32);
    icon.fill(QColor(0x3f, 0x6e, 0xb5));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "PNG");
    FakeResponse iconResponse;
    iconResponse.body = png;
    iconResponse.contentType = "image/png";
    m_servers.back()->on("GET", "/static/icon.png", iconResponse);
    OrderedIdSet ids;
    for (qint64 id : unread) ids.insert(id);
    OrganizationRequestEntity request{name, QStringLiteral("/static/icon.png"),
                                      m_servers.back()->baseUrl(), ids};
    auto add = m_locator.get<AddOrganizationUseCase>()->call(request);
    OrganizationEntity organization = await(std::move(add));
    m_organizations.append(organization);
    return organization;
}

OrganizationEntity ViewHarness::addOrganizationAt(const QString& name, const QString& baseUrl,
                                                  const QString& iconPath) {
    auto add = m_locator.get<AddOrganizationUseCase>()->call({name, iconPath, baseUrl, {}});
    OrganizationEntity organization = await(std::move(add));
    m_servers.push_back(nullptr);
    m_organizations.append(organization);
    return organization;
}

FakeChatServer& ViewHarness::serverOf(const OrganizationEntity& organization) {
    for (qsizetype i = 0; i < m_organizations.size(); ++i) {
        if (m_organizations[i].id == organization.id && m_servers[size_t(i)])
            return *m_servers[size_t(i)];
    }
    qFatal("no fake server serves organization %lld", organization.id);
}

void ViewHarness::storeCredentials(const OrganizationEntity& organization) {
    storeCredentials(organization, QStringLiteral("me@corvalund.test"), QStringLiteral("api-key"));
}

void ViewHarness::forgetCredentialsAtEnd(const QString& baseUrl) {
    if (!m_credentialed.contains(baseUrl)) m_credentialed.append(baseUrl);
}

void ViewHarness::startServices() {
    auto notifications = m_locator.get<LocalNotificationsService>()->init();
    await(std::move(notifications));
    m_locator.get<AppLogger>();
}

void ViewHarness::storeCredentials(const OrganizationEntity& organization, const QString& email,
                                   const QString& apiKey) {
    const auto storage = m_locator.get<TokenStorage>();
    // A web session left under this address by an earlier program on the same port would be
    // sent instead of this credential.
    await(storage->deleteSessionId(organization.baseUrl));
    await(storage->deleteCsrfToken(organization.baseUrl));
    await(storage->saveToken(organization.baseUrl, email, apiKey));
    forgetCredentialsAtEnd(organization.baseUrl);
    // A finished sign-in also makes its organization the current one.
    auto preferences = m_locator.get<PreferencesStore>();
    preferences->setString(QStringLiteral("baseUrl"), organization.baseUrl);
    preferences->setInt(QStringLiteral("selectedOrganizationId"), organization.id);
}

void ViewHarness::makeCurrent(const OrganizationEntity& organization) {
    if (!m_replacedCurrent)
        m_replacedCurrent.emplace(AppConstants::baseUrl, AppConstants::selectedOrganizationId);
    AppConstants::baseUrl = organization.baseUrl;
    AppConstants::selectedOrganizationId = organization.id;
}

OrganizationEntity ViewHarness::addSignedInOrganization(const QString& name) {
    const OrganizationEntity organization = addOrganization(name);
    storeCredentials(organization);
    makeCurrent(organization);
    return organization;
}

QQuickWindow* ViewHarness::openWindow(QSize size) {
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_app->start(*m_engine);
    QQuickWindow* shown = m_app->window();
    shown->resize(size);
    shown->show();
    if (!QTest::qWaitForWindowExposed(shown)) return nullptr;
    return shown;
}

QQuickItem* ViewHarness::loadView(const QString& url, const QVariantMap& properties, QSize size) {
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    installImageProviders(*m_engine, m_app->mediaImages());
    m_viewWindow = std::make_unique<QQuickWindow>();
    m_viewWindow->resize(size);
    std::unique_ptr<QQuickItem> host = popupHost(*m_engine);
    QQmlComponent component(m_engine.get(), QUrl(url));
    // Why a view does not compile, before anything is made of it.
    if (component.isError()) {
        qWarning().noquote() << "view" << url << "did not load:" << component.errorString();
        return nullptr;
    }
    std::unique_ptr<QObject> created(component.createWithInitialProperties(properties));
    const bool popup = created && isPopup(created.get());
    auto* item = popup ? host.get() : qobject_cast<QQuickItem*>(created.get());
    if (!item) {
        qWarning().noquote() << "view" << url << "did not load:" << component.errorString();
        return nullptr;
    }
    if (popup) {
        created->setParent(m_viewWindow.get());
        // Its own parent binding names the window's overlay, which it had no window to find.
        created->setProperty("parent", QVariant::fromValue(item));
        host.release()->setParent(m_viewWindow.get());
    } else {
        item->setParent(m_viewWindow.get());
    }
    QObject* root = created.release();
    item->setParentItem(m_viewWindow->contentItem());
    item->setSize(size);
    QObject::connect(m_viewWindow.get(), &QQuickWindow::widthChanged, item,
                     [item](int width) { item->setWidth(width); });
    QObject::connect(m_viewWindow.get(), &QQuickWindow::heightChanged, item,
                     [item](int height) { item->setHeight(height); });
    m_viewWindow->show();
    m_view = item;
    if (!QTest::qWaitForWindowExposed(m_viewWindow.get())) return nullptr;
    if (popup) QMetaObject::invokeMethod(root, "open");
    return item;
}

QQuickWindow* ViewHarness::window() const {
    if (m_viewWindow) return m_viewWindow.get();
    return m_app ? m_app->window() : nullptr;
}

QObject* ViewHarness::find(const QString& objectName) const {
    QQuickWindow* shown = window();
    if (!shown) return nullptr;
    QObject* found = nullptr;
    QSet<QObject*> visited;
    collect(shown->contentItem(), objectName, found, visited);
    // Popups (the drawer, dialogs) live in the overlay, outside the content item.
    if (!found) collect(shown, objectName, found, visited);
    return found;
}

void ViewHarness::click(QObject* object, Qt::MouseButton button, std::optional<QPointF> at) {
    auto* target = qobject_cast<QQuickItem*>(object);
    QVERIFY2(target, "no item to click");
    const auto transitionAbove = [target] {
        for (QQuickItem* above = target->parentItem(); above; above = above->parentItem()) {
            if (above->inherits("QQuickStackView") && above->property("busy").toBool()) return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!transitionAbove(), 10000);
    // An item just created or moved may not have its place in the layout until a frame is drawn,
    // and one that slides, grows or scales in is somewhere else a frame later: a click at its old
    // place would land on what is there now. Clicks wait until two frames show it in one place.
    const QPointer<QQuickItem> watched = target;
    const auto place = [&watched] {
        return QRectF(watched->mapToScene(QPointF(0, 0)),
                      watched->mapToScene(QPointF(watched->width(), watched->height())));
    };
    QSignalSpy drawn(window(), &QQuickWindow::afterRendering);
    QRectF last;
    for (int steady = 0, frame = 0; steady < 2 && frame < 300; ++frame) {
        window()->update();
        QVERIFY(drawn.wait(10000));
        QVERIFY2(watched, "the item to click went away before it came to rest");
        const QRectF now = place();
        steady = now == last ? steady + 1 : 0;
        last = now;
    }
    const QPointF local = at.value_or(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window(), button, {}, target->mapToScene(local).toPoint());
}

void ViewHarness::type(QObject* object, const QString& text) {
    auto* item = qobject_cast<QQuickItem*>(object);
    QVERIFY2(item, "no item to type into");
    item->forceActiveFocus();
    QTRY_VERIFY_WITH_TIMEOUT(item->hasActiveFocus(), 10000);
    // Printable ASCII as its key; anything else (Cyrillic) as text of an unknown key.
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            QTest::keyClick(window(), c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void ViewHarness::setTheme(bool dark, const QString& paletteId) {
    ThemeCubit* theme = m_app->scope()->themeCubit();
    auto mode = theme->setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
    await(std::move(mode));
    auto palette = theme->setPalette(paletteId);
    await(std::move(palette));
}

void ViewHarness::setLanguage(AppLocale locale) {
    auto change = m_locale.setLocale(locale);
    await(std::move(change));
    // Code without a view context reads the process-wide language (the program has only that
    // one): it speaks the views' language too.
    auto process = LocaleSettings::instance().setLocale(locale);
    await(std::move(process));
}

QQuickItem* itemInside(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == name) return child;
        if (QQuickItem* found = itemInside(child, name)) return found;
    }
    return nullptr;
}
