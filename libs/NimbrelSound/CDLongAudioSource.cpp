/*
 * Wraps one platform audio player per channel. load opens or reuses a player, applies the kept
 * volume (0 while muted) and loop count, and becomes the player's delegate, so finishes and
 * interruption ends reach this channel and are passed on to its own delegate.
 */
#include "libs/NimbrelSound/CDLongAudioSource.h"

#include "libs/NimbrelSound/CDAudioManager.h"
#include "libs/NimbrelSound/CDUtilities.h"
#include "platform/foundation/Log.h"

namespace nimbrelsound {

CDLongAudioSource::~CDLongAudioSource() { dropPlayer(); }

void CDLongAudioSource::dropPlayer() {
    if (audioSourcePlayer_) audioSourcePlayer_->setDelegate(nullptr);
    audioSourcePlayer_ = nullptr;
}

bool CDLongAudioSource::load(const std::string& filePath) {
    // Reloading the loaded file keeps the player and only pauses and rewinds it, so no file-change
    // notice is sent.
    if (state_ == 1 && filePath == audioSourceFilePath_) {
        audioSourcePlayer_->pause();
        audioSourcePlayer_->setCurrentTime(0);
    } else {
        // Clearing the old player's delegate first keeps its later callbacks from reaching this
        // channel.
        dropPlayer();
        audioSourcePlayer_ = platform::AudioPlayer::audioPlayerWithContentsOfFile(
            CDUtilities::fullPathFromRelativePath(filePath));
        if (!audioSourcePlayer_) {
            // Forgetting the name lets a later load of it try again.
            audioSourceFilePath_.clear();
            state_ = 0;
            return false;
        }
        audioSourceFilePath_ = filePath;
        audioSourcePlayer_->prepareToPlay();
        audioSourcePlayer_->setDelegate(this);
        if (delegate_) delegate_->cdAudioSourceFileDidChange(this);
    }
    // Done on both paths, so a volume or loop count set before loading, or while muted, holds for
    // the player.
    audioSourcePlayer_->setVolume(audibleVolume());
    audioSourcePlayer_->setNumberOfLoops(numberOfLoops_);
    state_ = 1;
    return true;
}

void CDLongAudioSource::play() {
    if (!enabled_) return;
    // An explicit play clears the resign mark.
    systemPaused = false;
    if (audioSourcePlayer_) audioSourcePlayer_->play();
}

void CDLongAudioSource::resume() {
    if (audioSourcePlayer_) audioSourcePlayer_->play();
}

void CDLongAudioSource::pause() {
    if (audioSourcePlayer_) audioSourcePlayer_->pause();
}

void CDLongAudioSource::stop() {
    if (audioSourcePlayer_) audioSourcePlayer_->stop();
}

void CDLongAudioSource::rewind() {
    if (audioSourcePlayer_) audioSourcePlayer_->setCurrentTime(0);
}

// state_ 1 is only set after a player was made, so the player is never asked while none is loaded.
bool CDLongAudioSource::isPlaying() const { return state_ == 1 && audioSourcePlayer_->isPlaying(); }

void CDLongAudioSource::setVolume(float volume) {
    volume_ = volume;
    if (audioSourcePlayer_ && !mute_) audioSourcePlayer_->setVolume(volume);
}

void CDLongAudioSource::setNumberOfLoops(int loops) {
    numberOfLoops_ = loops;
    if (audioSourcePlayer_) audioSourcePlayer_->setNumberOfLoops(loops);
}

void CDLongAudioSource::setMute(bool mute) {
    // The stored volume is left alone, so unmuting restores it.
    if (mute == mute_) return;
    mute_ = mute;
    if (audioSourcePlayer_) audioSourcePlayer_->setVolume(audibleVolume());
}

void CDLongAudioSource::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Only disabling acts: enabling again leaves the channel paused at the start until play.
    if (!enabled) {
        pause();
        rewind();
    }
}

// The finish is passed on whether or not decoding succeeded; a failure only adds a log line.
void CDLongAudioSource::audioPlayerDidFinishPlaying(platform::AudioPlayer*, bool successfully) {
    if (!successfully)
        platform::logMessage("CDLongAudioSource: %s ended where it could not be decoded further",
                             audioSourceFilePath_.c_str());
    if (delegate_) delegate_->cdAudioSourceDidFinishPlaying(this);
}

void CDLongAudioSource::audioPlayerEndInterruption(platform::AudioPlayer* player) {
    // Music the manager would not start (other audio was playing) stays off after an interruption.
    if (backgroundMusic_ && !CDAudioManager::sharedManager()->willPlayBackgroundMusic()) return;
    player->play();
}

}  // namespace nimbrelsound
