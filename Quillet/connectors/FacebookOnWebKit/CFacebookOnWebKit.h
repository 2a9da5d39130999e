#pragma once

namespace quillet {

/// Gives the social network's dialogs the web engine: every client's configuration, as it stands,
/// takes a new WebKit view for each dialog and deletes the engine's own cookies of the sign-in
/// host on sign-out. The engine starts when a dialog first needs it; where it cannot, a dialog
/// gets no view (as with no web engine at all) and no cookies are deleted. Main thread only.
void useWebKitForDialogs();

}  // namespace quillet
