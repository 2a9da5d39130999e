#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"
#include "platform/foundation/TimeZone.h"

namespace quillet {

/// A name that stays below the folder it is taken in: relative, without "." or ".." steps, without
/// bytes a path cannot hold and without a step longer than a file name can be.
bool isSafeEntryName(std::string_view name);

/// The entries of one archive by their normalised paths (empty and "." steps left out, letters
/// folded to lower case) with the folders they lie in. Two entries of one path, or one path
/// spelled two ways, would leave which file the theme holds to the order of unpacking; a file
/// where a folder goes cannot be unpacked at all.
class CCThemeEntryPaths {
public:
    /// Takes the entry `name` (steps between '/', a folder's ending in '/'): false, with the
    /// reason in `conflict`, when an entry taken before has its path, a path taken before is
    /// spelled otherwise, or a file was taken where a folder goes (or the other way round).
    bool add(std::string_view name, std::string* conflict);

private:
    struct Path {
        std::string spelling;
        bool entry = false;  // named by an entry, not only a folder on the way to one
        bool folder = false;
    };
    std::map<std::string, Path> paths_;
};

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
/// and one that holds more than a theme can or names one file twice (see CCThemeEntryPaths). It
/// also writes archives, one file at a time, that its unpacking takes.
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
    /// is closed first. False when the file cannot be created, or something that is not a regular
    /// file stands at `path` (it is not opened).
    bool CreateZipFile2(const std::string& path);
    /// Adds the file's bytes, compressed, as the entry `newname`, dated with the file's
    /// modification time (a time before 1980, which an entry cannot hold, becomes Date1980()).
    /// False, and nothing added, when no archive is being written, the name is not one unpacking
    /// would take (unsafe, a folder's, or the path of an entry added before), the archive would
    /// hold more than a theme can, or the file is not a regular file that reads whole; a file that
    /// is not regular (a pipe, a device) is never opened.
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
    /// What the archive being written holds so far.
    CCThemeEntryPaths _writtenPaths;
    std::size_t _writtenEntries = 0;
    std::uint64_t _writtenBytes = 0;
    void* _unzFile = nullptr;
    CCThemeZipDelegate* _delegate = nullptr;
};

}  // namespace quillet
