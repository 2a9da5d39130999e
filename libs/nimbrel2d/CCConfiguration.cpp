/*
 * Probes the GL once and caches its limits and extension flags in a process-wide instance.
 * sharedConfiguration creates the instance on the first call. init registers it as the shared
 * instance, reads the system version and the extension string, and queries each limit; the
 * destructor clears the shared pointer only if it points to this instance. One small splitter,
 * forEachComponent, drives both version parsing and extension lookup.
 */
#include "libs/nimbrel2d/CCConfiguration.h"

#include <cstdlib>

#include "libs/nimbrel2d/Support/ccGLErrors.h"
#include "platform/app/Device.h"
#include "platform/app/OpenGLES.h"
#include "platform/foundation/Assert.h"

namespace nimbrel2d {

namespace {
CCConfiguration* sharedConfiguration_ = nullptr;
// The GL extension list, read at creation.
std::string glExtensions_;

// Calls visit on each piece between separators, empty pieces included, and stops early when visit
// returns false; for example, "a b" split on a space gives "a" and then "b".
template <class Visit>
void forEachComponent(const std::string& text, char separator, Visit visit) {
    std::string::size_type start = 0;
    while (true) {
        auto end = text.find(separator, start);
        if (!visit(text.substr(start, end == std::string::npos ? std::string::npos : end - start))) return;
        if (end == std::string::npos) return;
        start = end + 1;
    }
}
}  // namespace

CCConfiguration* CCConfiguration::sharedConfiguration() {
    if (!sharedConfiguration_) {
        auto* configuration = new CCConfiguration;
        // init stores the new instance in sharedConfiguration_, so the pointer returned below
        // comes from there.
        configuration->init();
    }
    return sharedConfiguration_;
}

bool CCConfiguration::init() {
    PF_ASSERT(sharedConfiguration_ == nullptr, "Attempted to allocate a second instance of a singleton.");
    sharedConfiguration_ = this;

    OSVersion_ = versionFromString(platform::Device::current().systemVersion);
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // A null extension string becomes empty, so every extension check then returns false.
    glExtensions_ = extensions ? extensions : "";
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &maxModelviewStackDepth_);
    // The sample limit exists only with the multisample extension; a GL without it rejects the
    // query, so it is not asked.
    maxSamplesAllowed_ = 0;
    // 0x04000000 is major version 4 in the packed form.
    if (OSVersion_ >= 0x04000000 && checkForGLExtension("GL_APPLE_framebuffer_multisample"))
        glGetIntegerv(GL_MAX_SAMPLES_APPLE, &maxSamplesAllowed_);

    supportsPVRTC_ = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    supportsNPOT_ = checkForGLExtension("GL_APPLE_texture_2D_limited_npot");
    supportsBGRA8888_ = checkForGLExtension("GL_IMG_texture_format_BGRA8888") ||
                        checkForGLExtension("GL_APPLE_texture_format_BGRA8888");
    supportsDiscardFramebuffer_ = checkForGLExtension("GL_EXT_discard_framebuffer");
    supportsPointSprite_ = checkForGLExtension("GL_OES_point_sprite");
    supportsPointSizeArray_ = checkForGLExtension("GL_OES_point_size_array");
    GLfloat pointSizes[2] = {0, 0};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointSizes);
    // The second element is the upper bound of the aliased point-size range.
    maxPointSize_ = pointSizes[1];
    supportsFramebufferObjects_ = checkForGLExtension("GL_OES_framebuffer_object");
    ccPrintGLError("-[CCConfiguration init]");
    return true;
}

CCConfiguration::~CCConfiguration() {
    if (sharedConfiguration_ == this) sharedConfiguration_ = nullptr;
}

bool CCConfiguration::checkForGLExtension(const std::string& searchName) const {
    return extensionListContains(glExtensions_, searchName);
}

unsigned CCConfiguration::versionFromString(const std::string& version) {
    unsigned packed = 0;
    int index = 0;
    // Four components fill the 32 bits; any further ones have no place and are ignored.
    forEachComponent(version, '.', [&](const std::string& component) {
        // Component i goes into byte 3−i, so "4.3.2" gives 4<<24 + 3<<16 + 2<<8 = 0x04030200.
        packed += static_cast<unsigned>(std::atoi(component.c_str())) * (0x1000000u >> (8 * index));
        return ++index < 4;
    });
    return packed;
}

bool CCConfiguration::extensionListContains(const std::string& list, const std::string& name) {
    if (name.empty()) return false;  // the list's trailing separator is no extension
    bool found = false;
    forEachComponent(list, ' ', [&](const std::string& element) {
        // The comparison is exact, so a name that is only a prefix of a longer extension does not
        // match.
        found = element == name;
        return !found;
    });
    return found;
}

}  // namespace nimbrel2d
