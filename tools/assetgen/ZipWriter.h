#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace assetgen {

/// Writes a zip archive entry by entry (deflated files, folder entries ending in "/"). Names are
/// stored as given. Throws std::runtime_error when the archive cannot be written.
class ZipWriter {
public:
    explicit ZipWriter(const std::filesystem::path& archive);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void addFile(const std::string& name, std::string_view bytes);
    void addFolder(const std::string& name);
    /// Every folder and file below `folder`, in name order, named `prefix` + their relative path.
    void addTree(const std::filesystem::path& folder, const std::string& prefix);
    /// Writes the central directory; the destructor does it too, but cannot report a failure.
    void close();

private:
    void* zip_;
    std::filesystem::path archive_;
};

}  // namespace assetgen
