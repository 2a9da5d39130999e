#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/ui/theme/CCTheming.h"
#include "platform/app/Device.h"
#include "tests/platform/ui/SnapshotPixels.h"
#include "tests/support/ThemeFixture.h"
#include "tests/support/ToolkitOverlay.h"

namespace dialogstest {

/// The library's first window over the game's, a session held in landscape orientation 3 on the
/// manual clock, and a theme with the built-in dialog and popup skins: a blue square panel with a
/// red "button1" strip near its foot, a green popup of 300 x 50.
class DialogTest : public themetest::ThemeTest, protected testsupport::ToolkitOverlay {
protected:
    DialogTest() {
        useTheme("dialogs", {
                                {"dialog_onebutton.ctd", R"({"items":[
            {"id":"background","type":"image","themesrc":"images/panel.png","x":0,"y":0,"w":280,"h":280},
            {"id":"button1","type":"button","image":"images/button.png","x":40,"y":200,"w":200,"h":60}]})"},
                                {"popup.ctd", R"({"items":[
            {"id":"background","type":"image","themesrc":"images/popup.png","x":0,"y":0,"w":300,"h":50}]})"},
                                {"images/panel.png", solidPng(280, 280, 0, 0, 255)},
                                {"images/button.png", solidPng(200, 60, 255, 0, 0)},
                                {"images/popup.png", solidPng(300, 50, 0, 255, 0)},
                            });
        session().setCurrentDeviceOrientation(3);
    }
    ~DialogTest() override {
        quillet::CCPrivateSession::releaseSharedInstance();
        quillet::CCDataStore::releaseSharedInstance();
    }

    static quillet::CCPrivateSession& session() { return *quillet::CCPrivateSession::sharedInstance(); }
    /// Turns the session to `orientation`, telling the screens before and after.
    static void rotate(int orientation) {
        const int from = session().currentDeviceOrientation();
        session().willRotateToInterfaceOrientation(orientation, 0.3);
        session().didRotateFromInterfaceOrientation(from);
    }
    /// The screen's pixel under window point (x, y), after a display pass.
    testsupport::RGBA shownAt(platform::CGPoint inWindow) {
        ui_->displayIfNeeded();
        const platform::CGPoint at = onScreen(inWindow);
        return testsupport::pixelAt(*ui_->snapshot(), int(at.x), int(at.y));
    }
    void tap(platform::CGPoint inWindow) {
        finger(SDL_FINGERDOWN, inWindow);
        finger(SDL_FINGERUP, inWindow);
    }
};

}  // namespace dialogstest
