/*
 * Gives requests temporary file paths in a private folder under the documents path, and moves
 * finished files into their destination. uniqueTemporaryPath builds a random name inside
 * privateTemporaryFolder. moveFileIntoPlace renames the file, falling back to a copy across file
 * systems, and reports failures through fileManagementError.
 */
#include "Quillet/system/HTTP/HXHTTPRequest/HXTemporaryFiles.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "platform/foundation/FileLocations.h"

namespace quillet {

// The folder is created with mode 0700. mkdir's result is ignored, so an existing folder is
// reused.
std::string privateTemporaryFolder() {
    const std::string documents = platform::FileLocations::documentsPath();
    const std::string temporary = documents + "/tmp";
    std::error_code error;
    std::filesystem::create_directories(documents, error);
    ::mkdir(temporary.c_str(), 0700);
    return temporary;
}

// Two 64-bit values from a per-thread generator become 32 hexadecimal digits. `name` holds them
// plus the terminating null.
std::string uniqueTemporaryPath() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    char name[33];
    std::snprintf(name, sizeof name, "%016llX%016llX", static_cast<unsigned long long>(generator()),
                  static_cast<unsigned long long>(generator()));
    return privateTemporaryFolder() + "/" + name;
}

platform::Error fileManagementError(const std::string& text, const std::error_code& cause) {
    const platform::Error underlying("NSPOSIXErrorDomain", cause.value(), cause.message());
    return platform::Error(NetworkRequestErrorDomain, HXFileManagementError, text, &underlying);
}

std::optional<platform::Error> moveFileIntoPlace(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Whatever a folder there holds is not the caller's download to overwrite.
    if (fs::is_directory(fs::symlink_status(to, error)))
        return fileManagementError("Unable to remove file at path '" + to + "'",
                                   std::make_error_code(std::errc::is_a_directory));
    // A rename replaces the old file in one step, so a failure leaves it as it was.
    fs::rename(from, to, error);
    // Across file systems, the file is copied next to the destination and then renamed over it, so
    // the replacement is still one step. Afterwards the copy is removed on failure, or the source
    // on success.
    if (error == std::errc::cross_device_link) {
        const std::string beside = to + "." + fs::path(from).filename().string();
        error.clear();
        fs::copy_file(from, beside, fs::copy_options::overwrite_existing, error);
        if (!error) fs::rename(beside, to, error);
        std::error_code ignored;
        fs::remove(error ? beside : from, ignored);
    }
    if (error) return fileManagementError("Failed to move file from '" + from + "' to '" + to + "'", error);
    return std::nullopt;
}

}  // namespace quillet
