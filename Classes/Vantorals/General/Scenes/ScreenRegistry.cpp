/*
 * Keeps scene factories in a map keyed by screen name. sceneFor calls the registered factory, or
 * falls back to a PlaceholderScreen scene for a name that has none.
 */
#include "Classes/Vantorals/General/Scenes/ScreenRegistry.h"

#include <map>

#include "Classes/Vantorals/General/Scenes/PlaceholderScreen.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

// A function-local static is built on first use, so registrations made during other files' static
// initialisation still find it.
std::map<ScreenName, ScreenRegistry::SceneFactory>& factories() {
    static std::map<ScreenName, ScreenRegistry::SceneFactory> registered;
    return registered;
}

}  // namespace

void ScreenRegistry::registerScreen(ScreenName name, SceneFactory factory) {
    // Registering a name again replaces its earlier factory.
    factories()[name] = std::move(factory);
}

void ScreenRegistry::clear() { factories().clear(); }

bool ScreenRegistry::isRegistered(ScreenName name) { return factories().count(name) != 0; }

nimbrel2d::CCScene* ScreenRegistry::sceneFor(ScreenName name) {
    auto found = factories().find(name);
    if (found == factories().end()) return PlaceholderScreen::scene(name);
    // The factory's scene is passed on unchecked.
    return found->second();
}

void ScreenRegistry::announceRunning(ScreenName name) {
    platform::logDebug("==== %s is running", screenNameText(name));
}

}  // namespace vantorals
