/*
 * Draws skin items, described by Value dictionaries, into the current graphics context: one-line
 * and wrapped text, a label-based layout for vertically centred text, images, the tab badge, and a
 * page embedding a video. Colour, alignment and font lookups are shared helpers that the drawing
 * methods call. SavedState brackets drawing that changes the fill colour, so the context's earlier
 * state comes back afterwards. Text uses one bold face, and badge text is resized by stepping the
 * point size until its height suits the badge.
 */
#include "Quillet/ui/skinned/CCSkinnedItemRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Quillet/ui/theme/CCTheming.h"
#include "platform/foundation/GeometryStrings.h"
#include "platform/foundation/Log.h"
#include "platform/net/URL.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/StringDrawing.h"

namespace quillet {

using platform::CGRect;
using platform::Ref;
using platform::UIFont;
using platform::Value;
namespace ui = platform::ui;

namespace {

constexpr const char* kBoldSystemFont = "DejaVuSans-Bold";
constexpr const char* kBadgeImage = "images/global_components/badge.png";
// Stands for an item with no "minsize"; drawOneLine compares against it to choose truncated
// drawing inside the frame.
constexpr float kNoMinimumSize = 1000;

ui::TextAlignment alignmentOf(const Value& item) {
    return static_cast<ui::TextAlignment>(CCSkinnedItemRenderer::textAlignmentFromItem(item));
}

float pointSizeOf(const Value& item) { return item["size"].floatValue(); }

/// Sets the fill colour from `key`; false when the item has none.
bool setFillColour(const Value& item, const char* key) {
    const std::optional<platform::Color> colour = CCSkinnedItemRenderer::colourFromItem(item, key);
    if (!colour) return false;
    // Without a current context the colour is still looked up and true returned, so callers go on
    // as if the colour were set.
    if (ui::GraphicsContext* context = ui::GraphicsContext::current()) context->setFillColor(*colour);
    return true;
}

void drawOneLine(const Value& item, const std::string& text, platform::CGPoint offset) {
    CGRect frame = CCTheming::dimensionsFromItem(item);
    frame.origin.x += offset.x;
    frame.origin.y += offset.y;
    const Ref<UIFont> font = CCSkinnedItemRenderer::boldSystemFontOfSize(pointSizeOf(item));
    const float minimumSize = item["minsize"].isNull() ? kNoMinimumSize : item["minsize"].floatValue();
    const int alignment = CCSkinnedItemRenderer::textAlignmentFromItem(item);
    // Only left-aligned items with a "minsize" are drawn at a point, where the text may shrink
    // down to that size on one line. Centred or right-aligned items, and items without "minsize",
    // are tail-truncated inside the frame.
    if (minimumSize == kNoMinimumSize || alignment != 0) {
        ui::drawInRect(text, frame, font.get(), ui::LineBreakMode::TailTruncation, alignmentOf(item));
    } else {
        ui::drawAtPoint(text, frame.origin, frame.size.width, font.get(), minimumSize, nullptr,
                        ui::LineBreakMode::TailTruncation, ui::BaselineAdjustment::AlignCenters);
    }
}

/// Sets a context's state back when the scope ends (nothing outside a drawing).
class SavedState {
public:
    // Captures the context current at construction; when there is none, neither save nor restore
    // happens.
    SavedState() : context_(ui::GraphicsContext::current()) {
        if (context_) context_->saveGState();
    }
    ~SavedState() {
        if (context_) context_->restoreGState();
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    ui::GraphicsContext* context_;
};

// Escapes the five characters that can close an attribute or start markup, so the address can sit
// inside the src attribute, e.g. a&b"c becomes a&amp;b&quot;c.
std::string escapedForHTML(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace

std::optional<std::string> CCSkinnedItemRenderer::videoEmbedHTML(const std::string& source,
                                                                 platform::CGSize size) {
    // The source is always read as an http address, then it must parse and have a host; one that
    // fails is logged and refused.
    const std::string address = "http://" + source;
    const std::optional<platform::net::URL> url = platform::net::URL::parse(address);
    if (!url || (url->scheme() != "http" && url->scheme() != "https") || url->host().empty()) {
        platform::logMessage("[CCSkinnedItemRenderer] refused video source '%s'", source.c_str());
        return std::nullopt;
    }
    char width[32], height[32];
    // Sizes are written with no decimals, e.g. 320.4 by 240.6 gives a width of 320 and a height of
    // 241.
    std::snprintf(width, sizeof width, "%0.0f", size.width);
    std::snprintf(height, sizeof height, "%0.0f", size.height);
    return "<html><head><style type=\"text/css\">body {background-color: transparent;color: white;}</style>"
           "</head><body style=\"margin:0\"><embed id=\"ytplayer\" type=\"application/x-shockwave-flash\" "
           "src=\"" +
           escapedForHTML(address) + "\" width=\"" + width + "\" height=\"" + height +
           "\"></embed></body></html>";
}

int CCSkinnedItemRenderer::textAlignmentFromItem(const Value& item) {
    const Value& align = item["halign"];
    if (align == Value("center")) return 1;
    if (align == Value("right")) return 2;
    return 0;
}

std::optional<platform::Color> CCSkinnedItemRenderer::colourFromItem(const Value& item, const char* key) {
    const Value& name = item[key];
    if (!name.isString()) return std::nullopt;
    // A master shortcut colour with that name wins over reading the name as a colour string.
    if (auto shortcut = CCTheming::sharedInstance()->getMasterConfigShortcutColorFromId(name.asString()))
        return shortcut;
    return CCTheming::uiColorFromString(name.asString());
}

Ref<UIFont> CCSkinnedItemRenderer::boldSystemFontOfSize(float size) {
    return Ref<UIFont>(UIFont::fontWithName(kBoldSystemFont, size));
}

void CCSkinnedItemRenderer::renderOneLineTextItem(const Value& item, const std::string& text, CGRect) {
    SavedState saved;
    // With a "bgcolor", the text is first drawn four times, one point off in each diagonal, to
    // form an outline. It is then drawn in "color" at its own place on top.
    if (setFillColour(item, "bgcolor")) {
        for (const platform::CGPoint offset : {platform::CGPoint{-1, -1}, platform::CGPoint{1, -1},
                                               platform::CGPoint{-1, 1}, platform::CGPoint{1, 1}})
            drawOneLine(item, text, offset);
    }
    setFillColour(item, "color");
    drawOneLine(item, text, {0, 0});
}

void CCSkinnedItemRenderer::renderMultiLineTextItem(const Value& item, const std::string& text, CGRect rect) {
    // Vertically centred items go through a label; others draw wrapped text from the top of the
    // item's frame.
    if (item["valign"] == Value("center")) {
        renderMultiLineTextItemFromLabel(item, text, rect);
        return;
    }
    SavedState saved;
    setFillColour(item, "color");
    ui::drawInRect(text, CCTheming::dimensionsFromItem(item), boldSystemFontOfSize(pointSizeOf(item)).get(),
                   ui::LineBreakMode::WordWrap, alignmentOf(item));
}

void CCSkinnedItemRenderer::renderMultiLineTextItemFromLabel(const Value& item, const std::string& text,
                                                             CGRect rect) {
    const CGRect frame = CCTheming::dimensionsFromItem(item);
    Ref<ui::Label> label = createLabelForStretchyItem(item, text, frame);
    label->setAdjustsFontSizeToFitWidth(true);
    if (!item["minsize"].isNull()) label->setMinimumFontSize(item["minsize"].floatValue());
    // When the given rect is shorter than the fitted label, the label stops resizing, takes the
    // rect and sizes itself to its text.
    if (rect.size.height < label->frame().size.height) {
        label->setAutoresizingMask(ui::AutoresizingNone);
        label->setFrame(rect);
        label->sizeToFit();
    }
    label->drawTextInRect(frame);
}

Ref<ui::Label> CCSkinnedItemRenderer::createLabelForStretchyItem(const Value& item, const std::string& text,
                                                                 CGRect frame) {
    auto label = platform::makeRef<ui::Label>(frame);
    label->setNumberOfLines(0);
    label->setFont(boldSystemFontOfSize(pointSizeOf(item)).get());
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    label->setText(text);
    label->setTextAlignment(alignmentOf(item));
    if (auto colour = colourFromItem(item, "color")) label->setTextColor(*colour);
    label->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
    label->setBackgroundColor(platform::Color::clear());
    fitStretchyLabel(*label, frame);
    return label;
}

void CCSkinnedItemRenderer::fitStretchyLabel(ui::Label& label, CGRect frame) {
    // Not sizeToFit: it keeps the centre, which would raise the first lines above the box, and
    // narrows the label to its longest line, which would move a text aligned left.
    const float height = label.sizeThatFits(frame.size).height;
    label.setFrame(platform::CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, height));
}

void CCSkinnedItemRenderer::renderImageItem(const Value& item, const ui::Image& image, CGRect rect,
                                            bool fill) {
    image.drawInRect(fill ? rect : CCTheming::dimensionsFromItem(item));
}

CGRect CCSkinnedItemRenderer::stretchRectFromStretchString(const std::string& stretchString,
                                                           CGRect sourceRect) {
    const platform::CGSize source = sourceRect.size;
    // A zero width or height would divide by zero, so the zero rectangle is returned.
    if (source.width == 0 || source.height == 0) return platform::CGRectZero;
    const CGRect stretch = platform::CGRectFromString(stretchString);
    // E.g. "{{10, 5}, {20, 10}}" over a 100 by 50 source gives {0.1, 0.1, 0.2, 0.2}.
    return platform::CGRectMake(stretch.origin.x / source.width, stretch.origin.y / source.height,
                                stretch.size.width / source.width, stretch.size.height / source.height);
}

std::optional<CGRect> CCSkinnedItemRenderer::renderBadgeForButton(const Value& item,
                                                                  const std::string& text) {
    const Ref<platform::Image> picture = CCTheming::sharedInstance()->getImageFromPath(kBadgeImage);
    ui::Image* badge = picture ? ui::Image::imageWithCGImage(picture.get()) : nullptr;
    if (!badge) return std::nullopt;
    SavedState saved;
    const CGRect frame = CCTheming::dimensionsFromItem(item);
    platform::CGSize size = badge->size();
    const float widest = std::min(frame.size.width, 26.0f);
    const float tallest = std::min(frame.size.height, 22.0f);
    // Scales the badge down, keeping its shape, to at most 26 by 22 points and no more than the
    // item's frame. Width is checked first, so a badge that is too wide is only narrowed, e.g. 40
    // by 30 in a large frame becomes 26 by 19.5.
    if (size.width > widest) {
        size = {widest, size.height * widest / size.width};
    } else if (size.height > tallest) {
        size = {size.width * tallest / size.height, tallest};
    }
    // The badge is pinned to the frame's top-right corner.
    const CGRect badgeRect{{frame.origin.x + frame.size.width - size.width, frame.origin.y}, size};
    badge->drawInRect(badgeRect);

    const Ref<UIFont> font = badgeFont(text, size.height);
    const float textHeight = ui::sizeWithFont(text, font.get()).height;
    if (ui::GraphicsContext* context = ui::GraphicsContext::current())
        context->setFillColor(platform::Color::white());
    const CGRect textRect{{badgeRect.origin.x - 1, badgeRect.origin.y + (size.height - textHeight) / 4},
                          size};
    ui::drawInRect(text, textRect, font.get(), ui::LineBreakMode::WordWrap, ui::TextAlignment::Center);
    return badgeRect;
}

Ref<UIFont> CCSkinnedItemRenderer::badgeFont(const std::string& text, float badgeHeight) {
    const Ref<UIFont> font = boldSystemFontOfSize(14);
    const float textHeight = ui::sizeWithFont(text, font.get()).height;
    // 14 points is kept when the text's height lies between 0.79 of the badge and the full badge.
    // Otherwise the target is 0.79 of the badge, rounded, e.g. a 22-point badge asks for 17.
    if (textHeight <= badgeHeight && textHeight >= badgeHeight * 0.79f) return font;
    return getFontForTargetFontHeight(std::round(badgeHeight * 0.79f), text, *font);
}

Ref<UIFont> CCSkinnedItemRenderer::getFontForTargetFontHeight(float targetHeight, const std::string& text,
                                                              const UIFont& font) {
    const auto heightAt = [&](float size) {
        return ui::sizeWithFont(text, boldSystemFontOfSize(size).get()).height;
    };
    const float start = font.pointSize();
    const float startHeight = heightAt(start);
    if (startHeight == targetHeight) return Ref<UIFont>(const_cast<UIFont*>(&font));
    // Steps down one point when the text is too tall and up when it is too short. It stops at the
    // first size that crosses the target, at a size of zero or less, or after 15 tries; e.g. going
    // down from 14 it tries 14, 13 and so on to 1 until the height is 17 or less.
    const float step = startHeight > targetHeight ? -1 : 1;
    for (int i = 0; i < 15; ++i) {
        const float size = start + step * static_cast<float>(i);
        if (size <= 0) break;
        const float height = heightAt(size);
        if (step < 0 ? height <= targetHeight : height >= targetHeight) return boldSystemFontOfSize(size);
    }
    // No size reached the target, so the default of 14 points is used.
    return boldSystemFontOfSize(14);
}

}  // namespace quillet
