#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "libs/nimbrel2d/Platforms/iOS/CCDirectorIOS.h"
#include "platform/app/Application.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempFolder.h"

namespace vantorals::test {

/// The application over a bundle (the build's configuration, launch picture and font) and
/// preferences in temporary folders, with the main run loop on a manual clock. Whatever delegate a
/// test launches is taken off, and the director, the game's services and the sound end with it.
class GameAppTest : public testing::Test {
protected:
    void SetUp() override {
        previousBundle_ = platform::FileLocations::bundlePath();
        previousPreferences_ = platform::FileLocations::preferencesPath();
        platform::FileLocations::setBundlePath(bundle_.path().string());
        platform::FileLocations::setPreferencesPath((state_.path() / "preferences.plist").string());
        platform::Preferences::resetStandard();
        for (const char* file : {"VantoralsConfiguration.plist", "GameInitLoadingImage.png", "Newland.ttf"}) {
            std::filesystem::copy_file(std::filesystem::path(testsupport::bundleFolder()) / file,
                                       bundle_.path() / file);
        }
        platform::RunLoop::main().setClock(clock_);
    }
    void TearDown() override {
        app().setDelegate(nullptr);
        if (auto* director = nimbrel2d::CCDirector::sharedDirector()) {
            director->end();
            director->release();
        }
        GameMechanics::end();
        nimbrelsound::SimpleAudioEngine::end();
        platform::RunLoop::main().setClock(nullptr);
        platform::Preferences::resetStandard();
        platform::FileLocations::setPreferencesPath(previousPreferences_);
        platform::FileLocations::setBundlePath(previousBundle_);
    }

    static platform::Application& app() { return platform::Application::sharedApplication(); }
    /// As the program starts: launched, then active.
    static void launch() {
        app().raise(platform::LifeCycleEvent::FinishedLaunching);
        app().raise(platform::LifeCycleEvent::DidBecomeActive);
    }

    testsupport::TempFolder bundle_;
    testsupport::TempFolder state_;
    std::shared_ptr<platform::ManualClock> clock_ = std::make_shared<platform::ManualClock>(1000);

private:
    std::string previousBundle_;
    std::string previousPreferences_;
};

}  // namespace vantorals::test
