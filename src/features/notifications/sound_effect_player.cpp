#include "features/notifications/sound_effect_player.h"

#include <QSoundEffect>
#include <QUrl>

SoundEffectPlayer::SoundEffectPlayer() : m_effect(std::make_unique<QSoundEffect>()) {}

SoundEffectPlayer::~SoundEffectPlayer() = default;

void SoundEffectPlayer::play(const QString& assetPath) {
    if (!m_effect) return;
    const QUrl source(QStringLiteral("qrc:/assets/") + assetPath);
    if (m_effect->source() != source) {
        m_effect->setSource(source);
    } else {
        m_effect->stop();
    }
    // Played as soon as it is loaded when the source just changed.
    m_effect->play();
}

void SoundEffectPlayer::release() {
    m_effect.reset();
}
