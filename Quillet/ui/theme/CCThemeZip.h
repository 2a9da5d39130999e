#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"
#include "platform/foundation/TimeZone.h"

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
/// and one that holds more than a theme can. It also writes archives, one file at a time, under
/// names its unpacking takes.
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

    /// Starts a new archive at `path` (replacing any file there); an archive still being written
    /// is closed first. False when the file cannot be created.
    bool CreateZipFile2(const std::string& path);
    /// Adds the file's bytes, compressed, as the entry `newname`, dated with the file's
    /// modification time (a time before 1980, which an entry cannot hold, becomes Date1980()).
    /// False when no archive is being written, the name is not one unpacking would take or the
    /// file cannot be read whole.
    bool addFileToZip(const std::string& file, const std::string& newname);
    /// Finishes the archive: true when none was being written or it was written whole.
    bool CloseZipFile2();
    /// The earliest date an entry can hold: 1 January 1980, 00:00.
    static platform::CalendarDate Date1980() { return {1980, 1, 1, 0, 0, 0}; }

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

    void* _zipFile = nullptr;
    void* _unzFile = nullptr;
    CCThemeZipDelegate* _delegate = nullptr;
};

}  // namespace quillet
