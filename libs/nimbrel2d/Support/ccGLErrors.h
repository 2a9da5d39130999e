#pragma once

namespace nimbrel2d {

/// Prints "OpenGL error 0x%04X in <method>" when the GL error state is set (reading it clears it).
void ccPrintGLError(const char* method);

}  // namespace nimbrel2d
