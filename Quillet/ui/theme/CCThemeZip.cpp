#include "Quillet/ui/theme/CCThemeZip.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes/Text.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SavedFile.h"

namespace quillet {

namespace {

/// The steps of an entry's name, the text between its '/' (empty ones too).
std::vector<std::string_view> nameSteps(std::string_view name) {
    std::vector<std::string_view> steps;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        steps.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return steps;
}

}  // namespace

bool isSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) return false;
    const std::vector<std::string_view> steps = nameSteps(name);
    return std::none_of(steps.begin(), steps.end(), [](std::string_view step) {
        return step == "." || step == ".." || step.size() > NAME_MAX;
    });
}

bool CCThemeEntryPaths::add(std::string_view name, std::string* conflict) {
    // Every folder on the way, then the entry itself, each as spelled and as compared; empty and
    // "." steps lead nowhere.
    std::vector<std::pair<std::string, std::string>> paths;
    std::string spelling;
    for (const std::string_view step : nameSteps(name)) {
        if (step.empty() || step == ".") continue;
        if (!spelling.empty()) spelling += '/';
        spelling += step;
        paths.emplace_back(spelling, platform::bytes::asciiLowercased(spelling));
    }
    // Only the last step may be a file.
    const auto isFolder = [&](std::size_t i) { return i + 1 < paths.size() || name.ends_with('/'); };
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto held = paths_.find(paths[i].second);
        if (held == paths_.end()) continue;
        if (held->second.spelling != paths[i].first) {
            *conflict = "Two spellings of one path: " + held->second.spelling + " and " + paths[i].first;
            return false;
        }
        if (i + 1 == paths.size() && held->second.entry) {
            *conflict = "Two entries named " + paths[i].first;
            return false;
        }
        if (held->second.folder != isFolder(i)) {
            *conflict = "A file and a folder named " + paths[i].first;
            return false;
        }
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Path& path = paths_[paths[i].second];
        path.spelling = paths[i].first;
        path.entry = path.entry || i + 1 == paths.size();
        path.folder = isFolder(i);
    }
    return true;
}

namespace {

namespace fs = std::filesystem;

/// The entry's MS-DOS time read as local time, as archivers write it.
std::time_t entryTime(const unz_file_info& info) {
    std::tm when{};
    when.tm_sec = int(info.tmu_date.tm_sec);
    when.tm_min = int(info.tmu_date.tm_min);
    when.tm_hour = int(info.tmu_date.tm_hour);
    when.tm_mday = int(info.tmu_date.tm_mday);
    when.tm_mon = int(info.tmu_date.tm_mon);
    when.tm_year = int(info.tmu_date.tm_year) - 1900;
    when.tm_isdst = -1;
    return std::mktime(&when);
}

/// The local time `when` as an entry's date; times before 1980 become the earliest date it holds.
tm_zip entryDate(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    platform::CalendarDate date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                local.tm_hour,        local.tm_min,     local.tm_sec};
    if (date.year < 1980) date = CCThemeZip::Date1980();
    tm_zip entry{};
    entry.tm_sec = uInt(date.second);
    entry.tm_min = uInt(date.minute);
    entry.tm_hour = uInt(date.hour);
    entry.tm_mday = uInt(date.day);
    entry.tm_mon = uInt(date.month - 1);
    entry.tm_year = uInt(date.year);
    return entry;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct FileContents {
    std::string bytes;
    std::time_t modified = 0;
};

/// The bytes of the regular file at `path` when it holds no more than `limit`; nothing for a file
/// of another kind, which is not opened (a pipe would block until someone writes), or one that
/// does not read whole.
std::optional<FileContents> readRegularFile(const std::string& path, std::uint64_t limit) {
    struct stat named;
    if (stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || std::uint64_t(named.st_size) > limit)
        return std::nullopt;
    // Read as a saved file is: not blocking, and checked again once open, since what is there may
    // have changed since.
    std::optional<std::string> bytes = platform::readSavedFile(path, std::size_t(limit));
    if (!bytes) return std::nullopt;
    return FileContents{std::move(*bytes), named.st_mtime};
}

}  // namespace

CCThemeZip::~CCThemeZip() {
    CloseZipFile2();
    UnzipCloseFile();
}

void CCThemeZip::report(const std::string& message) {
    if (_delegate) _delegate->ErrorMessage(message);
}

bool CCThemeZip::UnzipOpenFile(const std::string& path) {
    UnzipCloseFile();
    _unzFile = unzOpen(path.c_str());
    if (!_unzFile) return false;
    unz_global_info info;
    unzGetGlobalInfo(_unzFile, &info);
    return true;
}

bool CCThemeZip::UnzipCloseFile() {
    if (!_unzFile) return true;
    const bool closed = unzClose(_unzFile) == UNZ_OK;
    _unzFile = nullptr;
    return closed;
}

bool CCThemeZip::UnzipFileTo(const std::string& folder, bool overWrite) {
    if (!_unzFile) {
        report("No archive is open");
        return false;
    }
    if (!fitsInATheme()) return false;
    if (unzGoToFirstFile(_unzFile) != UNZ_OK) report("Failed");
    for (;;) {
        if (!unzipCurrentEntry(folder, overWrite)) return false;
        if (unzGoToNextFile(_unzFile) != UNZ_OK) return true;
    }
}

bool CCThemeZip::fitsInATheme() {
    // The sizes are the central directory's, the ones reading an entry stops at.
    std::size_t entries = 0;
    std::uint64_t bytes = 0;
    // Of two entries of one path either would be the theme's file: the archive is ambiguous.
    CCThemeEntryPaths paths;
    for (int at = unzGoToFirstFile(_unzFile); at == UNZ_OK; at = unzGoToNextFile(_unzFile)) {
        unz_file_info info;
        char buffer[PATH_MAX + 1] = {};
        if (unzGetCurrentFileInfo(_unzFile, &info, buffer, sizeof buffer, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        if (++entries > kMaximumEntries) {
            report("Too many entries");
            return false;
        }
        std::string name(buffer, std::min<std::size_t>(info.size_filename, PATH_MAX));
        std::replace(name.begin(), name.end(), '\\', '/');
        std::string conflict;
        if (!paths.add(name, &conflict)) {
            report(conflict);
            return false;
        }
        bytes += info.uncompressed_size;
        if (bytes > kMaximumUnpackedBytes) {
            report("Too large to unpack");
            return false;
        }
    }
    return true;
}

bool CCThemeZip::unzipCurrentEntry(const std::string& folder, bool overWrite) {
    if (unzOpenCurrentFile(_unzFile) != UNZ_OK) {
        report("Error occurs");
        return false;
    }
    unz_file_info info;
    if (unzGetCurrentFileInfo(_unzFile, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        report("Error occurs while getting file info");
        unzCloseCurrentFile(_unzFile);
        return false;
    }
    std::vector<char> buffer(info.size_filename + 1, '\0');
    unzGetCurrentFileInfo(_unzFile, &info, buffer.data(), uLong(buffer.size()), nullptr, 0, nullptr, 0);
    std::string name(buffer.data(), info.size_filename);
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::string target = folder + "/" + name;
    if (!isSafeEntryName(name) || target.size() >= PATH_MAX) {
        report("Unsafe entry name " + name);
        unzCloseCurrentFile(_unzFile);
        return false;
    }
    const bool isFolder = name.ends_with('/');
    std::error_code error;
    fs::create_directories(isFolder ? fs::path(target) : fs::path(target).parent_path(), error);

    bool written = true;
    if (!isFolder) {
        const bool skip =
            fs::exists(target, error) && !overWrite && _delegate && !_delegate->OverWriteOperation(target);
        if (!skip) written = copyCurrentEntry(target);
    }
    if (written && info.dosDate != 0) {
        const std::time_t when = entryTime(info);
        const struct timespec times[2] = {{when, 0}, {when, 0}};
        if (utimensat(AT_FDCWD, target.c_str(), times, 0) != 0)
            platform::logMessage("Failed to set attributes");
    }
    // Closing checks the entry's checksum: a damaged entry fails here even when it inflated.
    if (unzCloseCurrentFile(_unzFile) != UNZ_OK && written) {
        report("Failed to reading zip file");
        written = false;
    }
    return written;
}

bool CCThemeZip::copyCurrentEntry(const std::string& target) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(target.c_str(), "wb"));
    if (!file) {
        report("Failed to write " + target);
        return false;
    }
    char block[4096];
    for (;;) {
        const int read = unzReadCurrentFile(_unzFile, block, sizeof block);
        if (read < 0) {
            report("Failed to reading zip file");
            return false;
        }
        if (read == 0) break;
        if (std::fwrite(block, 1, std::size_t(read), file.get()) != std::size_t(read)) {
            report("Failed to write " + target);
            return false;
        }
    }
    if (std::fclose(file.release()) != 0) {
        report("Failed to write " + target);
        return false;
    }
    return true;
}

bool CCThemeZip::CreateZipFile2(const std::string& path) {
    CloseZipFile2();
    _writtenPaths = {};
    _writtenEntries = 0;
    _writtenBytes = 0;
    // A pipe or a device there is not opened: writing to it could block, and would make no file.
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return false;
    _zipFile = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    return _zipFile != nullptr;
}

bool CCThemeZip::addFileToZip(const std::string& file, const std::string& newname) {
    // The name as unpacking reads it: the archive holds only what unpacking takes.
    std::string name = newname;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!_zipFile || !isSafeEntryName(name) || name.ends_with('/') || name.size() >= PATH_MAX ||
        _writtenEntries >= kMaximumEntries)
        return false;
    const std::optional<FileContents> contents = readRegularFile(file, kMaximumUnpackedBytes - _writtenBytes);
    std::string conflict;
    if (!contents || !_writtenPaths.add(name, &conflict)) return false;
    ++_writtenEntries;
    _writtenBytes += contents->bytes.size();
    zip_fileinfo info{};
    info.tmz_date = entryDate(contents->modified);
    if (zipOpenNewFileInZip(_zipFile, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION) != ZIP_OK)
        return false;
    const bool written =
        zipWriteInFileInZip(_zipFile, contents->bytes.data(), unsigned(contents->bytes.size())) == ZIP_OK;
    return zipCloseFileInZip(_zipFile) == ZIP_OK && written;
}

bool CCThemeZip::CloseZipFile2() {
    if (!_zipFile) return true;
    const bool closed = zipClose(_zipFile, nullptr) == ZIP_OK;
    _zipFile = nullptr;
    return closed;
}

}  // namespace quillet
