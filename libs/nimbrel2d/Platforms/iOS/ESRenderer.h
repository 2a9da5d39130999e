#pragma once

#include "libs/nimbrel2d/ccTypes.h"
#include "platform/app/EAGLContext.h"
#include "platform/app/EAGLLayer.h"
#include "platform/foundation/Object.h"

namespace nimbrel2d {

using platform::EAGLContext;
using platform::EAGLLayer;
using platform::EAGLSharegroup;

/// What the GL view needs of its renderer: a context and framebuffers sized to the layer.
class ESRenderer : public platform::Object {
public:
    virtual EAGLContext* context() const = 0;
    /// Backing width and height in pixels.
    virtual CGSize backingSize() const = 0;
    /// Reallocates the framebuffers at the layer's size; false when they end up incomplete.
    [[nodiscard]] virtual bool resizeFromLayer(EAGLLayer* layer) = 0;
    virtual GLuint colorRenderBuffer() const = 0;
    virtual GLuint defaultFrameBuffer() const = 0;
    virtual GLuint msaaFrameBuffer() const = 0;
    virtual GLuint msaaColorBuffer() const = 0;
};

}  // namespace nimbrel2d
