// The program: the application's loop with the game's delegate. It runs until the system asks it to
// end (the window closed, SIGTERM or SIGINT, which the window system turns into a quit event).
#include "Classes/Vantorals/General/QuilletSocialService.h"
#include "Classes/VantoralsAppDelegate.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "platform/app/Application.h"
#include "platform/app/EventPump.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/RunLoop.h"

int main(int, char**) {
    platform::AutoreleasePool pool;
    vantorals::QuilletSocialService social;
    vantorals::VantoralsAppDelegate delegate(social);
    platform::Application& application = platform::Application::sharedApplication();
    application.setDelegate(&delegate);
    auto pump = platform::EventPump::installIn();
    application.raise(platform::LifeCycleEvent::FinishedLaunching);
    application.raise(platform::LifeCycleEvent::DidBecomeActive);
    platform::RunLoop& loop = platform::RunLoop::main();
    while (!application.isTerminating()) loop.runUntil([&] { return application.isTerminating(); }, 1.0);
    loop.removeSource(pump.get());
    application.setDelegate(nullptr);
    nimbrelsound::SimpleAudioEngine::end();  // closes the sound device
    return 0;
}
