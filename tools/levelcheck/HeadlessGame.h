#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/Device.h"
#include "platform/app/Window.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Ref.h"
#include "tools/levelcheck/CheckingHost.h"

namespace nimbrel2d {
class EAGLView;
}

namespace vantorals {
class GameLevel;
}

namespace vantorals::levelcheck {

class DrawlessDirector;

/// The game on a tablet, headless: a 1024 x 768 offscreen window whose GL context holds the sheets'
/// textures, the draw-less director on a manual clock, the game's state service with preferences
/// in a temporary folder, and the checking host. One exists at a time.
class HeadlessGame {
public:
    static constexpr double kFrame = 1.0 / 60;

    explicit HeadlessGame(const std::string& bundlePath);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    /// A fresh level at that position of the civilization's table, the one before let go of; null
    /// when the level file has no such level.
    GameLevel* start(const std::string& civilization, int position);
    /// The level running now (a restart replaces it).
    GameLevel* level() const;
    /// One frame of 1/60 s.
    void runFrame();
    /// Frames for the seconds, stopping early once the play is over.
    void runFor(double seconds);
    const PlayOutcome& outcome() const { return host_.outcome(); }

private:
    void loadGraphicsOf(const std::string& civilization);

    platform::DeviceProfile previousProfile_;
    std::shared_ptr<platform::ManualClock> clock_ = std::make_shared<platform::ManualClock>(1000);
    std::filesystem::path stateFolder_;
    platform::Ref<platform::Window> window_;
    platform::Ref<nimbrel2d::EAGLView> view_;
    DrawlessDirector* director_ = nullptr;
    CheckingHost host_;
    std::string loadedCivilization_;
};

}  // namespace vantorals::levelcheck
