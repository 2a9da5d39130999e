#pragma once

namespace quillet {

/// Gives the social network's dialogs the web engine: every client's configuration, as it stands,
/// takes a new WebKit view for each dialog and deletes the engine's own cookies of the sign-in
/// host on sign-out. Answers false, the configuration unchanged, where the engine cannot start.
/// Main thread only.
bool useWebKitForDialogs();

}  // namespace quillet
