#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

namespace nimbrelsound {

class CDSoundEngine;

/// Sound file names to the engine's buffer ids: each file is decoded once, on its first request,
/// and ids given back are reused, the last one given back first.
class CDBufferManager : public platform::Object {
public:
    /// The engine is not retained: it outlives the manager.
    explicit CDBufferManager(CDSoundEngine* engine) : soundEngine_(engine) {}

    /// The file's buffer id; when it has none and `create` holds, loads it into a free id. -1
    /// (CDNoBuffer) when there is none or loading failed. Names are keys exactly as given.
    int bufferForFile(const std::string& filePath, bool create);
    /// Unloads the file's buffer and frees its id.
    void releaseBufferForFile(const std::string& filePath);

private:
    CDSoundEngine* soundEngine_;
    std::map<std::string, int> loadedBuffers_;
    std::vector<int> freedBuffers_;
    int nextBufferId_ = 0;
};

}  // namespace nimbrelsound
