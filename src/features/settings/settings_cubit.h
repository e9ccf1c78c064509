#pragma once

#include <QObject>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "features/settings/settings_state.h"

class PreferencesStore;

// The chat-sorting settings, kept in the preferences under their own names. A failed write
// (PreferencesWriteError) fails the task before anything is published.
class SettingsCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(SettingsState state READ state NOTIFY stateChanged)

public:
    explicit SettingsCubit(std::shared_ptr<PreferencesStore> preferences,
                           QObject* parent = nullptr);

    const SettingsState& state() const { return m_state; }

    // Writes both keys and publishes, also when neither value changed.
    QCoro::Task<> saveChatSortingSettings(bool prioritizePersonalUnread,
                                          bool prioritizeUnmutedUnreadChannels);
    // The same for the sorting dialog, left to finish; a failed write is logged.
    Q_INVOKABLE void saveChatSorting(bool prioritizePersonalUnread,
                                     bool prioritizeUnmutedUnreadChannels);

Q_SIGNALS:
    void stateChanged(const SettingsState& state);

protected:
    void publish(SettingsState state);

private:
    std::shared_ptr<PreferencesStore> m_preferences;
    SettingsState m_state;
};
