#pragma once

#include <vector>

#include "libs/NimbrelSound/CDBufferLoadRequest.h"
#include "platform/foundation/Ref.h"

namespace nimbrelsound {

class CDSoundEngine;

/// Loads a list of files into the engine's buffers in order, moving the engine's progress from 0 to
/// 1. The engine runs it on a thread of its own and joins it before it goes, so it is not retained.
class CDAsynchBufferLoader {
public:
    CDAsynchBufferLoader(std::vector<platform::Ref<CDBufferLoadRequest>> loadRequests, CDSoundEngine* engine)
        : loadRequests_(std::move(loadRequests)), soundEngine_(engine) {}

    void main();

private:
    std::vector<platform::Ref<CDBufferLoadRequest>> loadRequests_;
    CDSoundEngine* soundEngine_;
};

}  // namespace nimbrelsound
