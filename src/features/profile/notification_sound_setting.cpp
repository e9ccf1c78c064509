/*
 * Connects the sound choice to the preference store and to one player held for the object's
 * lifetime. The store is read once, at construction. After that, choose writes the store first and
 * only then the member, so the two agree.
 */
#include "features/profile/notification_sound_setting.h"

#include "features/notifications/sound_effect_player.h"
#include "services/preferences/preferences_store.h"

namespace {
const QString soundKey = QStringLiteral("notificationSound");

// Built on first use and shared by the instances. A factory set later affects only objects
// constructed after it.
NotificationSoundSetting::PlayerFactory& playerFactory() {
    static NotificationSoundSetting::PlayerFactory factory;
    return factory;
}
}  // namespace

NotificationSoundSetting::NotificationSoundSetting(QObject* parent)
    : QObject(parent)
    , m_player(playerFactory() ? playerFactory()() : makeSoundPlayer())
    , m_selected(PreferencesStore::shared()->getString(soundKey).value_or(kDefaultSound)) {}

NotificationSoundSetting::~NotificationSoundSetting() {
    m_player->release();
}

void NotificationSoundSetting::setPlayerFactory(PlayerFactory factory) {
    playerFactory() = std::move(factory);
}

void NotificationSoundSetting::choose(const QString& assetPath) {
    if (assetPath.isEmpty()) return;
    try {
        PreferencesStore::shared()->setString(soundKey, assetPath);
    } catch (const PreferencesWriteError&) {
        return;
    }
    m_selected = assetPath;
    // Choosing the current sound again still signals and plays it.
    Q_EMIT changed();
    playSelected();
}

void NotificationSoundSetting::playSelected() {
    m_player->play(m_selected);
}
