#include "libs/NimbrelSound/CDAsynchBufferLoader.h"

#include "libs/NimbrelSound/CDSoundEngine.h"

namespace nimbrelsound {

void CDAsynchBufferLoader::main() {
    soundEngine_->setAsynchLoadProgress(0.0f);
    const float step = loadRequests_.empty() ? 0.0f : 1.0f / float(loadRequests_.size());
    for (const auto& request : loadRequests_) {
        soundEngine_->loadBuffer(request->soundId(), request->filePath());
        soundEngine_->setAsynchLoadProgress(soundEngine_->asynchLoadProgress() + step);
    }
    soundEngine_->setAsynchLoadProgress(1.0f);
}

}  // namespace nimbrelsound
