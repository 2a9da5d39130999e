#pragma once

// OpenGL ES 1.1 with the extension entry points declared. The framebuffer-object and discard
// functions are not exported by the system's GLES library: OpenGLES.cpp defines them and forwards
// to the driver's implementation, looked up at first use.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GLES/gl.h>
#include <GLES/glext.h>

namespace platform {

/// The driver's function of this name, or nullptr when the driver has none.
void* glProcAddress(const char* name);

}  // namespace platform
