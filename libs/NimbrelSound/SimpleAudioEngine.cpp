/*
 * Provides one process-wide audio front end. sharedEngine creates the instance under engineLock,
 * and its constructor stores the shared CDAudioManager, that manager's sound engine and a new
 * CDBufferManager in file-scope variables. Background music calls go straight to the audio
 * manager. Effects turn a file path into a buffer id through the buffer manager and use source
 * group 0 of the sound engine. end clears those variables, ends the audio manager, and releases
 * and clears the singleton pointer.
 */
#include "libs/NimbrelSound/SimpleAudioEngine.h"

#include <mutex>

#include "libs/NimbrelSound/CDAudioManager.h"
#include "libs/NimbrelSound/CDBufferManager.h"
#include "platform/foundation/Assert.h"

namespace nimbrelsound {

namespace {
std::mutex engineLock;
SimpleAudioEngine* sharedEngine_ = nullptr;
CDAudioManager* am = nullptr;
CDSoundEngine* soundEngine = nullptr;
platform::Ref<CDBufferManager> bufferManager;
}  // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine() {
    std::lock_guard lock(engineLock);
    if (!sharedEngine_) sharedEngine_ = new SimpleAudioEngine;
    return sharedEngine_;
}

void SimpleAudioEngine::end() {
    // The pointers are dropped before CDAudioManager::end so none refers to an ended manager.
    am = nullptr;
    soundEngine = nullptr;
    bufferManager = nullptr;
    CDAudioManager::end();
    std::lock_guard lock(engineLock);
    platform::releaseAndClear(sharedEngine_);
}

SimpleAudioEngine::SimpleAudioEngine() {
    // Construction runs inside sharedEngine's lock.
    PF_ASSERT(sharedEngine_ == nullptr, "Attempted to allocate a second instance of a singleton.");
    am = CDAudioManager::sharedManager();
    soundEngine = am->soundEngine();
    bufferManager = platform::makeRef<CDBufferManager>(soundEngine);
}

SimpleAudioEngine::~SimpleAudioEngine() = default;

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& filePath) {
    am->preloadBackgroundMusic(filePath);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath, bool loop) {
    am->playBackgroundMusic(filePath, loop);
}

void SimpleAudioEngine::stopBackgroundMusic() { am->stopBackgroundMusic(); }

void SimpleAudioEngine::pauseBackgroundMusic() { am->pauseBackgroundMusic(); }

void SimpleAudioEngine::resumeBackgroundMusic() { am->resumeBackgroundMusic(); }

void SimpleAudioEngine::rewindBackgroundMusic() { am->rewindBackgroundMusic(); }

bool SimpleAudioEngine::isBackgroundMusicPlaying() const { return am->isBackgroundMusicPlaying(); }

bool SimpleAudioEngine::willPlayBackgroundMusic() const { return am->willPlayBackgroundMusic(); }

float SimpleAudioEngine::backgroundMusicVolume() const { return am->backgroundMusic()->volume(); }

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) { am->backgroundMusic()->setVolume(volume); }

ALuint SimpleAudioEngine::playEffect(const std::string& filePath, float pitch, float pan, float gain) {
    const int soundId = bufferManager->bufferForFile(filePath, true);
    // A file with no buffer answers CDSoundMuted, the same value the engine gives for a sound it
    // declined.
    if (soundId == CDNoBuffer) return CDSoundMuted;
    // Group 0 holds every source unless defineSourceGroups has changed the groups.
    return soundEngine->playSound(soundId, 0, pitch, pan, gain, false);
}

void SimpleAudioEngine::stopEffect(ALuint soundId) { soundEngine->stopSound(soundId); }

void SimpleAudioEngine::preloadEffect(const std::string& filePath) {
    bufferManager->bufferForFile(filePath, true);
}

void SimpleAudioEngine::unloadEffect(const std::string& filePath) {
    bufferManager->releaseBufferForFile(filePath);
}

CDSoundSource* SimpleAudioEngine::soundSourceForFile(const std::string& filePath) {
    const int soundId = bufferManager->bufferForFile(filePath, true);
    if (soundId == CDNoBuffer) return nullptr;
    // The source comes from group 0 and leaves its rotation while the returned object lives.
    return soundEngine->soundSourceForSound(soundId, 0);
}

// The effects volume is the sound engine's listener gain (while muted, the gain that unmuting
// restores).
float SimpleAudioEngine::effectsVolume() const { return soundEngine->masterGain(); }

void SimpleAudioEngine::setEffectsVolume(float volume) { soundEngine->setMasterGain(volume); }

void SimpleAudioEngine::setMute(bool mute) {
    // The flag is kept here so repeated calls do not reach the audio manager.
    if (mute == mute_) return;
    mute_ = mute;
    am->setMute(mute);
}

void SimpleAudioEngine::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    am->setEnabled(enabled);
}

}  // namespace nimbrelsound
