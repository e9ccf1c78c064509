#pragma once

#include <QString>

// Plays one short sound at a time, given by its asset path ("audio/pop.wav"). Playing never
// reports a failure: a missing device or file just stays silent.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Starts the sound, cutting short one still playing.
    virtual void play(const QString& assetPath) = 0;
    // Frees the audio resources; play() does nothing afterwards.
    virtual void release() = 0;
};
