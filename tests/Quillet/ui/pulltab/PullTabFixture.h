#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/ui/pulltab/CCPullTabViewController.h"
#include "platform/app/View.h"
#include "tests/support/RecordingNavHost.h"
#include "tests/support/ThemeFixture.h"
#include "tests/support/ToolkitOverlay.h"

namespace pulltabtest {

/// The game's root view under the library's window: counts the touches that reach it.
class GameView : public platform::View {
public:
    void touchesBegan(const platform::TouchSet& touches, platform::Event*) override {
        began += int(touches.count());
    }
    int began = 0;
};

/// A tab view of 320 x 400 points: its handle, 25 high, holds two tabs and a back button.
inline std::string tabSkin() {
    return R"({"items":[
        {"id":"newstab","type":"tab","href":"inbox.cuid","image":"images/news.png",
         "expandimage":"images/news_expand.png","contractimage":"images/news_contract.png",
         "x":0,"y":0,"w":100,"h":25},
        {"id":"profiletab","type":"tab","href":"profile.cuid","x":100,"y":0,"w":100,"h":25},
        {"id":"backbutton","type":"button","x":280,"y":0,"w":40,"h":25}]})";
}

/// Where the tab views stand at rest: just beyond the bottom edge of the tablet's screen.
inline std::string positionSkin() {
    return R"({"iPadFrames":[
        {"id":"portrait","x":224,"y":1024,"w":320,"h":400},
        {"id":"landscapeleft","x":352,"y":768,"w":320,"h":400}]})";
}

struct Delegate : quillet::CCPullTabDelegate {
    void onPullTabViewControllerDeactivated() override { ++deactivated; }
    int deactivated = 0;
};

/// A pull tab over a game window on the tablet in orientation 3, on the manual clock; its pages
/// are held by the recording fetch queue as if served.
class PullTabTest : public themetest::ThemeTest, protected testsupport::ToolkitOverlay {
protected:
    static constexpr const char* kBase = "http://service.test/quillet/";

    PullTabTest() {
        useTheme("pulltab", {});
        session().setCurrentDeviceOrientation(3);
        game_->initWithFrame(platform::CGRectZero);
        host_->setRootView(game_);
        for (const char* page : {"inbox.cuid?inTabbedView=1", "profile.cuid?inTabbedView=1"}) serve(page, 3);
    }
    ~PullTabTest() override {
        if (tab_) tab_->deactivateWithAnimation(false);
        tab_ = nullptr;
        run(1);
        quillet::CCPrivateSession::releaseSharedInstance();
        quillet::CCDataStore::releaseSharedInstance();
    }

    static quillet::CCPrivateSession& session() { return *quillet::CCPrivateSession::sharedInstance(); }

    /// A page of `rows` rows in its first group, held as arrived.
    platform::Ref<quillet::CCUIDescription> serve(const std::string& page, int rows = 1) {
        auto description = platform::Ref<quillet::CCUIDescription>::adopt(new quillet::CCUIDescription);
        description->initWithURL(platform::net::URL::parse(kBase + page), 10, 0);
        platform::Value::Array items(rows, platform::Value(platform::Value::Dictionary{}));
        description->_mainDataDictionary = platform::Value::Dictionary{
            {"groups", platform::Value::Array{platform::Value::Dictionary{{"items", std::move(items)}}}}};
        navSession_.fetch.hold(description.get());
        return description;
    }
    quillet::CCPullTabLayout layout(int edge, int startState) const {
        quillet::CCPullTabLayout layout;
        layout.portrait = {"pulltab/bottom/news_portrait", *quillet::JSONValue(tabSkin())};
        layout.landscape = {"pulltab/bottom/news_landscape", *quillet::JSONValue(tabSkin())};
        layout.overlayPosition = *quillet::JSONValue(positionSkin());
        layout.edge = edge;
        layout.startState = startState;
        return layout;
    }
    /// The pull tab as the session makes it, over the library's window.
    quillet::CCPullTabViewController& open(int edge = 0, int startState = 1, bool twoStage = true) {
        return open(layout(edge, startState), twoStage);
    }
    quillet::CCPullTabViewController& open(const quillet::CCPullTabLayout& layout, bool twoStage = true) {
        tab_ = platform::makeRef<quillet::CCPullTabViewController>(&delegate_, ui_.get(), layout);
        tab_->setTwoStageMode(twoStage);
        run(1);
        return *tab_;
    }
    /// A point of the shown tab view as the window's points.
    platform::CGPoint tabPoint(float x, float y) const {
        return tab_->visibleTabView()->convertPointToView({x, y}, nullptr);
    }
    void tap(platform::CGPoint inWindow) {
        finger(SDL_FINGERDOWN, inWindow);
        finger(SDL_FINGERUP, inWindow);
    }
    /// The URL of the page shown in the tab, or "".
    std::string shownPage() const {
        quillet::CCGenericTableViewController* page = tab_->primaryViewController();
        return page && page->currentUIDescription() ? page->currentUIDescription()->_url->absoluteString()
                                                    : "";
    }

    testsupport::RecordingNavSession navSession_;
    platform::Ref<GameView> game_ = platform::Ref<GameView>::adopt(new GameView);
    Delegate delegate_;
    platform::Ref<quillet::CCPullTabViewController> tab_;
};

}  // namespace pulltabtest
