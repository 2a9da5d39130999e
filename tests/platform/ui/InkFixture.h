#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/TurnedHost.h"

namespace testsupport {

/// The box of a snapshot's pixels with ink (alpha above a faint edge) in screen pixels, right and
/// bottom exclusive; empty when there is none.
struct InkBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    float centerX() const { return (left + right) / 2.0f; }
    float centerY() const { return (top + bottom) / 2.0f; }
};

inline bool hasInk(const platform::Image& image, int x, int y) {
    return image.raster().rgba[(std::size_t(y) * image.width() + unsigned(x)) * 4 + 3] > 60;
}

/// The ink inside `area` (screen pixels, clipped to the image).
inline InkBox inkBox(const platform::Image& image, platform::CGRect area) {
    const int x0 = std::max(0, int(area.origin.x)), y0 = std::max(0, int(area.origin.y));
    const int x1 = std::min(int(image.width()), int(area.origin.x + area.size.width));
    const int y1 = std::min(int(image.height()), int(area.origin.y + area.size.height));
    InkBox box{x1, y1, x0, y0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (hasInk(image, x, y)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x + 1);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box.empty() ? InkBox{} : box;
}

inline InkBox inkBox(const platform::Image& image) {
    return inkBox(image, platform::CGRectMake(0, 0, float(image.width()), float(image.height())));
}

/// Runs of inked columns (or rows) in `area`: separate marks across it, such as the dots of an
/// ellipsis (or lines of text down it).
inline int inkRuns(const platform::Image& image, platform::CGRect area, bool rows = false) {
    const int across0 = int(rows ? area.origin.y : area.origin.x);
    const int across1 = int(rows ? area.origin.y + area.size.height : area.origin.x + area.size.width);
    const int along0 = int(rows ? area.origin.x : area.origin.y);
    const int along1 = int(rows ? area.origin.x + area.size.width : area.origin.y + area.size.height);
    int runs = 0;
    bool inRun = false;
    for (int a = across0; a < across1; ++a) {
        bool inked = false;
        for (int b = along0; b < along1 && !inked; ++b)
            inked = rows ? hasInk(image, b, a) : hasInk(image, a, b);
        if (inked && !inRun) ++runs;
        inRun = inked;
    }
    return runs;
}

inline int inkedColumnRuns(const platform::Image& image, platform::CGRect area) {
    return inkRuns(image, area);
}
inline int inkedRowRuns(const platform::Image& image, platform::CGRect area) {
    return inkRuns(image, area, true);
}

/// A view that draws what the test says.
class DrawingView : public platform::ui::View {
public:
    using View::View;
    void drawRect(platform::CGRect) override {
        if (drawing) drawing();
    }
    std::function<void()> drawing;
};

/// A window with a landscape host turned upright over it: host points are the snapshot's pixels.
class InkTest : public testing::Test {
protected:
    InkTest() {
        window_->makeKeyAndVisible();
        host_ = addTurnedHost<DrawingView>(window_.get(), kQuarterTurn);
    }

    /// The screen after the host drew with `drawing`.
    platform::Ref<platform::Image> drawn(std::function<void()> drawing) {
        host_->drawing = std::move(drawing);
        host_->setNeedsDisplay();
        return window_->snapshot();
    }

    platform::Ref<platform::ui::Window> window_ = platform::makeRef<platform::ui::Window>();
    platform::Ref<DrawingView> host_;
};

}  // namespace testsupport
