#pragma once

#include <string>

#include "libs/nimbrel2d/CCLayerColor.h"
#include "libs/nimbrel2d/CCTransition.h"
#include "libs/nimbrel2d/Platforms/iOS/CCTouchDispatcher.h"
#include "tests/libs/nimbrel2d/DirectorFixture.h"
#include "tests/support/GLFixture.h"

namespace nimbrel2d {

/// A one-second transition of class T.
template <class T>
CCTransitionScene* build(CCScene* scene) {
    return T::transitionWithDuration(1, scene);
}

inline bool dispatching() { return CCTouchDispatcher::sharedDispatcher()->dispatchEvents(); }

/// Transitions through the real director on the manual clock, on the headless view.
class TransitionTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        open();
    }
    void TearDown() override {
        DirectorTest::TearDown();
        CCTouchDispatcher::sharedDispatcher()->setDispatchEvents(true);
    }

    /// A logging scene filled with one colour.
    RecordingScene* filled(const std::string& name, ccColor3B colour) {
        RecordingScene* made = scene(name);
        made->addChild(CCLayerColor::layerWithColor(ccc4(colour.r, colour.g, colour.b, 255)));
        return made;
    }
    /// What the view shows now.
    testsupport::Pixels shown() {
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, view->renderer()->defaultFrameBuffer());
        return testsupport::readFramebuffer(kWidth, kHeight);
    }
    testsupport::RGBA centre() { return shown().atGL(kWidth / 2, kHeight / 2); }
    /// Runs frames until `scene` is the director's running scene; false if it never gets there.
    bool runUntilRunning(CCScene* scene, int maxFrames = 600) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (director()->runningScene() == scene) return true;
            runFrames(1);
        }
        return director()->runningScene() == scene;
    }
};

}  // namespace nimbrel2d
