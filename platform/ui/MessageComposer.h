#pragma once

namespace platform::ui {

/// How a text message's composing ended.
enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

/// The system's text-message composer. This machine sends no text messages, so there is never a
/// composer to show: a screen that asks for one reports MessageComposeResult::Failed.
class MessageComposer {
public:
    static bool canSendText() { return false; }
};

}  // namespace platform::ui
