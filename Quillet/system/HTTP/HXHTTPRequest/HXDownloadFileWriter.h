#pragma once

#include <string>
#include <string_view>

namespace quillet {

/// The file a downloaded body goes to as it arrives: each piece is written straight through, and a
/// failure (a file that cannot be made, a full disk) is kept until the writer is closed.
class HXDownloadFileWriter {
public:
    /// Opens the file, appending to what it holds or starting it over.
    HXDownloadFileWriter(const std::string& path, bool append);
    ~HXDownloadFileWriter();
    HXDownloadFileWriter(const HXDownloadFileWriter&) = delete;
    HXDownloadFileWriter& operator=(const HXDownloadFileWriter&) = delete;

    void write(std::string_view bytes);
    /// Closes the file; false when not everything written reached it.
    [[nodiscard]] bool close();

private:
    int descriptor_ = -1;
    bool failed_ = false;
};

}  // namespace quillet
