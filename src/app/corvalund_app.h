#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <memory>

class AppScope;
class LocaleSettings;
class MediaImages;
class QQmlApplicationEngine;

class Router;
class ServiceLocator;
class StateHolderFactory;
class Theme;
class TranslationsObject;

// The root view: it offers the app-wide state holders, the theme, the texts of the current
// language and the router to every view, and opens the window on the router's pages. A new
// theme or language changes the views in place; the router and its pages stay.
class CorvalundApp : public QObject {
    Q_OBJECT

public:
    // The window's sizes; below the minimum the narrowest layout no longer fits.
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 800;
    static constexpr int kMinimumWidth = 360;
    static constexpr int kMinimumHeight = 560;

    CorvalundApp(ServiceLocator& locator, LocaleSettings& localeSettings,
                 QObject* parent = nullptr);
    ~CorvalundApp() override;

    // The one root view that QML's singletons read; null before one exists.
    static CorvalundApp* current();

    // Shows the initial route and loads the window into the engine; throws std::runtime_error
    // when the window cannot be created.
    void start(QQmlApplicationEngine& engine);

    AppScope* scope() const { return m_scope; }
    Router* router() const { return m_router; }
    Theme* theme() const { return m_theme; }
    TranslationsObject* texts() const { return m_texts; }
    StateHolderFactory* factory() const { return m_factory; }
    QQuickWindow* window() const { return m_window; }
    // The pictures of messages that the window's engine shows, fetched and cached for them.
    const std::shared_ptr<MediaImages>& mediaImages() const { return m_mediaImages; }

private:
    Router* m_router;
    StateHolderFactory* m_factory;
    AppScope* m_scope;
    Theme* m_theme;
    TranslationsObject* m_texts;
    std::shared_ptr<MediaImages> m_mediaImages;
    QPointer<QQuickWindow> m_window;
};
