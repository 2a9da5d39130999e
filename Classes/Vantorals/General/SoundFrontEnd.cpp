/*
 * Plays effects through the shared audio engine and keeps one background music at a time. A
 * rotating effect's name becomes its next numbered file. Both playMusic overloads go through
 * startMusic: it stops the old music, records the new file, and only then is the engine told to
 * play it. Asking again for the music already recorded does nothing, so the track is not
 * restarted.
 */
#include "Classes/Vantorals/General/SoundFrontEnd.h"

#include "libs/NimbrelSound/SimpleAudioEngine.h"

namespace vantorals {

using nimbrelsound::SimpleAudioEngine;

namespace {

/// How many variants a rotating effect has; 0 for a plain one.
int variantsOf(const std::string& name) {
    if (name == "Cut") return 3;
    if (name == "Diamond" || name == "BallInAmphora") return 2;
    return 0;
}

}  // namespace

ALuint SoundFrontEnd::playSound(const std::string& name) {
    std::string file = name;
    if (const int variants = variantsOf(name)) {
        // A name's counter is created at 1 on first use and lives as long as this object.
        int& next = nextVariant_.try_emplace(name, 1).first->second;
        file += std::to_string(next);
        // Wraps within 1..variants. For "Cut" (3 variants) it goes 1 → 2, 2 → 3, then 3 % 3 + 1 =
        // 1.
        next = next % variants + 1;
    }
    return SimpleAudioEngine::sharedEngine()->playEffect(file + ".mp3");
}

void SoundFrontEnd::playMusic(const std::string& file) {
    if (startMusic(file)) SimpleAudioEngine::sharedEngine()->playBackgroundMusic(file);
}

void SoundFrontEnd::playMusic(const std::string& file, bool loop) {
    if (startMusic(file)) SimpleAudioEngine::sharedEngine()->playBackgroundMusic(file, loop);
}

bool SoundFrontEnd::startMusic(const std::string& file) {
    // Compared only by file name, so the same file with a different loop flag is ignored too.
    if (file == currentMusic_) return false;
    if (!currentMusic_.empty()) SimpleAudioEngine::sharedEngine()->stopBackgroundMusic();
    currentMusic_ = file;
    return true;
}

void SoundFrontEnd::setMusicVolume(float volume) {
    SimpleAudioEngine::sharedEngine()->setBackgroundMusicVolume(volume);
}

}  // namespace vantorals
