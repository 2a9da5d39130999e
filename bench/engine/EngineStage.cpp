/*
 * Sets up the shared director on a new window and GL view, running an empty scene, and ends it on
 * destruction. FrameState switches on the GL client arrays, texturing and, if asked, blending for
 * one scope, and its destructor turns them off again.
 */
#include "bench/engine/EngineStage.h"

#include <cstdlib>

#include "libs/nimbrel2d/ccTypes.h"
#include "platform/foundation/Log.h"

namespace nimbrel2d::bench {

EngineStage::EngineStage(const std::string& colorFormat) {
    window_ = platform::Window::windowWithFrame(CGRectMake(0, 0, kWidth, kHeight));
    view_ = EAGLView::viewWithFrame(window_->bounds(), colorFormat);
    // Without a view there is nothing to draw into, so the process stops instead of running the
    // benchmarks.
    if (!window_ || !view_) {
        platform::logMessage("bench: no GL view (is SDL_VIDEODRIVER=offscreen set?)");
        std::abort();
    }
    window_->setRootView(view_);
    director()->setOpenGLView(view_);
    scene_ = CCScene::node();
    director()->runWithScene(scene_);
    director()->drawScene();  // the scene becomes the running one
}

EngineStage::~EngineStage() {
    director()->end();
    director()->release();
}

FrameState::FrameState(Blending blending) : blending_(blending) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    // Blending is enabled only for kBlended. The destructor disables it only in that case, so
    // opaque runs leave GL_BLEND as they found it.
    if (blending_ == kBlended) {
        glEnable(GL_BLEND);
        glBlendFunc(CC_BLEND_SRC, CC_BLEND_DST);
    }
}

FrameState::~FrameState() {
    if (blending_ == kBlended) glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace nimbrel2d::bench
