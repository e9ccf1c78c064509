#pragma once

#include <QList>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/corvalund_app.h"
#include "core/dependency_injection/service_locator.h"
#include "domain/organizations/entities/organization_entity.h"
#include "fake_chat_server.h"
#include "i18n/app_locale.h"
#include "i18n/locale_settings.h"
#include "server_records.h"
#include "test_environment.h"

// The world of a view test or a screenshot: a fresh registry filled as start-up fills it, the
// root view over it, and one fake chat server on loopback per stored organization. Views load
// either as the whole program window (openWindow) or one component alone in a window of its
// own (loadView); both read the same App, Theme and Texts singletons.

class ViewHarness {
public:
    // The preferences are stored before the registry is filled, as a program that stored them
    // in an earlier run finds them at start-up (texts, integers and flags).
    explicit ViewHarness(AppLocale locale = AppLocale::en, const QVariantMap& preferences = {});
    ~ViewHarness();
    ViewHarness(const ViewHarness&) = delete;
    ViewHarness& operator=(const ViewHarness&) = delete;

    // Once per process, before the first view: Basic controls, the module's types, fonts.
    static void prepareProcess();
    // Any warning from here on fails the running Qt Test function; a QML warning above all.
    static void failOnWarnings();

    ServiceLocator& locator() { return m_locator; }
    CorvalundApp& app() { return *m_app; }
    LocaleSettings& locale() { return m_locale; }

    // Stores an organization whose server is a new fake chat server of this harness.
    OrganizationEntity addOrganization(const QString& name, const QList<qint64>& unread = {});
    // Stores an organization whose server runs elsewhere (serverOf has none for it).
    OrganizationEntity addOrganizationAt(const QString& name, const QString& baseUrl,
                                         const QString& iconPath);
    // The fake server behind a stored organization.
    FakeChatServer& serverOf(const OrganizationEntity& organization);
    // Stores credentials for the organization and makes it the current one, as a finished
    // sign-in does.
    void storeCredentials(const OrganizationEntity& organization);
    void storeCredentials(const OrganizationEntity& organization, const QString& email,
                          const QString& apiKey);
    // Credentials the program stores itself for this address (a sign-in through the views) are
    // removed when the harness ends, as those it stored.
    void forgetCredentialsAtEnd(const QString& baseUrl);
    // What the program's start-up does beside the registry and the root view: the desktop
    // notification client and the application's log.
    void startServices();
    // Makes the organization the running program's current one (AppConstants), as start-up
    // does, for a view loaded alone that reads it; the harness puts the earlier values back
    // when it ends. The root view's tests keep the address start-up leaves them.
    void makeCurrent(const OrganizationEntity& organization);
    // addOrganization, storeCredentials and makeCurrent: an organization as a view finds it
    // after its sign-in.
    OrganizationEntity addSignedInOrganization(const QString& name);

    // Opens the program's window at the given size and waits until it is exposed.
    QQuickWindow* openWindow(QSize size);
    // Loads one component (a qrc: URL of the module) into a window of its own and waits until
    // it is exposed; the component fills the window. A popup or dialog opens instead over a
    // page-coloured host filling the window, and the host is returned. Null when it does not
    // load.
    QQuickItem* loadView(const QString& url, const QVariantMap& properties, QSize size);
    // The window shown: the program's or the loaded view's.
    QQuickWindow* window() const;

    // The first item of the shown window with this object name, depth first.
    QObject* find(const QString& objectName) const;

    // Clicks the item as a user does, at `at` in its own coordinates or at its centre: after a
    // frame has put it in its place, and once no page transition above it holds presses back
    // (a stack view swallows presses while it animates).
    void click(QObject* item, Qt::MouseButton button = Qt::LeftButton,
               std::optional<QPointF> at = std::nullopt);
    void click(const QString& objectName, Qt::MouseButton button = Qt::LeftButton) {
        click(find(objectName), button);
    }

    // Types into the item as a user does: focus, then one key press per character.
    void type(QObject* item, const QString& text);

    void setTheme(bool dark, const QString& paletteId);
    void setLanguage(AppLocale locale);

private:
    TestEnvironment m_env;
    ServiceLocator m_locator;
    LocaleSettings m_locale;
    std::vector<std::unique_ptr<FakeChatServer>> m_servers;
    QList<OrganizationEntity> m_organizations;
    QStringList m_credentialed;
    std::optional<std::pair<QString, std::optional<qint64>>> m_replacedCurrent;
    std::unique_ptr<CorvalundApp> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_viewWindow;
    QPointer<QQuickItem> m_view;
};

// The first item of that name under the item in the visual tree, depth first; null when none.
QQuickItem* itemInside(QQuickItem* item, const QString& name);
