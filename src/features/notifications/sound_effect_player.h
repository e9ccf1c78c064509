#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "services/notifications/sound_player.h"

class QSoundEffect;

// Plays the sounds shipped under ":/assets/" through one QSoundEffect. Without an audio device
// QSoundEffect stays silent and reports nothing, which is what a notification wants.
class SoundEffectPlayer : public SoundPlayer {
public:
    SoundEffectPlayer();
    ~SoundEffectPlayer() override;

    void play(const QString& assetPath) override;
    void release() override;

private:
    std::unique_ptr<QSoundEffect> m_effect;
};

// The player made wherever none is handed in: a SoundEffectPlayer, unless the process chose
// another maker (a test process of whole views chooses a silent one). Null restores the default.
void setSoundPlayerMaker(std::function<std::unique_ptr<SoundPlayer>()> maker);
std::unique_ptr<SoundPlayer> makeSoundPlayer();
