/*
 * Keeps a per-test folder under the system temp directory. The constructor makes a fresh empty one
 * and the destructor deletes it with everything inside. Names resolve against it, the writing and
 * planting functions create missing sub-folders, and unreadableCopiesOf lists the sibling copies
 * named after a file.
 */
#include "tests/support/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace testsupport {

TempFolder::TempFolder() {
    // The process id plus a per-process serial keeps names distinct: process 4242 makes
    // test-4242-0, then test-4242-1.
    static int serial = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    // Clears any leftover from an earlier process that had the same id.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The error_code form keeps the destructor from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    return writeText(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string TempFolder::writeText(const std::string& name, std::string_view text) const {
    const auto file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return file.string();
}

std::string TempFolder::read(const std::string& name) const {
    std::ifstream file(path_ / name, std::ios::binary);
    // A file that fails to open gives an empty range, so the result is "".
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string TempFolder::plantEndless(const std::string& name, Endless kind) const {
    const auto file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    // mkfifo and create_symlink fail on an existing name, so any old file is removed first.
    std::filesystem::remove(file);
    switch (kind) {
        case Endless::Fifo:
            mkfifo(file.c_str(), 0600);
            break;
        case Endless::LinkToZeroes:
            std::filesystem::create_symlink("/dev/zero", file);
            break;
        case Endless::Huge:
            std::ofstream(file, std::ios::binary).put('x');
            // 64 << 20 is 67108864 bytes; growing the one-byte file to that size fills the rest
            // with zero bytes.
            std::filesystem::resize_file(file, std::uintmax_t(64) << 20);
            break;
    }
    return file.string();
}

std::vector<std::string> TempFolder::unreadableCopiesOf(const std::string& name) const {
    const std::filesystem::path file = path_ / name;
    const std::string prefix = file.filename().string() + ".unreadable-";
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().starts_with(prefix)) copies.push_back(entry.path().string());
    std::sort(copies.begin(), copies.end());
    return copies;
}

}  // namespace testsupport
