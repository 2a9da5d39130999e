#pragma once

#include <string>

namespace platform::ui {

/// A responder that takes typed text while it is the first responder (a text field). The window
/// turns the system's text input on for it, and tells the keyboard's observers.
class KeyInput {
public:
    virtual bool hasText() const = 0;
    /// UTF-8 text; a return comes as "\n".
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;

protected:
    ~KeyInput() = default;
};

}  // namespace platform::ui
