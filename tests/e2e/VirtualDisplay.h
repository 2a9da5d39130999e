#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace e2e {

/// A virtual X server (Xvfb) of its own display number, with a client connection that clicks and
/// drags through the XTest extension and reads the screen back. ok() is false when no server could
/// be started (no Xvfb, or it refused); why() then says what went wrong.
class VirtualDisplay {
public:
    VirtualDisplay(int width, int height);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ok() const { return display_ != nullptr; }
    const std::string& why() const { return why_; }
    /// The value of DISPLAY for clients ("":N").
    const std::string& name() const { return name_; }

    /// A press and release of the first button at a screen point (y down).
    void click(int x, int y);
    /// The first button pressed at `from`, moved in `steps` small steps (a fiftieth of a second
    /// each) to `to`, released there.
    void drag(int fromX, int fromY, int toX, int toY, int steps = 20);
    /// The mouse wheel turned `notches` steps at a screen point: positive towards the user (the
    /// content's end), negative away.
    void wheel(int x, int y, int notches);
    /// A press and release of the key of the X key symbol (such as XK_Escape).
    void pressKey(unsigned long keysym);
    /// The whole screen as a PNG file; false when it could not be read or written.
    bool saveScreenshot(const std::string& path);
    /// The whole screen, 4 bytes (RGBA) a pixel, rows from the top; empty when it cannot be read.
    std::vector<std::uint8_t> screenPixels();
    struct Area {
        int x, y, width, height;
    };
    /// Waits until the screen, or the area of it watched, has stayed the same for a second (what
    /// was moving or fading has come to rest); false when it still changes after `limit`.
    bool waitUntilStill(std::chrono::milliseconds limit, std::optional<Area> watched = std::nullopt);
    /// Where the window of this title shows its contents on the screen (without the window
    /// manager's frame); nullopt when no such window is mapped.
    std::optional<Area> windowArea(const std::string& title);

private:
    void moveTo(int x, int y);
    pid_t server_ = -1;
    _XDisplay* display_ = nullptr;
    int width_, height_;
    std::string name_;
    std::string why_;
};

}  // namespace e2e
