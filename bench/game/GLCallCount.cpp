#include "bench/game/GLCallCount.h"

#include <GLES/gl.h>

// The linker sends every call of these GL functions in the benchmark and the libraries it links here
// (-Wl,--wrap); each is counted and passed on to GL.
namespace {
std::uint64_t drawCalls = 0;
std::uint64_t textureBinds = 0;
}  // namespace

extern "C" {
void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void __real_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void __real_glBindTexture(GLenum target, GLuint texture);

void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    ++drawCalls;
    __real_glDrawArrays(mode, first, count);
}

void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    ++drawCalls;
    __real_glDrawElements(mode, count, type, indices);
}

void __wrap_glBindTexture(GLenum target, GLuint texture) {
    ++textureBinds;
    __real_glBindTexture(target, texture);
}
}

namespace vantorals::bench {

GLCallCount GLCallCount::now() { return {drawCalls, textureBinds}; }

}  // namespace vantorals::bench
