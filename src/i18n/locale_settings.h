#pragma once

#include <QLocale>
#include <QObject>

#include <QCoroTask>

#include <array>
#include <memory>

#include "i18n/app_locale.h"
#include "i18n/translations.h"

// The current UI language and the tables built so far. English is built with the object, so a
// table is always there to read. Either it follows the desktop's language or it holds a chosen
// one.
class LocaleSettings : public QObject {
    Q_OBJECT
public:
    explicit LocaleSettings(const QLocale& deviceLocale, QObject* parent = nullptr);

    // The process-wide object, created on first use from the desktop's locale; it watches the
    // application for locale changes of the desktop.
    static LocaleSettings& instance();
    // The desktop's UI locale: its first UI language, else the system locale.
    static QLocale desktopLocale();

    AppLocale currentLocale() const { return m_current; }
    const Translations& translations() const;
    bool followsDeviceLocale() const { return m_followsDevice; }
    QLocale deviceLocale() const { return m_deviceLocale; }

    // Makes the locale current, building its table first if needed, and stops following the
    // desktop.
    QCoro::Task<> setLocale(AppLocale locale);
    // Makes the desktop's language current and follows its later changes.
    QCoro::Task<> useDeviceLocale();
    // The desktop's locale changed; it becomes current only while following the desktop.
    void updateDeviceLocale(const QLocale& deviceLocale);

Q_SIGNALS:
    // The current language changed; every text must be read again.
    void localeChanged(AppLocale locale);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(AppLocale locale);

    std::array<std::unique_ptr<const Translations>, 2> m_tables;
    AppLocale m_current = AppLocale::en;
    bool m_followsDevice = false;
    QLocale m_deviceLocale;
};

// The current table, for code without a view context (dialog builders, validators).
const Translations& t();
