#pragma once

namespace testsupport {

// The folders and files of the build the tests were built in. Asked for here rather than read
// from the build's generated header, so that a test's object is the same in every checkout.

/// The source tree's root.
const char* sourceFolder();
/// The game's bundle, written by the asset generator.
const char* bundleFolder();
/// The game's executable.
const char* gameExecutable();

}  // namespace testsupport
