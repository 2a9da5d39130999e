#pragma once

namespace quillet {

class HXHTTPRequest;

/// The sheet that asks the user for a request's credentials. It needs the view toolkit, which
/// this program does not have yet, so it is never shown: a request that would show it fails as
/// if the user had cancelled.
class HXAuthenticationDialog {
public:
    /// Whether the sheet is now shown for the request.
    static bool presentAuthenticationDialogForRequest(HXHTTPRequest&) { return false; }
};

}  // namespace quillet
