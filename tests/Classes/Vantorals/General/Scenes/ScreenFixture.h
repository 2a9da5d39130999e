#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "Classes/Vantorals/General/Scenes/LoadingScene.h"
#include "Classes/Vantorals/General/Scenes/ScreenArt.h"
#include "libs/nimbrel2d/CCScene.h"
#include "platform/app/Device.h"
#include "platform/app/TouchTracker.h"
#include "tests/Classes/DeviceIdiom.h"
#include "tests/Classes/ShellFixture.h"
#include "tests/Classes/Vantorals/General/Scenes/RecordingSocialInterface.h"
#include "tests/libs/nimbrel2d/DirectorFixture.h"
#include "tests/support/GLFixture.h"
#include "tests/support/TempFolder.h"

namespace vantorals::test {

/// A device the screens lay themselves out for: its idiom and its window in points.
struct Device {
    const char* name;
    platform::UserInterfaceIdiom idiom;
    int width, height;
};
inline constexpr Device kPhone{"phone", platform::UserInterfaceIdiom::Phone, 480, 320};
inline constexpr Device kTablet{"tablet", platform::UserInterfaceIdiom::Pad, 1024, 768};
inline std::string deviceName(const testing::TestParamInfo<Device>& info) { return info.param.name; }
inline void PrintTo(const Device& device, std::ostream* out) { *out << device.name; }

/// The screens on a headless director of the device's size with the manual clock: the build's
/// bundle (its "Button" effect made long, so every click asked for is still playing when counted),
/// the menu and map sheets loaded, fresh saved progress in a temporary preferences file, a
/// recording social interface, recorded graphics sets and every other screen a placeholder. The
/// director draws one frame in a few (SparseDrawingDirector); draw() draws the frame it reads.
class ScreenTest : public nimbrel2d::DirectorTest {
protected:
    void SetUp() override { SetUpOn(kTablet); }
    void TearDown() override;
    void SetUpOn(const Device& device);

    /// Runs `scene` (replacing what runs) for one frame and answers its first child as T.
    template <class T>
    T* show(nimbrel2d::CCScene* scene) {
        if (director()->runningScene()) {
            director()->replaceScene(scene);
        } else {
            director()->runWithScene(scene);
        }
        runFrames(1);
        return dynamic_cast<T*>(scene->children()->objectAtIndex(0));
    }
    /// The first child of the running scene as T, or nullptr.
    template <class T>
    T* runningLayer() {
        nimbrel2d::CCScene* scene = director()->runningScene();
        if (!scene || !scene->children() || scene->children()->count() == 0) return nullptr;
        return dynamic_cast<T*>(scene->children()->objectAtIndex(0));
    }

    /// A finger put down, moved and lifted at points of GL space (y up), as the window hands them
    /// to the director's view.
    void down(platform::CGPoint at);
    void move(platform::CGPoint to);
    void up(platform::CGPoint at);
    void tap(platform::CGPoint at) {
        down(at);
        up(at);
    }
    /// The loading scene the running fade brings in, or nullptr when no fade to one runs.
    LoadingScene* loadingSceneFadingIn();

    /// Clicks asked for since the last silence() (each playing effect is one).
    int clicks() const;
    void silence();

    /// Saves the level completed with the diamonds (first completion scores 1000 a diamond).
    static void complete(const std::string& civilization, int number, int diamonds);
    /// Completes levels of the three civilizations in order, two diamonds each, until `total`.
    static void collect(int total);

    /// Draws the running scene into the view and reads it back; also saved as
    /// "<build>/screenshots/<name>.png".
    testsupport::Pixels draw(const std::string& name);

    Device device_ = kTablet;
    RecordingSocialInterface social_;
    RecordingGraphics graphics_;

private:
    platform::CGPoint toView(platform::CGPoint gl) const { return {gl.x, float(device_.height) - gl.y}; }
    std::unique_ptr<ScopedIdiom> idiom_;
    std::unique_ptr<platform::TouchTracker> fingers_;
    testsupport::TempFolder bundle_;
    testsupport::TempFolder preferences_;
    std::string previousBundle_;
    double touchTime_ = 0;
};

/// The same, once per device.
class ScreenOnDevicesTest : public ScreenTest, public testing::WithParamInterface<Device> {
protected:
    void SetUp() override { SetUpOn(GetParam()); }
};

}  // namespace vantorals::test
