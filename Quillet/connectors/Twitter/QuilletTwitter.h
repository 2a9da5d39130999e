#pragma once

#include <functional>

#include "platform/foundation/Ref.h"
#include "platform/ui/WebView.h"

namespace quillet {

/// How a game gives the library's sessions their Twitter connection.
class QuilletTwitter {
public:
    QuilletTwitter() = delete;

    /// Every session made from now on can sign in to Twitter, showing the sign-in pages in views
    /// that `makeWebView` makes (nullptr where none can be shown: the sign-in then fails). Call it
    /// before the session is made.
    static void startWithEverySession(std::function<platform::Ref<platform::ui::WebView>()> makeWebView);
};

}  // namespace quillet
