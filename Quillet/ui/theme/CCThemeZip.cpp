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
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Log.h"

namespace quillet {

bool isSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view step = name.substr(start, end - start);
        if (step == "." || step == ".." || step.size() > NAME_MAX) return false;
        start = end + 1;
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
    // Of two entries of one name either would be the theme's file: the archive is ambiguous.
    std::set<std::string> names;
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
        if (name.ends_with('/')) name.pop_back();
        if (!names.insert(name).second) {
            report("Two entries named " + name);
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
    _zipFile = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    return _zipFile != nullptr;
}

bool CCThemeZip::addFileToZip(const std::string& file, const std::string& newname) {
    if (!_zipFile || !isSafeEntryName(newname)) return false;
    std::ifstream in(file, std::ios::binary);
    struct stat status;
    if (!in || stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    zip_fileinfo info{};
    info.tmz_date = entryDate(status.st_mtime);
    if (zipOpenNewFileInZip(_zipFile, newname.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION) != ZIP_OK)
        return false;
    bool written = true;
    char block[4096];
    while (written && in.read(block, sizeof block).gcount() > 0)
        written = zipWriteInFileInZip(_zipFile, block, unsigned(in.gcount())) == ZIP_OK;
    written = written && !in.bad();
    return zipCloseFileInZip(_zipFile) == ZIP_OK && written;
}

bool CCThemeZip::CloseZipFile2() {
    if (!_zipFile) return true;
    const bool closed = zipClose(_zipFile, nullptr) == ZIP_OK;
    _zipFile = nullptr;
    return closed;
}

}  // namespace quillet
