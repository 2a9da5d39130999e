#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

/// A fresh folder for one test's files, removed with everything in it afterwards. Names given to
/// its functions are relative to the folder (an absolute path is taken as it is).
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    /// Writes bytes to a file (creating sub-folders) and returns its full path.
    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) const;
    std::string writeText(const std::string& name, std::string_view text) const;
    /// The whole contents of a file ("" when it cannot be read).
    std::string read(const std::string& name) const;
    /// What no reader may read whole, put in place of the file `name` (creating sub-folders): a FIFO
    /// no one writes to, a link to /dev/zero, or a sparse file of 64 MiB (past every saved file's
    /// and cache's limit, and taking no disk). Its full path.
    enum class Endless { Fifo, LinkToZeroes, Huge };
    std::string plantEndless(const std::string& name, Endless kind) const;
    /// The names of the copies kept of an unreadable file `name` ("<name>.unreadable-..."), sorted.
    std::vector<std::string> unreadableCopiesOf(const std::string& name) const;

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
