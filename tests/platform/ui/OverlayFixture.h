#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/Application.h"
#include "platform/app/View.h"
#include "platform/app/Window.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/TurnedHost.h"
#include "tests/support/SystemEvents.h"

namespace testsupport {

/// The toolkit over a game window of the screen's size, with a landscape host turned upright over
/// it (its points are the screen's); input comes as system events.
class OverlayTest : public testing::Test {
protected:
    void SetUp() override {
        game_ = platform::Window::windowWithFrame(platform::CGRectMake(0, 0, 1024, 768));
        ASSERT_TRUE(game_);
        auto root = platform::Ref<platform::View>::adopt(new platform::View);
        root->initWithFrame(platform::CGRectZero);
        game_->setRootView(root);
        ui_->makeKeyAndVisible();
        overlay_ = std::make_unique<platform::ui::Overlay>(game_, ui_);
        host_ = addTurnedHost(ui_.get(), kQuarterTurn);
        pump();
    }
    void TearDown() override { overlay_.reset(); }

    void pump() { platform::Application::sharedApplication().pumpEvents(); }
    /// A finger event at host (screen) point (x, y).
    void finger(Uint32 type, float x, float y, SDL_FingerID id = 1) {
        pushFinger(game_->windowID(), type, 1, id, x / 1024, y / 768);
        pump();
    }
    void tap(float x, float y) {
        finger(SDL_FINGERDOWN, x, y);
        finger(SDL_FINGERUP, x, y);
    }

    platform::Ref<platform::Window> game_;
    platform::Ref<platform::ui::Window> ui_ = platform::makeRef<platform::ui::Window>();
    std::unique_ptr<platform::ui::Overlay> overlay_;
    platform::Ref<platform::ui::View> host_;
};

}  // namespace testsupport
