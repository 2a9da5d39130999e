#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/foundation/Preferences.h"
#include "tests/Classes/RecordingSocialService.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vantorals::test {

/// The game's service over standard preferences in a temporary file ("preferences.plist"), posting
/// to a recording social service; every run-time value, the sound facade and the preferences are
/// let go afterwards.
class ProgressTest : public testing::Test {
protected:
    ProgressTest();
    ~ProgressTest() override;

    /// The standard preferences, as the service sees them.
    static platform::Preferences& preferences() { return platform::Preferences::standard(); }
    /// What the file on disk holds under the key (nullopt when absent), read afresh once the saves
    /// handed to the writer thread are over.
    std::optional<std::string> savedValue(const std::string& key) const;
    /// A new launch: writes what is pending, forgets the run and starts again over the same file.
    void relaunch();

    testsupport::TempFolder folder_;
    std::string path_;
    RecordingSocialService social_;
    testsupport::LogCapture log_;
};

}  // namespace vantorals::test
