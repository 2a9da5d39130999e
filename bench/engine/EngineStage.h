#pragma once

#include <string>

#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/Platforms/iOS/CCDirectorIOS.h"
#include "libs/nimbrel2d/Platforms/iOS/EAGLView.h"
#include "platform/app/EAGLLayer.h"
#include "platform/app/Window.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d::bench {

/// The director drawing an empty scene into a 1024x768 GL view of a window, as the game sets it up,
/// with the view's context current. Ends the director when it goes.
class EngineStage {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    explicit EngineStage(const std::string& colorFormat = platform::kEAGLColorFormatRGBA8);
    ~EngineStage();
    EngineStage(const EngineStage&) = delete;
    EngineStage& operator=(const EngineStage&) = delete;

    CCDirectorIOS* director() const { return CCDirectorIOS::sharedDirector(); }
    CCScene* scene() const { return scene_.get(); }
    EAGLView* view() const { return view_.get(); }

private:
    platform::Ref<platform::Window> window_;
    platform::Ref<EAGLView> view_;
    platform::Ref<CCScene> scene_;
};

/// The state the director sets up around a scene's visit, for the span of one benchmark: client
/// arrays and texturing on, and the premultiplied blend where the drawing is blended.
class FrameState {
public:
    enum Blending { kOpaque, kBlended };
    explicit FrameState(Blending blending);
    ~FrameState();
    FrameState(const FrameState&) = delete;
    FrameState& operator=(const FrameState&) = delete;

private:
    Blending blending_;
};

}  // namespace nimbrel2d::bench
