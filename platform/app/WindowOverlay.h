#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/app/TouchResponder.h"
#include "platform/foundation/Geometry.h"

namespace platform {

/// Rows [first, first + count) of a picture.
struct RowBand {
    int first = 0;
    int count = 0;
    bool operator==(const RowBand&) const = default;
};

/// The pixels an overlay shows: premultiplied ARGB in native 32-bit words, rows top first, as
/// large as the window in pixels; and the rows that changed since the overlay last gave them.
struct OverlayPixels {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<RowBand> changedRows;
};

/// What a window shows over the engine's frame, and asks first about touches and keys: the view
/// toolkit's screens. The window draws it after each frame it presents; touches it claims stay
/// with it until they end.
class WindowOverlay : public TouchResponder {
public:
    /// Whether anything shows now: nothing is drawn over the frame otherwise.
    virtual bool hasContent() = 0;
    /// Brings the pixels up to date for the frame about to be shown.
    virtual OverlayPixels preparePixels() = 0;
    /// Whether a touch beginning at `location` (window points) belongs to the overlay.
    virtual bool claimsTouchAt(CGPoint location) = 0;
    /// The mouse wheel turned by `delta` (points, positive towards the end of the content) with the
    /// pointer at `location` (window points). The game takes no wheel.
    virtual void scrollWheel(CGPoint /*location*/, CGPoint /*delta*/) {}
    /// Text typed while the window takes text input (UTF-8); a return comes as "\n".
    virtual void insertText(const std::string&) {}
    virtual void deleteBackward() {}
    /// The Escape key, while the overlay shows something: whether it closed what shows on top.
    virtual bool cancel() { return false; }

protected:
    ~WindowOverlay() = default;
};

}  // namespace platform
