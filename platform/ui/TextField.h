#pragma once

#include <cstddef>
#include <string>

#include "platform/foundation/Ref.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/View.h"

namespace platform::ui {

class TextField;

/// Bytes of a field's UTF-8 text: where a change starts and how many it replaces.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

/// Told of a field's editing, and asked before it changes. Every call has a default.
class TextFieldDelegate {
public:
    /// Whether the bytes of `range` may become `replacement` (typed text, or "" for a deletion).
    virtual bool textFieldShouldChangeCharacters(TextField&, TextRange /*range*/,
                                                 const std::string& /*replacement*/) {
        return true;
    }
    /// Return was pressed; the field does nothing more itself (a delegate usually resigns it).
    virtual bool textFieldShouldReturn(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual void textFieldDidEndEditing(TextField&) {}

protected:
    ~TextFieldDelegate() = default;
};

/// One line of editable text. A touch makes it the first responder, which turns the system's text
/// input on: typed text goes in at the end, backspace takes the last character out, and return
/// asks the delegate. While editing a caret stands after the text, and a text wider than the
/// field shows its end. An empty field shows its placeholder in grey; a secure one shows a bullet
/// for each character.
class TextField : public View, public KeyInput {
public:
    explicit TextField(CGRect frame = CGRectZero);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    /// Never null: the system font of 17 points at first, and when set to null.
    UIFont* font() const { return font_.get(); }
    void setFont(UIFont* font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);
    /// Not retained.
    TextFieldDelegate* delegate() const { return delegate_; }
    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
    bool isEditing() const { return isFirstResponder(); }

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Typed text from the window.
    bool hasText() const override { return !text_.empty(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    void touchesEnded(const TouchSet& touches, Event* event) override;
    void drawRect(CGRect rect) override;

protected:
    ~TextField() override = default;

private:
    /// Replaces `range` with `replacement` when the delegate agrees.
    void replace(TextRange range, const std::string& replacement);
    /// What is drawn for the text: itself, or a bullet a character.
    std::string shownText() const;

    std::string text_;
    std::string placeholder_;
    Ref<UIFont> font_;
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    bool secure_ = false;
    TextFieldDelegate* delegate_ = nullptr;
};

}  // namespace platform::ui
