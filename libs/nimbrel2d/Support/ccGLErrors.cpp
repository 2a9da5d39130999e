/*
 * Reports or drains the GL error state: ccPrintGLError logs a single read, ccClearGLErrors keeps
 * reading until none is left.
 */
#include "libs/nimbrel2d/Support/ccGLErrors.h"

#include "platform/app/OpenGLES.h"
#include "platform/foundation/Log.h"

namespace nimbrel2d {

void ccPrintGLError(const char* method) {
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) platform::logMessage("OpenGL error 0x%04X in %s", error, method);
}

void ccClearGLErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace nimbrel2d
