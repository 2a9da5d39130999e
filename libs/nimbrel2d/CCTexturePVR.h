#pragma once

#include <span>
#include <string>

#include "platform/app/OpenGLES.h"
#include "platform/foundation/Object.h"

namespace nimbrel2d {

/// Level records a PVR file can fill. The walk refuses a file that needs more than
/// CC_PVRMIPMAP_MAX - 1 levels.
inline constexpr int CC_PVRMIPMAP_MAX = 16;

/// One level of a loaded PVR file: where its bytes are in the file buffer and how many.
struct CCPVRMipmap {
    const unsigned char* address;
    unsigned len;
};

/// Reads a version-2 PVR texture file, plain or in a CCZ or gzip container, and uploads every
/// level into a new GL texture. The texture is deleted with this object unless retainName is set
/// (a CCTexture2D takes it over).
class CCTexturePVR : public platform::Object {
public:
    CCTexturePVR() = default;

    /// Autoreleased loader of the file, or nullptr when the file is unreadable or refused.
    [[nodiscard]] static CCTexturePVR* pvrTextureWithContentsOfFile(const std::string& path);
    /// The same for a "file://" URL (host empty or "localhost", percent escapes decoded); any other
    /// URL gives nullptr.
    static CCTexturePVR* pvrTextureWithContentsOfURL(const std::string& url);

    /// The container is chosen by the lower-cased path's suffix: ".ccz", ".gz", else plain.
    [[nodiscard]] bool initWithContentsOfFile(const std::string& path);
    [[nodiscard]] bool initWithContentsOfURL(const std::string& url);

    /// Parses the header and finds the levels in `data` (header included). Refuses a wrong tag, a
    /// non-power-of-two size, an unknown or unsupported format, and data shorter than the header
    /// says, shorter than a whole level, or holding too many levels.
    bool unpackPVRData(const unsigned char* data, unsigned length);
    /// Uploads the levels found into a new GL texture; false when there is no level, the GL takes
    /// no PVRTC, or the GL reports an error.
    [[nodiscard]] bool createGLTexture();

    unsigned width() const { return width_; }
    unsigned height() const { return height_; }
    GLuint name() const { return name_; }
    bool hasAlpha() const { return hasAlpha_; }
    bool retainName() const { return retainName_; }
    void setRetainName(bool retainName) { retainName_ = retainName; }

    /// The levels found by the last unpack; their addresses are valid only while it loads.
    std::span<const CCPVRMipmap> mipmaps() const { return {mipmaps_, std::size_t(numberOfMipmaps_)}; }

protected:
    ~CCTexturePVR() override;

private:
    CCPVRMipmap mipmaps_[CC_PVRMIPMAP_MAX] = {};
    int numberOfMipmaps_ = 0;
    unsigned tableFormatIndex_ = unsigned(-1);
    unsigned width_ = 0;
    unsigned height_ = 0;
    GLuint name_ = 0;
    bool hasAlpha_ = false;
    bool retainName_ = false;
};

}  // namespace nimbrel2d
