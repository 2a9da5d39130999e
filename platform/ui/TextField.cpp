/*
 * Implements a one-line field of UTF-8 text that grows only at its end and shrinks only from its
 * end. Every edit goes through replace, where the delegate may refuse it. Each setter asks for a
 * redraw because drawRect reads all of the field's state. drawRect shows the placeholder when
 * there is no text, or bullets when the entry is secure. While the field is first responder, it
 * also draws a caret after the text.
 */
#include "platform/ui/TextField.h"

#include <glib.h>

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/ui/GraphicsContext.h"

namespace platform::ui {

namespace {

constexpr float kTextFieldFontSize = 17;
constexpr Color kPlaceholderColor{0.7f, 0.7f, 0.7f, 1};
constexpr float kCaretWidth = 2;
constexpr Color kCaretColor{0.26f, 0.42f, 0.95f, 1};
constexpr const char* kBullet = "\u2022";

// UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts code points.
bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

TextField::TextField(CGRect frame) : View(frame), font_(UIFont::systemFontOfSize(kTextFieldFontSize)) {
    setContentMode(ContentMode::Redraw);
    setNeedsDisplay();
}

void TextField::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(UIFont* font) {
    font_ = font ? font : UIFont::systemFontOfSize(kTextFieldFontSize);
    setNeedsDisplay();
}

void TextField::setTextColor(Color color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
    secure_ = secure;
    setNeedsDisplay();
}

bool TextField::becomeFirstResponder() {
    // Read before the call so the delegate hears only of a real change; a field that is already
    // editing is not announced again.
    const bool wasEditing = isEditing();
    if (!View::becomeFirstResponder()) return false;
    if (!wasEditing) {
        setNeedsDisplay();
        if (delegate_) delegate_->textFieldDidBeginEditing(*this);
    }
    return true;
}

bool TextField::resignFirstResponder() {
    const bool wasEditing = isEditing();
    if (!View::resignFirstResponder()) return false;
    if (wasEditing) {
        setNeedsDisplay();
        if (delegate_) delegate_->textFieldDidEndEditing(*this);
    }
    return true;
}

void TextField::insertText(const std::string& text) {
    // A lone newline counts as the return key: it goes to the delegate and is never inserted.
    if (text == "\n") {
        if (delegate_) delegate_->textFieldShouldReturn(*this);
        return;
    }
    // Keeping text_ valid UTF-8 is what deleteBackward and shownText rely on when they step over
    // continuation bytes.
    if (!g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
        logMessage("TextField: typed text that is not UTF-8 was dropped");
        return;
    }
    // Inserts at the end: location is the current size and length is 0.
    replace({text_.size(), 0}, text);
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    // Steps back over continuation bytes to the first byte of the last character. For example, a
    // text ending in a two-byte character has size 3: start 2 is a continuation byte, so start
    // moves to 1, and 2 bytes are removed. The start > 0 test stops the loop at 0.
    std::size_t start = text_.size() - 1;
    while (start > 0 && isContinuationByte(text_[start])) --start;
    replace({start, text_.size() - start}, "");
}

void TextField::replace(TextRange range, const std::string& replacement) {
    // A refused change leaves the text as it was and asks for no redraw.
    if (delegate_ && !delegate_->textFieldShouldChangeCharacters(*this, range, replacement)) return;
    text_.replace(range.location, range.length, replacement);
    setNeedsDisplay();
}

std::string TextField::shownText() const {
    if (!secure_) return text_;
    std::string bullets;
    for (char byte : text_)
        if (!isContinuationByte(byte)) bullets += kBullet;
    return bullets;
}

void TextField::touchesEnded(const TouchSet&, Event*) { becomeFirstResponder(); }

void TextField::drawRect(CGRect) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context) return;
    const CGRect box = bounds();
    const bool showsPlaceholder = text_.empty() && !placeholder_.empty();
    TextStyle style = TextStyle::withFont(font_.get());
    style.numberOfLines = 1;
    style.lineBreakMode = LineBreakMode::Clip;
    style.alignment = alignment_;
    // The unbounded size measures the whole line; the clip to the box trims it later.
    const TextLayout layout(showsPlaceholder ? placeholder_ : shownText(), style,
                            CGSizeMake(INFINITY, INFINITY));
    const CGSize size = layout.size();

    // A text wider than the room left of the caret shows its end.
    const float room = box.size.width - (isEditing() ? kCaretWidth : 0);
    // Example: a box 100 wide while editing gives room 98; text 130 wide gives overflow 32, so the
    // line starts 32 to the left and its last 98 points show. Narrower text gives overflow 0, and
    // the line is as wide as the room, so alignment works within it.
    const float overflow = std::max(0.0f, size.width - room);
    const CGRect line =
        CGRectMake(box.origin.x - overflow, box.origin.y + (box.size.height - size.height) / 2,
                   std::max(room, size.width), size.height);
    // Saving the state keeps the clip and fill colours from leaking past this draw.
    context->saveGState();
    context->clipToRect(box);
    context->setFillColor(showsPlaceholder ? kPlaceholderColor : textColor_);
    layout.draw(*context, line);
    if (isEditing()) {
        // The caret goes right after the text, wherever alignment puts it: the aligned share of
        // the spare width, plus the text's width. A placeholder counts as width 0, so the caret
        // sits at the aligned start.
        const float typedWidth = showsPlaceholder ? 0 : size.width;
        context->setFillColor(kCaretColor);
        context->fillRect(CGRectMake(
            line.origin.x + (line.size.width - typedWidth) * alignmentShare(alignment_) + typedWidth,
            line.origin.y, kCaretWidth, size.height));
    }
    context->restoreGState();
}

}  // namespace platform::ui
