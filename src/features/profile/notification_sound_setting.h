#pragma once

#include <QObject>
#include <QString>

#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include "services/notifications/sound_player.h"

// The notification sound row of the settings: the chosen sound (preference "notificationSound",
// "audio/pop.wav" when absent), choosing another one, and its preview. One per settings view;
// its player is released with it.
class NotificationSoundSetting : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString selectedSound READ selectedSound NOTIFY changed)

public:
    using PlayerFactory = std::function<std::unique_ptr<SoundPlayer>()>;
    static inline const QString kDefaultSound = QStringLiteral("audio/pop.wav");

    explicit NotificationSoundSetting(QObject* parent = nullptr);
    ~NotificationSoundSetting() override;

    // Where the players come from (tests hand in their own); null restores the default.
    static void setPlayerFactory(PlayerFactory factory);

    QString selectedSound() const { return m_selected; }
    // Stores the path, selects it and plays it; an empty choice is ignored. A failed write
    // leaves the selection as it was.
    Q_INVOKABLE void choose(const QString& assetPath);
    // Plays the selected sound, cutting short one still playing.
    Q_INVOKABLE void playSelected();

Q_SIGNALS:
    void changed();

private:
    std::unique_ptr<SoundPlayer> m_player;
    QString m_selected;
};
