/*
 * Maps file names to engine buffer ids, loading each file once and handing out ids of released
 * files before new ones.
 */
#include "libs/NimbrelSound/CDBufferManager.h"

#include "libs/NimbrelSound/CDSoundEngine.h"

namespace nimbrelsound {

int CDBufferManager::bufferForFile(const std::string& filePath, bool create) {
    if (const auto found = loadedBuffers_.find(filePath); found != loadedBuffers_.end()) return found->second;
    if (!create) return CDNoBuffer;
    int soundId = nextBufferId_;
    if (freedBuffers_.empty()) {
        ++nextBufferId_;
    } else {
        soundId = freedBuffers_.back();
        freedBuffers_.pop_back();
    }
    // On a failed load the id goes to the free list, so a new id such as 3 is handed out again on
    // the next request.
    if (!soundEngine_->loadBuffer(soundId, filePath)) {
        freedBuffers_.push_back(soundId);
        return CDNoBuffer;
    }
    loadedBuffers_[filePath] = soundId;
    return soundId;
}

void CDBufferManager::releaseBufferForFile(const std::string& filePath) {
    const auto found = loadedBuffers_.find(filePath);
    if (found == loadedBuffers_.end()) return;
    soundEngine_->unloadBuffer(found->second);
    freedBuffers_.push_back(found->second);
    loadedBuffers_.erase(found);
}

}  // namespace nimbrelsound
