#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace quillet {

/// The drawing primitives of skin items, into the current graphics context at the item's frame:
/// text on one line (outlined by "bgcolor"), wrapped text, the stretchy label, images and the tab
/// badge. Item keys: "size" (bold point size), "minsize", "color", "bgcolor" (a master shortcut
/// colour name, else a colour string), "halign", "valign".
class CCSkinnedItemRenderer {
public:
    /// "center" 1, "right" 2, else 0 (left).
    static int textAlignmentFromItem(const platform::Value& item);
    /// The colour under `key`: a master shortcut name first, else a colour string; nullopt without one.
    static std::optional<platform::Color> colourFromItem(const platform::Value& item, const char* key);
    static platform::Ref<platform::UIFont> boldSystemFontOfSize(float size);

    static void renderOneLineTextItem(const platform::Value& item, const std::string& text,
                                      platform::CGRect rect);
    static void renderMultiLineTextItem(const platform::Value& item, const std::string& text,
                                        platform::CGRect rect);
    static void renderMultiLineTextItemFromLabel(const platform::Value& item, const std::string& text,
                                                 platform::CGRect rect);
    /// Sets the label in the item's box `frame`, as tall as its text at the box's width: the text
    /// starts at the box's top and the label grows downwards.
    static void fitStretchyLabel(platform::ui::Label& label, platform::CGRect frame);
    static platform::Ref<platform::ui::Label> createLabelForStretchyItem(const platform::Value& item,
                                                                         const std::string& text,
                                                                         platform::CGRect frame);
    /// In `rect` when `fill`, else in the item's frame.
    static void renderImageItem(const platform::Value& item, const platform::ui::Image& image,
                                platform::CGRect rect, bool fill = false);
    /// The rectangle written in `stretchString` ("{{x, y}, {w, h}}", read leniently: numbers in
    /// order, missing ones 0) as fractions of `sourceRect`'s size: x and width divided by its width,
    /// y and height by its height. A source without width or height gives the zero rectangle.
    static platform::CGRect stretchRectFromStretchString(const std::string& stretchString,
                                                         platform::CGRect sourceRect);
    /// Draws nothing: stretched images are drawn by renderImageItem at their full frame.
    static void renderStretchImageItem(const platform::Value&, const platform::ui::Image&, platform::CGRect,
                                       const std::string&) {}
    /// The theme's badge image at the item's top-right corner with `text` centred in it; the
    /// badge's rectangle, or nullopt when the theme has no badge image.
    static std::optional<platform::CGRect> renderBadgeForButton(const platform::Value& item,
                                                                const std::string& text);
    /// The page of an embedded video player for the part of a "quillet-uiwebview://" source after
    /// the prefix, played from "http://" and that part, at `size`; nullopt (logged) when that is no
    /// http or https address. Server text is escaped for the page.
    static std::optional<std::string> videoEmbedHTML(const std::string& source, platform::CGSize size);
    /// Bold 14 points, unless the text is taller than the badge or shorter than 0.79 of it: then
    /// the font fitted to that height.
    static platform::Ref<platform::UIFont> badgeFont(const std::string& text, float badgeHeight);
    /// The bold font, one point at a time from `font`'s size (15 sizes at most), at which `text`
    /// first reaches `targetHeight` from its side; bold 14 points when none does.
    static platform::Ref<platform::UIFont> getFontForTargetFontHeight(float targetHeight,
                                                                      const std::string& text,
                                                                      const platform::UIFont& font);
};

}  // namespace quillet
