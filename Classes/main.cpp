// The program: the application's loop with the game's delegate. It runs until the system asks it to
// end (the window closed, SIGTERM or SIGINT, which the window system turns into a quit event).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "Classes/LaunchOptions.h"
#include "Classes/Vantorals/General/QuilletSocialService.h"
#include "Classes/VantoralsAppDelegate.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXProxyScript.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "platform/app/Application.h"
#include "platform/app/EventPump.h"
#include "platform/foundation/AllocatorSettings.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LogLevel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/webengine/WebEngine.h"

namespace {

/// Reads the command line and connects to the window system: the options, or the exit status when
/// the game cannot start (its reason printed) or was asked for its help only.
std::variant<vantorals::LaunchOptions, int> prepare(int argc, char** argv) {
    std::string error;
    const auto options =
        vantorals::LaunchOptions::parse(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), vantorals::LaunchOptions::usage());
        return 2;
    }
    if (options->help) {
        std::fputs(vantorals::LaunchOptions::usage(), stdout);
        return 0;
    }
    if (options->verbose) platform::setLogThreshold(platform::LogLevel::Debug);
    if (options->headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string missing = vantorals::missingDisplay(*options);
    if (!missing.empty()) {
        std::fprintf(stderr, "%s\n", missing.c_str());
        return 1;
    }
    if (!platform::Application::connectToWindowSystem(&error)) {
        std::fprintf(stderr, "cannot open the display: %s\n", error.c_str());
        return 1;
    }
    return *options;
}

}  // namespace

int main(int argc, char** argv) {
    platform::useGameAllocatorSettings();
    const auto prepared = prepare(argc, argv);
    if (const int* status = std::get_if<int>(&prepared)) return *status;
    platform::logMessage(
        "vantorals %s: bundle %s, preferences %s, documents %s, web module %s, proxy-script "
        "helper %s",
        vantorals::kGameVersion, platform::FileLocations::bundlePath().c_str(),
        platform::FileLocations::preferencesPath().c_str(), platform::FileLocations::documentsPath().c_str(),
        platform::web::webModulePath().c_str(), quillet::proxyScriptRunnerPath().c_str());
    platform::AutoreleasePool pool;
    vantorals::QuilletSocialService social;
    vantorals::VantoralsAppDelegate delegate(social);
    delegate.setShowsFrameRate(std::get<vantorals::LaunchOptions>(prepared).showFps);
    platform::Application& application = platform::Application::sharedApplication();
    application.setDelegate(&delegate);
    auto pump = platform::EventPump::installIn();
    application.raise(platform::LifeCycleEvent::FinishedLaunching);
    application.raise(platform::LifeCycleEvent::DidBecomeActive);
    // What the launch autoreleased goes now, as each pass of the loop's does (the launch picture's
    // sprite and texture among it), instead of staying until the program ends.
    pool.drain();
    platform::RunLoop& loop = platform::RunLoop::main();
    while (!application.isTerminating()) loop.runUntil([&] { return application.isTerminating(); }, 1.0);
    loop.removeSource(pump.get());
    application.setDelegate(nullptr);
    nimbrelsound::SimpleAudioEngine::end();  // closes the sound device
    return 0;
}
