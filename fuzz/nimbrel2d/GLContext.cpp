/*
 * Makes one GL ES 1 context in a function-local static on the first call and sets it current;
 * later calls do nothing.
 */
#include "fuzz/nimbrel2d/GLContext.h"

#include <cstdlib>

#include "platform/app/EAGLContext.h"
#include "platform/foundation/Ref.h"

namespace fuzzing {

void makeGLContextCurrent() {
    static platform::Ref<platform::EAGLContext> context = [] {
        auto made = platform::Ref<platform::EAGLContext>::adopt(
            platform::EAGLContext::newContext(platform::EAGLRenderingAPI::OpenGLES1));
        // A context that cannot be made, or cannot be made current, aborts the run.
        if (!made || !platform::EAGLContext::setCurrentContext(made)) std::abort();
        return made;
    }();
}

}  // namespace fuzzing
