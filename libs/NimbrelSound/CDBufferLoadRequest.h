#pragma once

#include <string>

#include "platform/foundation/Object.h"

namespace nimbrelsound {

/// One file for the asynchronous loader and the buffer id it goes into.
class CDBufferLoadRequest : public platform::Object {
public:
    CDBufferLoadRequest(int soundId, std::string filePath)
        : filePath_(std::move(filePath)), soundId_(soundId) {}
    const std::string& filePath() const { return filePath_; }
    int soundId() const { return soundId_; }

private:
    std::string filePath_;
    int soundId_;
};

}  // namespace nimbrelsound
