/*
 * A front end over TextLayout. Every measuring and drawing call ends in
 * drawOrSizeTextConstrainedToSize, which builds one layout and runs it: with a null context it
 * measures, with a context it draws. The plain-text helpers convert UTF-8 to UTF-16 and wrap the
 * font in runs with attributeRunForFont. They pass ignoreColor as true, so glyphs take the
 * context's fill colour. The platform-font overloads first make a ZFont at the given size, then
 * delegate to the ZFont versions.
 */
#include "libs/GlyphLabel/GlyphLabelStringDrawing.h"

#include <cmath>

#include "libs/GlyphLabel/TextLayout.h"
#include "platform/foundation/Unicode.h"
#include "platform/graphics/BitmapContext.h"

namespace glyphlabel {

namespace {

// Example: 12.2 by 17.0 becomes 13 by 17.
platform::CGSize roundedUp(platform::CGSize size) { return {std::ceil(size.width), std::ceil(size.height)}; }

platform::CGSize measure(const std::string& text, ZFont* font, platform::CGSize size, LineBreakMode mode,
                         unsigned lines) {
    // Alignment only moves drawn glyphs, not the measured size, so measuring always passes Left.
    return roundedUp(drawOrSizeTextConstrainedToSize(nullptr, platform::utf16FromUtf8(text),
                                                     attributeRunForFont(font), size, lines, mode,
                                                     TextAlignment::Left, true));
}

}  // namespace

platform::CGSize drawOrSizeTextConstrainedToSize(platform::BitmapContext* context, std::u16string_view text,
                                                 const std::vector<platform::Ref<ZAttributeRun>>& runs,
                                                 platform::CGSize constrainedSize, unsigned maxLines,
                                                 LineBreakMode lineBreakMode, TextAlignment alignment,
                                                 bool ignoreColor) {
    TextLayout layout(context, text, runs, constrainedSize, maxLines, lineBreakMode, alignment, ignoreColor);
    // layOut answers the widest line's width and the sum of the line leadings.
    return layout.layOut();
}

platform::CGSize drawTextInRect(platform::BitmapContext& context, platform::CGRect rect,
                                std::u16string_view text,
                                const std::vector<platform::Ref<ZAttributeRun>>& runs,
                                LineBreakMode lineBreakMode, TextAlignment alignment, unsigned maxLines,
                                bool ignoreColor) {
    context.saveGState();
    // The translation lets the layout draw from its own origin; restoreGState then undoes it for
    // the caller.
    context.translate(rect.origin.x, rect.origin.y);
    const platform::CGSize size = drawOrSizeTextConstrainedToSize(&context, text, runs, rect.size, maxLines,
                                                                  lineBreakMode, alignment, ignoreColor);
    context.restoreGState();
    return size;
}

platform::CGSize sizeWithZFont(const std::string& text, ZFont* font) {
    // One line with no limits: the single-line rule turns newlines into spaces, and nothing wraps
    // or is cut.
    return measure(text, font, kUnboundedSize, LineBreakMode::Clip, 1);
}

platform::CGSize sizeWithZFont(const std::string& text, ZFont* font, platform::CGSize size,
                               LineBreakMode lineBreakMode, unsigned numberOfLines) {
    return measure(text, font, size, lineBreakMode, numberOfLines);
}

platform::CGSize drawAtPoint(platform::BitmapContext& context, const std::string& text,
                             platform::CGPoint point, ZFont* font) {
    // An unbounded width means nothing is cut.
    return drawAtPoint(context, text, point, kUnboundedLength, font, LineBreakMode::Clip);
}

platform::CGSize drawAtPoint(platform::BitmapContext& context, const std::string& text,
                             platform::CGPoint point, float width, ZFont* font, LineBreakMode lineBreakMode) {
    // The box's height is unbounded, so only the width and the one-line limit constrain the text.
    return drawTextInRect(context, {point, {width, kUnboundedLength}}, platform::utf16FromUtf8(text),
                          attributeRunForFont(font), lineBreakMode, TextAlignment::Left, 1, true);
}

platform::CGSize drawInRect(platform::BitmapContext& context, const std::string& text, platform::CGRect rect,
                            ZFont* font, LineBreakMode lineBreakMode, TextAlignment alignment,
                            unsigned numberOfLines) {
    return drawTextInRect(context, rect, platform::utf16FromUtf8(text), attributeRunForFont(font),
                          lineBreakMode, alignment, numberOfLines, true);
}

platform::CGSize sizeWithCGFont(const std::string& text, platform::Font* font, float pointSize) {
    // Makes a new ZFont at that size on each call.
    return sizeWithZFont(text, ZFont::fontWithCGFont(font, pointSize));
}

platform::CGSize sizeWithCGFont(const std::string& text, platform::Font* font, float pointSize,
                                platform::CGSize size, LineBreakMode lineBreakMode) {
    // The line count is left at its default of 0, so the text wraps without a limit.
    return sizeWithZFont(text, ZFont::fontWithCGFont(font, pointSize), size, lineBreakMode);
}

platform::CGSize drawAtPoint(platform::BitmapContext& context, const std::string& text,
                             platform::CGPoint point, platform::Font* font, float pointSize) {
    return drawAtPoint(context, text, point, ZFont::fontWithCGFont(font, pointSize));
}

platform::CGSize drawInRect(platform::BitmapContext& context, const std::string& text, platform::CGRect rect,
                            platform::Font* font, float pointSize, LineBreakMode lineBreakMode,
                            TextAlignment alignment) {
    // No line count is passed, so the default of 0 applies: no line limit.
    return drawInRect(context, text, rect, ZFont::fontWithCGFont(font, pointSize), lineBreakMode, alignment);
}

}  // namespace glyphlabel
