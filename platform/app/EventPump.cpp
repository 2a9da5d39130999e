/*
 * Registers a pump with a run loop. Each poll stamps the loop clock's time, which pushes
 * nextWakeTime one interval on, then pumps the application's events.
 */
#include "platform/app/EventPump.h"

#include "platform/app/Application.h"

namespace platform {

std::shared_ptr<EventPump> EventPump::installIn(RunLoop& loop) {
    auto pump = std::make_shared<EventPump>();
    loop.addSource(pump);
    return pump;
}

void EventPump::poll(RunLoop& loop) {
    lastPoll_ = loop.clock()->now();
    Application::sharedApplication().pumpEvents();
}

}  // namespace platform
