#pragma once

#include <mutex>
#include <vector>

#include "platform/foundation/Object.h"

namespace platform {

class EAGLContext;

/// Contexts of one share group see the same textures, buffers and renderbuffers (framebuffers
/// stay per context). The group knows its living contexts so a new one can share with them.
/// Threads: contexts join and leave under mutex_, from any thread.
class EAGLSharegroup : public Object {
private:
    friend class EAGLContext;
    std::mutex mutex_;
    std::vector<EAGLContext*> members_;
};

}  // namespace platform
