/*
 * Holds the current UI language and hands out its text table. Explicit choices and locale changes
 * of the desktop both end in apply, which builds a missing table, switches m_current and emits
 * localeChanged. Tables are kept once built, so a reference from translations stays valid for the
 * life of the object.
 */
#include "i18n/locale_settings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>

namespace {
// The enum value is the index into m_tables, which has two slots: a further language needs a
// larger array.
std::size_t slot(AppLocale locale) {
    return static_cast<std::size_t>(locale);
}
}  // namespace

LocaleSettings::LocaleSettings(const QLocale& deviceLocale, QObject* parent)
    : QObject(parent), m_deviceLocale(deviceLocale) {
    // m_current starts as English, so translations can dereference its slot from the start, before
    // setLocale or useDeviceLocale has run.
    m_tables[slot(AppLocale::en)] = buildTranslationsSync(AppLocale::en);
}

LocaleSettings& LocaleSettings::instance() {
    static LocaleSettings* const settings = [] {
        auto* created = new LocaleSettings(desktopLocale());
        // Lives for the whole process: never deleted, so it outlasts every view reading it.
        if (auto* app = QCoreApplication::instance()) app->installEventFilter(created);
        return created;
    }();
    return *settings;
}

QLocale LocaleSettings::desktopLocale() {
    const QLocale system = QLocale::system();
    const QStringList languages = system.uiLanguages();
    return languages.isEmpty() ? system : QLocale(languages.first());
}

const Translations& LocaleSettings::translations() const {
    return *m_tables[slot(m_current)];
}

QCoro::Task<> LocaleSettings::setLocale(AppLocale locale) {
    // A QCoro task runs at once up to its first suspension, and there is none here: the language
    // has changed by the time the caller gets the task.
    m_followsDevice = false;
    apply(locale);
    co_return;
}

QCoro::Task<> LocaleSettings::useDeviceLocale() {
    m_followsDevice = true;
    apply(appLocaleForDevice(m_deviceLocale));
    co_return;
}

void LocaleSettings::updateDeviceLocale(const QLocale& deviceLocale) {
    // Stored even while a chosen language holds, so that a later useDeviceLocale goes by the
    // newest locale.
    m_deviceLocale = deviceLocale;
    if (m_followsDevice) apply(appLocaleForDevice(deviceLocale));
}

bool LocaleSettings::eventFilter(QObject* watched, QEvent* event) {
    // Installed on the application, so this sees every event: check the type first.
    if (event->type() == QEvent::LocaleChange && watched == QCoreApplication::instance()) {
        updateDeviceLocale(desktopLocale());
    }
    return QObject::eventFilter(watched, event);
}

void LocaleSettings::apply(AppLocale locale) {
    auto& table = m_tables[slot(locale)];
    // Built before m_current moves, as translations dereferences the current slot unchecked.
    if (!table) table = buildTranslationsSync(locale);
    // A desktop change from en_US to en_GB ends here: the language stays, and no text has to be
    // read again.
    if (locale == m_current) return;
    m_current = locale;
    Q_EMIT localeChanged(locale);
}

const Translations& t() {
    return LocaleSettings::instance().translations();
}
