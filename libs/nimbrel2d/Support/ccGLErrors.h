#pragma once

namespace nimbrel2d {

/// Prints "OpenGL error 0x%04X in <method>" when the GL error state is set (reading it clears it).
void ccPrintGLError(const char* method);

/// Reads the GL error state until it is clear, so that the next glGetError() reports only what
/// follows (a GL may hold several error flags at once).
void ccClearGLErrors();

}  // namespace nimbrel2d
