#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"

namespace quillet {

/// A name that stays below the folder it is taken in: relative, without "." or ".." steps, without
/// bytes a path cannot hold and without a step longer than a file name can be.
bool isSafeEntryName(std::string_view name);

/// Hears what an unpacking has to say; both methods are optional.
class CCThemeZipDelegate {
public:
    virtual ~CCThemeZipDelegate() = default;
    virtual void ErrorMessage(const std::string&) {}
    /// Whether an existing file may be replaced when overwriting is off.
    virtual bool OverWriteOperation(const std::string&) { return true; }
};

/// Unpacks a zip archive into a folder. Entry names are kept inside the folder: an archive naming
/// an absolute path or a ".." step is refused, as is one whose data cannot be read or written whole
/// and one that holds more than a theme can.
class CCThemeZip : public platform::Object {
public:
    PF_NO_FACTORY(CCThemeZip, zip);
    CCThemeZip() = default;

    /// The most a theme holds: its skins and images, with room to grow many times over.
    static constexpr std::size_t kMaximumEntries = 4096;
    static constexpr std::uint64_t kMaximumUnpackedBytes = 64 << 20;

    /// Opens the archive for reading; false when it is not a zip archive.
    bool UnzipOpenFile(const std::string& path);
    /// Writes every entry below `folder`; false (with an error message) at the first entry that
    /// cannot be unpacked safely and whole.
    bool UnzipFileTo(const std::string& folder, bool overWrite);
    /// True when no archive was open or it closed cleanly.
    bool UnzipCloseFile();

    void setDelegate(CCThemeZipDelegate* delegate) { _delegate = delegate; }

protected:
    ~CCThemeZip() override;

private:
    /// Whether the archive's entries, by their number and sizes, fit in a theme.
    bool fitsInATheme();
    /// Unpacks the entry the reader stands on.
    bool unzipCurrentEntry(const std::string& folder, bool overWrite);
    bool copyCurrentEntry(const std::string& target);
    void report(const std::string& message);

    void* _unzFile = nullptr;
    CCThemeZipDelegate* _delegate = nullptr;
};

}  // namespace quillet
