/*
 * Loads two booleans from the preferences when constructed; a save writes both back and then
 * publishes a fresh state to the listeners. saveChatSorting starts that same coroutine for callers
 * that cannot wait for a task.
 */
#include "features/settings/settings_cubit.h"

#include "core/utils/async_guard.h"

#include "services/preferences/preferences_store.h"

namespace {
const QString personalKey = QStringLiteral("prioritizePersonalUnread");
const QString unmutedKey = QStringLiteral("prioritizeUnmutedUnreadChannels");
}  // namespace

SettingsCubit::SettingsCubit(std::shared_ptr<PreferencesStore> preferences, QObject* parent)
    : QObject(parent), m_preferences(std::move(preferences)) {
    // A key that has no stored value reads as false.
    m_state.prioritizePersonalUnread = m_preferences->getBool(personalKey).value_or(false);
    m_state.prioritizeUnmutedUnreadChannels = m_preferences->getBool(unmutedKey).value_or(false);
}

QCoro::Task<> SettingsCubit::saveChatSortingSettings(bool prioritizePersonalUnread,
                                                     bool prioritizeUnmutedUnreadChannels) {
    // Nothing here is awaited, so the writes and the signal have already happened when the caller
    // gets the task back. The order matters: publishing first would announce values that a failing
    // write never stored.
    m_preferences->setBool(personalKey, prioritizePersonalUnread);
    m_preferences->setBool(unmutedKey, prioritizeUnmutedUnreadChannels);
    SettingsState next;
    next.prioritizePersonalUnread = prioritizePersonalUnread;
    next.prioritizeUnmutedUnreadChannels = prioritizeUnmutedUnreadChannels;
    publish(next);
    co_return;
}

void SettingsCubit::publish(SettingsState state) {
    m_state = state;
    Q_EMIT stateChanged(m_state);
}

void SettingsCubit::saveChatSorting(bool prioritizePersonalUnread,
                                    bool prioritizeUnmutedUnreadChannels) {
    fireAndForget(
        saveChatSortingSettings(prioritizePersonalUnread, prioritizeUnmutedUnreadChannels),
        "SettingsCubit.saveChatSorting");
}
