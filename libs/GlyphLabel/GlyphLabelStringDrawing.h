#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "libs/GlyphLabel/ZAttributeRun.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Ref.h"

namespace platform {
class BitmapContext;
class Font;
}  // namespace platform

namespace glyphlabel {

enum class LineBreakMode {
    WordWrap = 0,
    CharacterWrap = 1,
    Clip = 2,
    HeadTruncation = 3,    // breaks like word wrap
    TailTruncation = 4,    // ends a last line that leaves text out with U+2026
    MiddleTruncation = 5,  // breaks like word wrap
};

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

/// A width or height without a limit.
inline constexpr float kUnboundedLength = std::numeric_limits<float>::max();
inline constexpr platform::CGSize kUnboundedSize{kUnboundedLength, kUnboundedLength};

/// Breaks UTF-16 text into lines inside `constrainedSize` and answers the widest line's width and
/// the lines' total height. Each line is as tall as the largest leading of the fonts on it, with
/// its baseline the largest ascender below its top; glyphs advance by their advances alone. With a
/// context the lines are also drawn into it, the box's top-left corner at the context's origin;
/// without one the text is only measured, by the very same rules. `maxLines` 0 means no limit; with
/// exactly 1 every newline (CR LF as one) becomes a space. Every line holds at least one character,
/// however narrow the box. With `ignoreColor` the text takes the context's fill colour; otherwise
/// each run's foreground and background colours. `runs` is sorted by index, the first at 0.
platform::CGSize drawOrSizeTextConstrainedToSize(platform::BitmapContext* context, std::u16string_view text,
                                                 const std::vector<platform::Ref<ZAttributeRun>>& runs,
                                                 platform::CGSize constrainedSize, unsigned maxLines,
                                                 LineBreakMode lineBreakMode, TextAlignment alignment,
                                                 bool ignoreColor);

/// Draws the text inside `rect` of the context (its graphics state left as it was).
platform::CGSize drawTextInRect(platform::BitmapContext& context, platform::CGRect rect,
                                std::u16string_view text,
                                const std::vector<platform::Ref<ZAttributeRun>>& runs,
                                LineBreakMode lineBreakMode, TextAlignment alignment, unsigned maxLines,
                                bool ignoreColor);

// Plain UTF-8 text in one font, drawn in the context's fill colour. Measuring answers whole
// numbers (rounded up); drawing answers the laid-out size as it is.

/// One line without limits: newlines count as spaces.
platform::CGSize sizeWithZFont(const std::string& text, ZFont* font);
platform::CGSize sizeWithZFont(const std::string& text, ZFont* font, platform::CGSize size,
                               LineBreakMode lineBreakMode = LineBreakMode::WordWrap,
                               unsigned numberOfLines = 0);
/// One line from `point`, cut at the box's edge.
platform::CGSize drawAtPoint(platform::BitmapContext& context, const std::string& text,
                             platform::CGPoint point, ZFont* font);
platform::CGSize drawAtPoint(platform::BitmapContext& context, const std::string& text,
                             platform::CGPoint point, float width, ZFont* font, LineBreakMode lineBreakMode);
platform::CGSize drawInRect(platform::BitmapContext& context, const std::string& text, platform::CGRect rect,
                            ZFont* font, LineBreakMode lineBreakMode = LineBreakMode::WordWrap,
                            TextAlignment alignment = TextAlignment::Left, unsigned numberOfLines = 0);

// The same on a platform font at a point size.
platform::CGSize sizeWithCGFont(const std::string& text, platform::Font* font, float pointSize);
platform::CGSize sizeWithCGFont(const std::string& text, platform::Font* font, float pointSize,
                                platform::CGSize size, LineBreakMode lineBreakMode = LineBreakMode::WordWrap);
platform::CGSize drawAtPoint(platform::BitmapContext& context, const std::string& text,
                             platform::CGPoint point, platform::Font* font, float pointSize);
platform::CGSize drawInRect(platform::BitmapContext& context, const std::string& text, platform::CGRect rect,
                            platform::Font* font, float pointSize,
                            LineBreakMode lineBreakMode = LineBreakMode::WordWrap,
                            TextAlignment alignment = TextAlignment::Left);

}  // namespace glyphlabel
