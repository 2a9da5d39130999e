#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <functional>
#include <string>
#include <vector>

#include "libs/NimbrelSound/CDAudioManager.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/FileLocations.h"
#include "tests/audiosupport/SoundCapture.h"
#include "tests/support/TempFolder.h"

namespace soundtests {

/// A bundle of generated sounds ("effect.wav" 0.2 s, "music.wav" 0.3 s, "short.wav" 0.1 s, all mono
/// tones at half scale), an audio session with no other audio playing, and no shared sound objects
/// left behind.
class AudioManagerFixture : public testing::Test {
protected:
    AudioManagerFixture() {
        platform::FileLocations::setBundlePath(bundle.path());
        writeTone("effect.wav", 0.2);
        writeTone("music.wav", 0.3);
        writeTone("short.wav", 0.1);
        session.setOtherAudioPlaying(false);
        session.failActivations(0);
        session.setAudioRoute("Speaker");
    }
    ~AudioManagerFixture() override {
        nimbrelsound::SimpleAudioEngine::end();
        nimbrelsound::CDAudioManager::end();
        nimbrelsound::CDAudioManager::configure(nimbrelsound::kAMM_EffectsAndMusicUnlessOtherAudio);
    }

    void writeTone(const std::string& name, double seconds) {
        ASSERT_TRUE(testsupport::writeTone(bundle.path() / name,
                                           {.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, .seconds = seconds}));
    }

    /// Runs `body` with the facade, then ends it (closing the output) and answers what was heard.
    std::vector<int16_t> heardWhile(const std::function<void(nimbrelsound::SimpleAudioEngine&)>& body) {
        {
            platform::AutoreleasePool pool;
            body(*nimbrelsound::SimpleAudioEngine::sharedEngine());
            nimbrelsound::SimpleAudioEngine::end();
        }
        return testsupport::SoundCapture::lastOutput();
    }

    testsupport::TempFolder bundle;
    platform::AudioSession& session = platform::AudioSession::sharedInstance();
};

}  // namespace soundtests
