#include "bench/engine/EngineStage.h"

#include <cstdlib>

#include "platform/foundation/Log.h"

namespace nimbrel2d::bench {

EngineStage::EngineStage(const std::string& colorFormat) {
    window_ = platform::Window::windowWithFrame(CGRectMake(0, 0, kWidth, kHeight));
    view_ = EAGLView::viewWithFrame(window_->bounds(), colorFormat);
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

}  // namespace nimbrel2d::bench
