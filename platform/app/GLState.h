#pragma once

#include <cstdint>

#include "platform/app/OpenGLES.h"

namespace platform {

/// The GL state that drawing code changes around each draw (the bound 2D texture and the blend
/// function), as this context last set it, so that a draw skips a call that would set what is already
/// set: on the software rasteriser a bind of the texture already bound costs as much as a draw.
/// One per thread, for the context current there: making a context current forgets what was cached,
/// and without an EAGLContext current nothing is remembered, so every call reaches GL. Code that
/// changes this state behind the cache's back (its own glBindTexture or glBlendFunc) calls forget().
/// Threads: each thread has its own.
class GLState {
public:
    /// The calling thread's.
    static GLState& current();
    /// Called when the thread's EAGLContext changes: nothing is known of the new one's state.
    void contextChanged(bool hasContext);

    void bindTexture2D(GLuint name);
    void blendFunc(GLenum source, GLenum destination);
    /// Deletes the textures and forgets them in every context: GL may give their names to new ones.
    static void deleteTextures(GLsizei count, const GLuint* names);
    /// Whatever was cached is unknown from now on: the next call reaches GL.
    void forget();

    /// Calls that reached GL, for benchmarks and tests that count them.
    std::uint64_t textureBinds() const { return textureBinds_; }
    std::uint64_t blendChanges() const { return blendChanges_; }

private:
    bool remembers_ = false;
    bool textureKnown_ = false;
    GLuint texture_ = 0;
    std::uint64_t deletionsSeen_ = 0;
    bool blendKnown_ = false;
    GLenum blendSource_ = 0;
    GLenum blendDestination_ = 0;
    std::uint64_t textureBinds_ = 0;
    std::uint64_t blendChanges_ = 0;
};

}  // namespace platform
