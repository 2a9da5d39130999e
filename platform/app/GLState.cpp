#include "platform/app/GLState.h"

#include <atomic>

namespace platform {
namespace {

// Bumped by every texture deletion: a cache that has not seen the latest one binds again, since the
// name it holds may belong to a new texture now.
std::atomic<std::uint64_t> textureDeletions{0};

}  // namespace

GLState& GLState::current() {
    thread_local GLState state;
    return state;
}

void GLState::contextChanged(bool hasContext) {
    forget();
    remembers_ = hasContext;
}

void GLState::bindTexture2D(GLuint name) {
    const std::uint64_t deletions = textureDeletions.load(std::memory_order_acquire);
    if (textureKnown_ && texture_ == name && deletionsSeen_ == deletions) return;
    glBindTexture(GL_TEXTURE_2D, name);
    ++textureBinds_;
    texture_ = name;
    deletionsSeen_ = deletions;
    textureKnown_ = remembers_;
}

void GLState::blendFunc(GLenum source, GLenum destination) {
    if (blendKnown_ && blendSource_ == source && blendDestination_ == destination) return;
    glBlendFunc(source, destination);
    ++blendChanges_;
    blendSource_ = source;
    blendDestination_ = destination;
    blendKnown_ = remembers_;
}

void GLState::deleteTextures(GLsizei count, const GLuint* names) {
    glDeleteTextures(count, names);
    textureDeletions.fetch_add(1, std::memory_order_release);
}

void GLState::forget() {
    textureKnown_ = false;
    blendKnown_ = false;
}

}  // namespace platform
