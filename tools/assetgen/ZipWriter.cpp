/*
 * Wraps one minizip handle that stays open from the constructor until close() or the destructor.
 * Each entry is written in three calls: open the entry, write its bytes, close it. addFolder and
 * addTree build on addFile. addTree reads a whole folder into the archive in a fixed order, so the
 * same files always make the same archive. close() must come after the last entry, and it clears
 * the handle so the destructor does not close the archive a second time.
 */
#include "tools/assetgen/ZipWriter.h"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace assetgen {

ZipWriter::ZipWriter(const std::filesystem::path& archive)
    : zip_(zipOpen(archive.c_str(), APPEND_STATUS_CREATE)), archive_(archive) {
    if (!zip_) throw std::runtime_error("cannot create " + archive.string());
}

ZipWriter::~ZipWriter() {
    // This only runs when close() was never called; any error here is lost.
    if (zip_) zipClose(zip_, nullptr);
}

void ZipWriter::addFile(const std::string& name, std::string_view bytes) {
    zip_fileinfo info{};
    // Folder entries are stored uncompressed (method 0) and carry no data. Files are deflated.
    const bool isFolder = name.ends_with('/');
    if (zipOpenNewFileInZip(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                            isFolder ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION) != ZIP_OK ||
        (!bytes.empty() && zipWriteInFileInZip(zip_, bytes.data(), unsigned(bytes.size())) != ZIP_OK) ||
        zipCloseFileInZip(zip_) != ZIP_OK) {
        throw std::runtime_error("cannot add " + name + " to " + archive_.string());
    }
}

void ZipWriter::addFolder(const std::string& name) { addFile(name.ends_with('/') ? name : name + "/", {}); }

void ZipWriter::addTree(const std::filesystem::path& folder, const std::string& prefix) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        paths.push_back(entry.path());
    // Paths compare element by element, and a parent path is a prefix of its children, so it sorts
    // first. Each folder entry therefore comes before its contents, and the order does not depend
    // on the directory iterator.
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
        // generic_string gives '/' separators on every platform. For example, prefix "B/" with
        // folder/x/y.png gives "B/x/y.png".
        const std::string name = prefix + path.lexically_relative(folder).generic_string();
        if (std::filesystem::is_directory(path)) {
            addFolder(name);
            continue;
        }
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        // The file stream fails if the file could not be opened, so an unreadable file is never
        // stored as empty.
        if (!file) throw std::runtime_error("cannot read " + path.string());
        addFile(name, bytes.str());
    }
}

void ZipWriter::close() {
    const int closed = zipClose(zip_, nullptr);
    // The handle is cleared before any throw, so the destructor skips a second zipClose.
    zip_ = nullptr;
    if (closed != ZIP_OK) throw std::runtime_error("cannot finish " + archive_.string());
}

}  // namespace assetgen
