/*
 * Loads each request's file into the engine under its sound id and reports any failure. The
 * engine's progress rises by an equal step per file and ends at exactly 1.
 */
#include "libs/NimbrelSound/CDAsynchBufferLoader.h"

#include "libs/NimbrelSound/CDSoundEngine.h"
#include "platform/foundation/Log.h"

namespace nimbrelsound {

void CDAsynchBufferLoader::main() {
    soundEngine_->setAsynchLoadProgress(0.0f);
    // For example, 4 requests give steps of 0.25. An empty list gives a step of 0, which avoids
    // dividing by zero.
    const float step = loadRequests_.empty() ? 0.0f : 1.0f / float(loadRequests_.size());
    for (const auto& request : loadRequests_) {
        if (!soundEngine_->loadBuffer(request->soundId(), request->filePath()))
            platform::logMessage("CDAsynchBufferLoader: %s cannot be loaded", request->filePath().c_str());
        soundEngine_->setAsynchLoadProgress(soundEngine_->asynchLoadProgress() + step);
    }
    soundEngine_->setAsynchLoadProgress(1.0f);
}

}  // namespace nimbrelsound
