#pragma once

#include <map>
#include <string>

#include "libs/NimbrelSound/SimpleAudioEngine.h"

namespace vantorals {

/// The game's sounds over the sound facade: effects by name, some of which rotate through numbered
/// variants so repeats sound different, and one background music at a time.
class SoundFrontEnd {
public:
    /// Plays NAME + ".mp3"; "Cut" plays Cut1, Cut2, Cut3 in turn, "Diamond" Diamond1 and Diamond2,
    /// "BallInAmphora" BallInAmphora1 and BallInAmphora2. Answers the facade's result: the OpenAL
    /// source playing, or CDSoundMuted or CDSoundNoSource.
    ALuint playSound(const std::string& name);
    /// Starts the file (looped unless told) unless it is the music already playing, stopping the
    /// music before.
    void playMusic(const std::string& file);
    void playMusic(const std::string& file, bool loop);
    /// The file of the music playing, or "".
    const std::string& currentMusic() const { return currentMusic_; }
    static void setMusicVolume(float volume);

private:
    bool startMusic(const std::string& file);

    std::string currentMusic_;
    std::map<std::string, int> nextVariant_;
};

}  // namespace vantorals
