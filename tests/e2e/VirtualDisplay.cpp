/*
 * Starts a private Xvfb server in a child process, learns the display number it picked through a
 * pipe, and connects to it as an X client that must have the XTest extension. The input methods
 * inject pointer, wheel and key events through XTest, flushing and pausing after each so the
 * events reach clients spaced out in time. screenPixels turns the root window into RGBA bytes;
 * waitUntilStill polls it for a quiet period, and saveScreenshot encodes one read as PNG. Apart
 * from the constructor and destructor, the methods use display_ without checking it, so they need
 * ok() to be true.
 */
#include "tests/e2e/VirtualDisplay.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Ref.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "tests/support/WaitUntil.h"

// Last: the X headers define macros (None, Status...) that the platform's names would meet.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace e2e {

namespace {

void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

/// Reads the display number the server writes on `fd` once it accepts clients; -1 when it ends first.
int readDisplayNumber(int fd) {
    // Reads one byte at a time up to the newline; if the server exits first, read returns 0 and
    // text stays empty. For example, "1\n" gives 1.
    std::string text;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n') text += c;
    return text.empty() ? -1 : std::stoi(text);
}

}  // namespace

VirtualDisplay::VirtualDisplay(int width, int height) : width_(width), height_(height) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        why_ = "no pipe for the X server";
        return;
    }
    // Xvfb screen spec of width, height and 24-bit depth, e.g. "800x600x24".
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(pipeFds[1]);
    server_ = fork();
    if (server_ == 0) {
        // The child needs only the write end, which Xvfb inherits across exec.
        close(pipeFds[0]);
        std::freopen("/dev/null", "w", stderr);
        // -displayfd has Xvfb choose a free display number and write it to that descriptor once it
        // accepts clients; -nolisten tcp limits it to local connections.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached only when exec fails; _exit leaves the parent's atexit handlers and buffers
        // alone, and the status is 127.
        _exit(127);
    }
    // Without closing the parent's copy of the write end, read would never see end-of-file if Xvfb
    // died, and readDisplayNumber would block.
    close(pipeFds[1]);
    // When fork failed (server_ is -1), nothing is read.
    const int number = server_ > 0 ? readDisplayNumber(pipeFds[0]) : -1;
    close(pipeFds[0]);
    // server_ may still hold a live child here; the destructor terminates and reaps it.
    if (number < 0) {
        why_ = "Xvfb did not start (is the xvfb package installed?)";
        return;
    }
    name_ = ':';
    name_ += std::to_string(number);
    display_ = XOpenDisplay(name_.c_str());
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display_) {
        why_ = "no connection to the X server " + name_;
    } else if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        why_ = "the X server has no XTest extension";
        // Closing and clearing display_ makes ok() report false; the server process is still
        // stopped by the destructor.
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

VirtualDisplay::~VirtualDisplay() {
    if (display_) XCloseDisplay(display_);
    // SIGTERM, then waitpid to reap the child so it does not stay a zombie.
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
}

void VirtualDisplay::moveTo(int x, int y) {
    // Screen 0, absolute root coordinates.
    XTestFakeMotionEvent(display_, 0, x, y, CurrentTime);
    XFlush(display_);
    // Each move waits 20 ms, which sets the pace of every drag step.
    pause(20);
}

void VirtualDisplay::click(int x, int y) {
    moveTo(x, y);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XFlush(display_);
    // Press and release are 60 ms apart, with another 60 ms after release.
    pause(60);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
    pause(60);
}

void VirtualDisplay::drag(int fromX, int fromY, int toX, int toY, int steps) {
    moveTo(fromX, fromY);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XFlush(display_);
    // Linear steps with integer division: from (0,0) to (100,50) in 20 steps, step 1 lands at
    // (5,2) and step 20 exactly at (100,50).
    for (int step = 1; step <= steps; ++step) {
        moveTo(fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps);
    }
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
    pause(60);
}

void VirtualDisplay::wheel(int x, int y, int notches) {
    moveTo(x, y);
    // Buttons 4 and 5 are the wheel's steps away from and towards the user.
    const unsigned button = notches < 0 ? 4 : 5;
    // Zero notches only moves the pointer.
    for (int step = 0; step < std::abs(notches); ++step) {
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
        XFlush(display_);
        pause(30);
    }
}

void VirtualDisplay::pressKey(unsigned long keysym) {
    // Maps the symbol to a key code through the server's current keyboard map.
    const KeyCode key = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, key, True, CurrentTime);
    XFlush(display_);
    pause(60);
    XTestFakeKeyEvent(display_, key, False, CurrentTime);
    XFlush(display_);
    pause(60);
}

namespace {
/// Whether the image holds 32-bit pixels with red, green and blue in the usual byte places, which
/// are copied straight from its rows (reading pixel by pixel takes a second a screen under the
/// sanitizers).
bool isPlainTrueColour(const XImage& image) {
    // These masks with LSBFirst order put each pixel in memory as blue, green, red, unused.
    return image.bits_per_pixel == 32 && image.red_mask == 0xff0000 && image.green_mask == 0xff00 &&
           image.blue_mask == 0xff && image.byte_order == LSBFirst;
}
}  // namespace

std::vector<std::uint8_t> VirtualDisplay::screenPixels() {
    XImage* shot = XGetImage(display_, DefaultRootWindow(display_), 0, 0, unsigned(width_), unsigned(height_),
                             AllPlanes, ZPixmap);
    if (!shot) return {};
    // The size is computed in std::size_t, so width times height times 4 is not formed in int.
    std::vector<std::uint8_t> pixels(std::size_t(width_) * height_ * 4);
    std::uint8_t* out = pixels.data();
    const bool plain = isPlainTrueColour(*shot);
    for (int y = 0; y < height_; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint8_t*>(shot->data) + std::size_t(y) * shot->bytes_per_line;
        for (int x = 0; x < width_; ++x) {
            unsigned long pixel = 0;
            if (plain) {  // blue, green, red, unused: in memory as a little-endian 0x00RRGGBB
                const std::uint8_t* bytes = row + std::size_t(x) * 4;
                // Bytes {0x10, 0x20, 0x30, 0x00} give 0x302010: red 0x30, green 0x20, blue 0x10.
                pixel = bytes[2] << 16 | bytes[1] << 8 | bytes[0];
            } else {
                // The slow path reads through Xlib, and the same 0xRRGGBB shifts below are applied
                // to its result.
                pixel = XGetPixel(shot, x, y);
            }
            *out++ = std::uint8_t(pixel >> 16);
            *out++ = std::uint8_t(pixel >> 8);
            *out++ = std::uint8_t(pixel);
            *out++ = 255;
        }
    }
    // Frees the image together with its pixel data.
    XDestroyImage(shot);
    return pixels;
}

bool VirtualDisplay::waitUntilStill(std::chrono::milliseconds limit, std::optional<Area> watched) {
    // A game slowed by a busy machine may draw nothing for most of a second: the screen is still
    // once it has not changed for longer than that.
    constexpr auto kQuiet = std::chrono::seconds(1);
    // With no area given, the whole screen is watched; a given area has to lie inside the screen.
    const Area area = watched.value_or(Area{0, 0, width_, height_});
    const auto watchedPixels = [&] {
        const std::vector<std::uint8_t> screen = screenPixels();
        std::vector<std::uint8_t> pixels;
        if (screen.empty()) return pixels;
        for (int y = area.y; y < area.y + area.height; ++y) {
            // Byte offset of the area's row start: x=10, y=5 on an 800-wide screen gives
            // (5*800+10)*4 = 16040.
            const auto row = screen.begin() + (std::ptrdiff_t(y) * width_ + area.x) * 4;
            pixels.insert(pixels.end(), row, row + std::ptrdiff_t(area.width) * 4);
        }
        return pixels;
    };
    std::vector<std::uint8_t> before = watchedPixels();
    auto unchangedSince = std::chrono::steady_clock::now();
    return testsupport::waitUntil(
        [&] {
            std::vector<std::uint8_t> now = watchedPixels();
            // A failed read counts as a change and restarts the quiet period, so failed reads can
            // never make the screen count as still.
            if (now.empty() || now != before) {
                before = std::move(now);
                unchangedSince = std::chrono::steady_clock::now();
                return false;
            }
            // True only once every poll has matched for at least kQuiet since the last change.
            return std::chrono::steady_clock::now() - unchangedSince >= kQuiet;
        },
        limit);
}

bool VirtualDisplay::saveScreenshot(const std::string& path) {
    const std::vector<std::uint8_t> pixels = screenPixels();
    if (pixels.empty()) return false;
    // Alpha is always 255 here, so premultiplied and straight RGBA are the same bytes.
    platform::Ref<platform::Image> image = platform::Image::imageWithBitmap(
        pixels.data(), unsigned(width_), unsigned(height_), platform::BitmapLayout::PremultipliedRGBA);
    if (!image) return false;
    const std::vector<std::uint8_t> png = platform::encodePng(*image);
    // Writing atomically means the path never holds a half-written PNG.
    return !png.empty() && platform::writeFileAtomically(
                               path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

namespace {
/// The first window below `parent` (itself included) that carries the title.
Window findTitled(Display* display, Window parent, const std::string& title) {
    // Depth-first: the window's own WM_NAME is checked before its children, which XQueryTree lists
    // in stacking order from bottom to top.
    char* name = nullptr;
    if (XFetchName(display, parent, &name) && name) {
        const bool found = title == name;
        XFree(name);
        if (found) return parent;
    }
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    // A failed query ends the search below this window.
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    // The loop stops at the first match, so a deeper window in an earlier child wins over later
    // siblings.
    for (unsigned i = 0; i < count && !found; ++i) found = findTitled(display, children[i], title);
    if (children) XFree(children);
    return found;
}
}  // namespace

std::optional<VirtualDisplay::Area> VirtualDisplay::windowArea(const std::string& title) {
    const Window window = findTitled(display_, DefaultRootWindow(display_), title);
    XWindowAttributes attributes;
    // IsViewable requires the window and all of its ancestors to be mapped.
    if (!window || !XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable)
        return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    // Translating the window's own origin into root coordinates gives where its contents start,
    // inside any frame.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return Area{x, y, attributes.width, attributes.height};
}

}  // namespace e2e
