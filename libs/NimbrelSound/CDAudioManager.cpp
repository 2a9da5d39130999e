/*
 * Runs a single audio manager tying together the platform audio session, an OpenAL sound engine
 * and two long audio sources. sharedManager creates it under a class lock, using the mode from
 * configure or the default. initAsynchronously does the same on a thread, and end joins that
 * thread and releases the instance. The mode sets the session category and whether background
 * music may play. The resign, become-active and interruption handlers stop or resume channels and
 * detach or reattach the engine's OpenAL context. Mute and enabled changes go to the engine and
 * both channels.
 */
#include "libs/NimbrelSound/CDAudioManager.h"

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <thread>

#include "platform/foundation/Assert.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace nimbrelsound {

namespace {

// Class-wide state: the lock guards the instance pointer and its state in every accessor that
// touches them.
std::mutex classLock;
CDAudioManager* sharedManager_ = nullptr;
bool configured = false;
int configuredMode = kAMM_EffectsAndMusicUnlessOtherAudio;
tAudioManagerState sharedManagerState_ = kAMStateUninitialised;
std::thread asynchInitialiser;

constexpr int kActivationRetries = 10;
constexpr double kActivationRetryDelay = 0.5;

/// Sleeps the calling thread on the program's clock (a manual clock in tests passes at once).
void sleepFor(double seconds) {
    const auto& clock = platform::RunLoop::main().clock();
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock lock(mutex);
    // Nothing notifies `never` and the predicate is always false, so the wait lasts until the
    // clock reaches the deadline.
    clock->waitUntil(clock->now() + seconds, lock, never, [] { return false; });
}

/// Loads the file into the source; one that cannot be loaded is said here, and the source stays
/// silent.
void loadOrSay(CDLongAudioSource& source, const std::string& filePath) {
    if (!source.load(filePath))
        platform::logMessage("CDAudioManager: %s cannot be loaded; nothing plays", filePath.c_str());
}

// Application lifecycle notifications, observed only once setResignBehavior is asked to handle
// events itself.
const char* const kResignNotification = "UIApplicationWillResignActiveNotification";
const char* const kActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const kTerminateNotification = "UIApplicationWillTerminateNotification";

}  // namespace

CDAudioManager* CDAudioManager::sharedManager() {
    std::lock_guard lock(classLock);
    if (!sharedManager_) {
        // A configure call made after the instance exists has no effect on its mode.
        sharedManager_ =
            new CDAudioManager(configured ? configuredMode : kAMM_EffectsAndMusicUnlessOtherAudio);
        sharedManagerState_ = kAMStateInitialised;
    }
    return sharedManager_;
}

void CDAudioManager::configure(int mode) {
    configuredMode = mode;
    configured = true;
}

void CDAudioManager::initAsynchronously(int mode) {
    std::lock_guard lock(classLock);
    // Only the first call from the uninitialised state starts a thread. Calls made while
    // initialising or once initialised return at once.
    if (sharedManagerState_ != kAMStateUninitialised) return;
    sharedManagerState_ = kAMStateInitialising;
    configure(mode);
    // The thread blocks on classLock until this call returns, then builds the manager with the
    // mode just configured.
    asynchInitialiser = std::thread([] { sharedManager(); });
}

tAudioManagerState CDAudioManager::sharedManagerState() {
    std::lock_guard lock(classLock);
    return sharedManagerState_;
}

void CDAudioManager::end() {
    // The join happens before taking classLock, because the initialiser thread needs that lock to
    // finish; joining while holding it would wait forever.
    if (asynchInitialiser.joinable()) asynchInitialiser.join();
    std::lock_guard lock(classLock);
    platform::releaseAndClear(sharedManager_);
    // Back to uninitialised, so a later sharedManager or initAsynchronously call starts a fresh
    // instance.
    sharedManagerState_ = kAMStateUninitialised;
}

CDAudioManager::CDAudioManager(int mode) {
    PF_ASSERT(sharedManager_ == nullptr, "Attempted to allocate a second instance of a singleton.");
    platform::AudioSession::sharedInstance().setDelegate(this);
    // setMode only touches the audio session, so it can run before the engine and channels exist.
    setMode(mode);
    soundEngine_ = platform::makeRef<CDSoundEngine>();
    // One source per value, the first built with true and the second with false. backgroundMusic_
    // is the one at index kASC_Left.
    for (bool music : {true, false})
        audioSourceChannels_.push_back(platform::makeRef<CDLongAudioSource>(music));
    backgroundMusic_ = audioSourceChannels_[kASC_Left];
    backgroundMusic_->setDelegate(this);
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kCDBadAlContextNotification, nullptr,
        [this](const platform::Notification&) { badAlContextHandler(); });
}

CDAudioManager::~CDAudioManager() {
    stopBackgroundMusic();
    soundEngine_ = nullptr;
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    audioSessionSetActive(false);
    auto& session = platform::AudioSession::sharedInstance();
    // The session delegate is cleared only while it still points here, so a delegate set by
    // someone else stays.
    if (session.delegate() == this) session.setDelegate(nullptr);
    backgroundMusic_->setDelegate(nullptr);
}

CDLongAudioSource* CDAudioManager::audioSourceForChannel(int channel) const {
    // Negative or too-large channels give nullptr, which audioSourceLoad passes back without
    // loading anything.
    if (channel < 0 || channel >= static_cast<int>(audioSourceChannels_.size())) return nullptr;
    return audioSourceChannels_[channel];
}

CDLongAudioSource* CDAudioManager::audioSourceLoad(const std::string& filePath, int channel) {
    CDLongAudioSource* source = audioSourceForChannel(channel);
    if (source) loadOrSay(*source, filePath);
    return source;
}

void CDAudioManager::setMode(int mode) {
    using platform::AudioSessionCategory;
    struct Setting {
        int mode;
        AudioSessionCategory category;
        bool music;
    };
    static constexpr Setting kFixedModes[] = {
        {kAMM_EffectsOnly, AudioSessionCategory::Ambient, false},
        {kAMM_EffectsAndMusic, AudioSessionCategory::SoloAmbient, true},
        {kAMM_MediaPlayback, AudioSessionCategory::Playback, true},
        {kAMM_PlayAndRecord, AudioSessionCategory::PlayAndRecord, true},
    };
    mode_ = mode;
    const auto fixed = std::find_if(std::begin(kFixedModes), std::end(kFixedModes),
                                    [mode](const Setting& setting) { return setting.mode == mode; });
    if (fixed != std::end(kFixedModes)) {
        audioSessionCategory_ = fixed->category;
        willPlayBackgroundMusic_ = fixed->music;
    } else {
        // Every other mode: music only when nothing else plays right now.
        willPlayBackgroundMusic_ = !isOtherAudioPlaying();
        audioSessionCategory_ =
            willPlayBackgroundMusic_ ? AudioSessionCategory::SoloAmbient : AudioSessionCategory::Ambient;
    }
    audioSessionSetCategory(audioSessionCategory_);
}

bool CDAudioManager::audioSessionSetCategory(platform::AudioSessionCategory category) {
    return platform::AudioSession::sharedInstance().setCategory(category);
}

bool CDAudioManager::audioSessionSetActive(bool active) {
    if (!platform::AudioSession::sharedInstance().setActive(active)) return false;
    // The flag changes only when the session accepts the request.
    audioSessionActive_ = active;
    return true;
}

bool CDAudioManager::isOtherAudioPlaying() const {
    return platform::AudioSession::sharedInstance().otherAudioIsPlaying();
}

bool CDAudioManager::isDeviceMuted() const {
    // An empty audio route counts as muted.
    return platform::AudioSession::sharedInstance().audioRoute().empty();
}

void CDAudioManager::playBackgroundMusic(const std::string& filePath, bool loop) {
    // The file is loaded even when the mode or mute forbid playing, so a later resume or play
    // finds it ready.
    loadOrSay(*backgroundMusic_, filePath);
    if (!willPlayBackgroundMusic_ || mute_) return;
    backgroundMusic_->setNumberOfLoops(loop ? -1 : 0);
    backgroundMusic_->play();
}

void CDAudioManager::preloadBackgroundMusic(const std::string& filePath) {
    loadOrSay(*backgroundMusic_, filePath);
}

void CDAudioManager::stopBackgroundMusic() { backgroundMusic_->stop(); }

void CDAudioManager::pauseBackgroundMusic() { backgroundMusic_->pause(); }

void CDAudioManager::resumeBackgroundMusic() {
    // Resuming is refused under the same conditions that stop playBackgroundMusic from playing.
    if (willPlayBackgroundMusic_ && !mute_) backgroundMusic_->resume();
}

void CDAudioManager::rewindBackgroundMusic() { backgroundMusic_->rewind(); }

bool CDAudioManager::isBackgroundMusicPlaying() const { return backgroundMusic_->isPlaying(); }

void CDAudioManager::setBackgroundMusicCompletionListener(platform::Object* listener,
                                                          SEL_MusicCompleted selector) {
    backgroundMusicCompletionListener_ = listener;
    backgroundMusicCompletionSelector_ = selector;
}

void CDAudioManager::cdAudioSourceDidFinishPlaying(CDLongAudioSource*) {
    // Both a listener and a selector are needed; the selector is then called as a member of the
    // listener.
    if (backgroundMusicCompletionSelector_ && backgroundMusicCompletionListener_) {
        (backgroundMusicCompletionListener_->*backgroundMusicCompletionSelector_)();
    }
}

void CDAudioManager::setMute(bool mute) {
    // An unchanged value returns early, so the engine and channels are not told again.
    if (mute == mute_) return;
    mute_ = mute;
    soundEngine_->setMute(mute);
    for (const auto& channel : audioSourceChannels_) channel->setMute(mute);
}

void CDAudioManager::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    soundEngine_->setEnabled(enabled);
    for (const auto& channel : audioSourceChannels_) channel->setEnabled(enabled);
}

void CDAudioManager::setResignBehavior(tAudioManagerResignBehavior behavior, bool autoHandle) {
    // The observers are added only once. Later calls change only the behaviour, and passing
    // autoHandle false does not remove them.
    if (autoHandle && !isObservingAppEvents_) {
        auto& center = platform::NotificationCenter::defaultCenter();
        center.addObserver(this, kResignNotification, nullptr,
                           [this](const platform::Notification&) { applicationWillResignActive(); });
        center.addObserver(this, kActiveNotification, nullptr,
                           [this](const platform::Notification&) { applicationDidBecomeActive(); });
        center.addObserver(this, kTerminateNotification, nullptr,
                           [this](const platform::Notification&) { stopBackgroundMusic(); });
        isObservingAppEvents_ = true;
    }
    resignBehavior_ = behavior;
}

void CDAudioManager::applicationWillResignActive() {
    resigned_ = true;
    // The category drops to Ambient on every resign, whatever the behaviour.
    audioSessionSetCategory(platform::AudioSessionCategory::Ambient);
    if (resignBehavior_ == kAMRBDoNothing) return;
    for (const auto& channel : audioSourceChannels_) {
        // Only kAMRBPauseAndResume records which channels were playing. Any other behaviour except
        // doing nothing just stops each channel.
        if (resignBehavior_ == kAMRBPauseAndResume) channel->systemPaused = channel->isPlaying();
        channel->stop();
    }
}

void CDAudioManager::applicationDidBecomeActive() {
    // Runs only after a resign, and setMode then restores the category that resigning replaced.
    if (!resigned_) return;
    resigned_ = false;
    setMode(mode_);
    // Channels are resumed only under kAMRBPauseAndResume and when the current mode allows music.
    // This covers every marked channel, not just the music one.
    if (resignBehavior_ != kAMRBPauseAndResume || !willPlayBackgroundMusic_) return;
    for (const auto& channel : audioSourceChannels_) {
        if (!channel->systemPaused) continue;
        channel->resume();
        channel->systemPaused = false;
    }
}

void CDAudioManager::beginInterruption() { audioSessionInterrupted(); }

void CDAudioManager::endInterruptionWithFlags(unsigned flags) {
    // Only the exact should-resume flag value resumes; any other value leaves the manager
    // interrupted until badAlContextHandler runs.
    if (flags == platform::AudioSessionInterruptionFlagShouldResume) audioSessionResumed();
}

void CDAudioManager::audioSessionInterrupted() {
    // The interrupted_ flag makes a repeated begin do nothing, and it pairs this with
    // audioSessionResumed.
    if (interrupted_) return;
    interrupted_ = true;
    audioSessionSetActive(false);
    if (alcGetCurrentContext()) {
        alcMakeContextCurrent(nullptr);
        // Clears the error state the context switch may have left, so later OpenAL checks start
        // clean.
        alGetError();
    }
}

void CDAudioManager::audioSessionResumed() {
    if (!interrupted_) return;
    interrupted_ = false;
    // Activation is tried up to 11 times, with up to 10 sleeps of half a second, so a session that
    // keeps refusing holds this thread for about 5 seconds. The context is then reattached whether
    // or not activation succeeded.
    for (int retry = 0; !audioSessionSetActive(true) && retry < kActivationRetries; ++retry) {
        sleepFor(kActivationRetryDelay);
    }
    if (!alcGetCurrentContext()) {
        // The engine's own context is reattached only when no context is current.
        alcMakeContextCurrent(soundEngine_->openALContext());
        alGetError();
    }
}

void CDAudioManager::badAlContextHandler() {
    // A bad-context notification during an interruption finishes the resume that the
    // end-interruption flags did not trigger.
    if (interrupted_ && !alcGetCurrentContext()) audioSessionResumed();
}

}  // namespace nimbrelsound
