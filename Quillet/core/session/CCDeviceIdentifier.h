#pragma once

#include <string>

namespace quillet {

/// The device's unique identifier at the service: a random UUID made on first use and kept in the
/// file "DeviceIdentifier" of the documents folder, so every later run sends the same one.
class CCDeviceIdentifier {
public:
    /// The identifier kept in the documents folder, made and kept there when absent or unreadable.
    static std::string deviceIdentifier();
    /// The identifier kept in `folder`, made and kept there when absent or unreadable; an unreadable
    /// one is copied aside first (platform::keepUnreadableCopy) and left as it is while no copy can
    /// be made. When the new one cannot be kept the failure is logged and it is still answered for
    /// this run.
    static std::string deviceIdentifierInFolder(const std::string& folder);
    /// Whether the text is a UUID in the form this class writes (8-4-4-4-12 upper-case hex digits).
    static bool isWellFormed(const std::string& text);
};

}  // namespace quillet
