#pragma once

namespace vantorals {

/// Tells the player, once a run, that the progress could not be saved: a small panel over the
/// running screen, drawn by the engine, that fades after a few seconds. Where and why are in the
/// log; the game keeps trying at each change and at the end.
namespace SaveFailureNotice {

/// The panel's tag among the running scene's children.
inline constexpr int kTag = 0x5A7E;
/// How long the panel shows before it fades, in seconds.
inline constexpr float kShownFor = 6;

/// Shows the panel over the running scene the first time; later calls do nothing. With no scene
/// running yet, the next call tries again.
void showOnce();
/// Forgets that the panel was shown (a new run, for tests).
void reset();

}  // namespace SaveFailureNotice

}  // namespace vantorals
