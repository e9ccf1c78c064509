#include "features/notifications/sound_effect_player.h"

#include <QSoundEffect>
#include <QUrl>

#include <utility>

namespace {
std::function<std::unique_ptr<SoundPlayer>()>& soundPlayerMaker() {
    static std::function<std::unique_ptr<SoundPlayer>()> maker;
    return maker;
}
}  // namespace

void setSoundPlayerMaker(std::function<std::unique_ptr<SoundPlayer>()> maker) {
    soundPlayerMaker() = std::move(maker);
}

std::unique_ptr<SoundPlayer> makeSoundPlayer() {
    if (soundPlayerMaker()) return soundPlayerMaker()();
    return std::make_unique<SoundEffectPlayer>();
}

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
