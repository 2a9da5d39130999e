/*
 * Measures and draws the receiver's text and runs by passing them to the shared layout functions:
 * measuring passes no context and rounds the result up, while drawing passes the caller's context
 * and rectangle and answers the laid-out size unchanged. Every path passes kIgnoreColor as false,
 * so each run's own colours, background and underline take part.
 */
#include <cmath>

#include "libs/GlyphLabel/ZAttributedString.h"

namespace glyphlabel {

namespace {

// Each run's own colours, background and underline are drawn.
constexpr bool kIgnoreColor = false;

}  // namespace

platform::CGSize ZAttributedString::size() const {
    // An unbounded size, clipping and a one-line limit lay the whole text out on a single line.
    return sizeConstrainedToSize(kUnboundedSize, LineBreakMode::Clip, 1);
}

platform::CGSize ZAttributedString::sizeConstrainedToSize(platform::CGSize size, LineBreakMode lineBreakMode,
                                                          unsigned numberOfLines) const {
    const platform::CGSize laidOut = drawOrSizeTextConstrainedToSize(
        nullptr, buffer_, runs_, size, numberOfLines, lineBreakMode, TextAlignment::Left, kIgnoreColor);
    // Each side is rounded up on its own: a layout of 10.2 by 14.0 comes back as 11 by 14.
    return {std::ceil(laidOut.width), std::ceil(laidOut.height)};
}

platform::CGSize ZAttributedString::drawAtPoint(platform::BitmapContext& context,
                                                platform::CGPoint point) const {
    // An unbounded width with clipping gives one line starting at the point.
    return drawAtPoint(context, point, kUnboundedLength, LineBreakMode::Clip);
}

platform::CGSize ZAttributedString::drawAtPoint(platform::BitmapContext& context, platform::CGPoint point,
                                                float width, LineBreakMode lineBreakMode) const {
    // The height is unbounded and the line count is 1, so only `width` limits what is drawn.
    return drawTextInRect(context, {point, {width, kUnboundedLength}}, buffer_, runs_, lineBreakMode,
                          TextAlignment::Left, 1, kIgnoreColor);
}

platform::CGSize ZAttributedString::drawInRect(platform::BitmapContext& context, platform::CGRect rect,
                                               LineBreakMode lineBreakMode, TextAlignment alignment,
                                               unsigned numberOfLines) const {
    return drawTextInRect(context, rect, buffer_, runs_, lineBreakMode, alignment, numberOfLines,
                          kIgnoreColor);
}

}  // namespace glyphlabel
