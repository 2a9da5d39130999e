#pragma once

#include "libs/NimbrelSound/CDPropertyModifier.h"
#include "libs/NimbrelSound/CDSoundEngine.h"
#include "libs/NimbrelSound/CDSoundSource.h"

namespace nimbrelsound {

/// Fades the engine's master gain; stopping stops every sound.
using CDSoundEngineFader =
    CDTargetPropertyModifier<CDSoundEngine, &CDSoundEngine::setMasterGain, &CDSoundEngine::stopAllSounds>;
/// Fades, pans or bends one source; stopping stops it.
using CDSoundSourceFader =
    CDTargetPropertyModifier<CDSoundSource, &CDSoundSource::setGain, &CDSoundSource::stop>;
using CDSoundSourcePanner =
    CDTargetPropertyModifier<CDSoundSource, &CDSoundSource::setPan, &CDSoundSource::stop>;
using CDSoundSourcePitchBender =
    CDTargetPropertyModifier<CDSoundSource, &CDSoundSource::setPitch, &CDSoundSource::stop>;

}  // namespace nimbrelsound
