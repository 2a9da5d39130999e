/*
 * Keeps one shared map from keys (the path with its "-hd" suffix removed) to textures, filling it
 * on first request. PVR files are loaded by CCTexture2D's PVR reader. Other images are decoded,
 * with JPEGs re-encoded through PNG on newer systems, and then uploaded. prepareImages starts
 * std::async decodes and stores them in prepared_, and loadImageLocked takes one of these, waiting
 * if need be, instead of decoding the file itself. addImageAsync starts one thread per request;
 * the thread makes the shared auxiliary context current, loads under contextLock_ and then
 * dictLock_, and posts the result to the main run loop, where the thread is joined and the target
 * is called.
 */
#include "libs/nimbrel2d/CCTextureCache.h"

#include <cstdint>
#include <cstdlib>
#include <future>
#include <thread>
#include <utility>

#include "libs/nimbrel2d/CCConfiguration.h"
#include "libs/nimbrel2d/Support/CCFileUtils.h"
#include "libs/nimbrel2d/Support/ZipUtils.h"
#include "libs/nimbrel2d/Support/ccUtils.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/PngCodec.h"

namespace nimbrel2d {

using platform::EAGLContext;
using platform::Image;
using platform::Ref;

namespace {

// The singleton's raw pointer, set by sharedTextureCache and cleared by the destructor, so that
// after a purge the next call makes a new cache.
CCTextureCache* sharedTextureCache_ = nullptr;

// Compared with CCConfiguration::OSVersion(); at or above this value, JPEG files are re-encoded
// through PNG before upload.
constexpr unsigned kFirstOSVersionWithPngReencoding = 0x04000000;

// Expects an already lower-cased path, since ends_with is case-sensitive; callers pass
// ccLowerCased(key). The .gz and .ccz containers count too, because CCTexturePVR inflates them.
bool isPVRPath(const std::string& lowerCasePath) {
    return lowerCasePath.ends_with(".pvr") || lowerCasePath.ends_with(".pvr.gz") ||
           lowerCasePath.ends_with(".pvr.ccz");
}

// Same contract as isPVRPath: lower-cased input, and both usual JPEG suffixes are accepted.
bool isJpegPath(const std::string& lowerCasePath) {
    return lowerCasePath.ends_with(".jpg") || lowerCasePath.ends_with(".jpeg");
}

// Gives nullptr when the file cannot be read or decoded, so callers never get an Image whose init
// failed.
Ref<Image> imageFromFile(const std::string& path) {
    auto image = Ref<Image>::adopt(new Image);
    if (!image->initWithContentsOfFile(path)) return nullptr;
    return image;
}

// JPEG pictures go through PNG, as the system's decoder did from 4.0 on, so they reach the texture
// as any other opaque image. The PNG is decoded at once and dropped: compressing it would be wasted.
Ref<Image> imageReencodedAsPng(const Image& jpeg) {
    const std::vector<std::uint8_t> png = platform::encodePng(jpeg, platform::PngCompression::None);
    auto image = Ref<Image>::adopt(new Image);
    // An empty buffer means encoding failed; either failure gives nullptr, the same result as an
    // unreadable file.
    if (png.empty() || !image->initWithData(png)) return nullptr;
    return image;
}

// Decided per key from the shared configuration at the moment of the call, which is why
// prepareImages evaluates it on the main thread and hands the result to its worker.
bool isReencodedAsPng(const std::string& key) {
    return isJpegPath(ccLowerCased(key)) &&
           CCConfiguration::sharedConfiguration()->OSVersion() >= kFirstOSVersionWithPngReencoding;
}

// The picture of an image file as its texture is made of it.
Ref<Image> decodedImage(const std::string& fullPath, bool reencodedAsPng) {
    Ref<Image> image = imageFromFile(fullPath);
    // If re-encoding fails the result is nullptr, not the original JPEG.
    if (image && reencodedAsPng) image = imageReencodedAsPng(*image);
    return image;
}

// The pixels of an image file's texture, made without a GL and without reading the engine's
// settings, which the main thread may change meanwhile: a picture whose decoded pixels nothing else
// needs becomes its texture's pixels where it was decoded.
std::optional<CCTexturePixels> preparedPixels(const std::string& fullPath, bool reencodedAsPng,
                                              CCTexture2DPixelFormat defaultFormat, unsigned maxTextureSize) {
    // Objects autoreleased by the decode on this worker are released here, before the task
    // returns.
    platform::AutoreleasePool pool;
    if (reencodedAsPng) {
        // A re-encoded JPEG needs a whole Image to encode from, so it takes the Image path; every
        // other file goes straight from file to raster.
        const Ref<Image> image = decodedImage(fullPath, true);
        if (!image) return std::nullopt;
        return CCTexture2D::pixelsOfImage(*image, defaultFormat, maxTextureSize);
    }
    std::optional<platform::ImageRaster> raster = Image::rasterOfFile(fullPath);
    if (!raster) return std::nullopt;
    return CCTexture2D::pixelsOfRaster(std::move(*raster), defaultFormat, maxTextureSize);
}

// Runs the caller's selector with the texture (nullptr allowed).
void callTarget(platform::Object* target, SEL_TextureLoaded selector, CCTexture2D* texture) {
    // Both a target and a selector are needed; if either is missing the result is dropped
    // silently.
    if (target && selector) (target->*selector)(texture);
}

}  // namespace

// Everything a loader thread needs, moved into the thread and then into the completion. target
// stays retained until it is called, context may be null, mainLoop is where the completion is
// posted, and loader is the id of the thread's entry in loaders_.
struct CCTextureCache::AsyncRequest {
    Ref<platform::Object> target;
    SEL_TextureLoaded selector;
    std::string key;
    Ref<EAGLContext> context;
    platform::RunLoop* mainLoop;
    unsigned loader;
};

CCTextureCache* CCTextureCache::sharedTextureCache() {
    // Made lazily on the first call; the object's initial reference belongs to the singleton
    // pointer and is released by purgeSharedTextureCache.
    if (!sharedTextureCache_) sharedTextureCache_ = new CCTextureCache;
    return sharedTextureCache_;
}

void CCTextureCache::purgeSharedTextureCache() { platform::releaseAndClear(sharedTextureCache_); }

CCTextureCache::CCTextureCache() {
    // A second construction while a cache is registered trips this assertion.
    PF_ASSERT(sharedTextureCache_ == nullptr, "Attempted to allocate a second instance of a singleton.");
}

CCTextureCache::~CCTextureCache() {
    // Only the registered instance clears the pointer, so destroying any other instance leaves the
    // singleton in place.
    if (sharedTextureCache_ == this) sharedTextureCache_ = nullptr;
}

CCTexture2D* CCTextureCache::addImage(const std::string& path) { return addImageRetained(path); }

Ref<CCTexture2D> CCTextureCache::addImageRetained(const std::string& path) {
    PF_ASSERT(!path.empty(), "TextureCache: fileimage MUST not be nill");
    std::lock_guard lock(dictLock_);
    // Dropping "-hd" makes the standard and HD file names share one entry; every lookup and insert
    // below uses this key.
    const std::string key = ccRemoveHDSuffixFromFile(path);
    if (auto found = textures_.find(key); found != textures_.end()) return found->second;
    // Only the PVR suffix picks the PVR loader; everything else is decoded as an ordinary image,
    // from prepared pixels when prepareImages made them.
    if (isPVRPath(ccLowerCased(key))) return addPVRImageLocked(key);
    return loadImageLocked(key);
}

CCTexture2D* CCTextureCache::loadImageLocked(const std::string& key) {
    auto texture = Ref<CCTexture2D>::adopt(new CCTexture2D);
    // A prepared entry is consumed even when its pixels turn out unusable; in that case, or when
    // there was none, the file is decoded again here on the calling thread.
    if (std::optional<CCTexturePixels> prepared = takePreparedLocked(key)) {
        if (!texture->initWithPixels(std::move(*prepared))) return nullptr;
    } else {
        const Ref<Image> image =
            decodedImage(CCFileUtils::fullPathFromRelativePath(key), isReencodedAsPng(key));
        if (!image || !texture->initWithImage(image)) return nullptr;
    }
    // Returns the pointer stored in the map, whose Ref holds the texture; on any failure above
    // nothing is inserted.
    return textures_.emplace(key, std::move(texture)).first->second;
}

void CCTextureCache::prepareImages(const std::vector<std::string>& paths) {
    // Read here on the main thread and copied into each task, because the workers must not read
    // settings that the main thread may change meanwhile.
    const auto maxTextureSize = unsigned(CCConfiguration::sharedConfiguration()->maxTextureSize());
    const CCTexture2DPixelFormat defaultFormat = CCTexture2D::defaultAlphaPixelFormat();
    std::lock_guard lock(dictLock_);
    for (const std::string& path : paths) {
        const std::string key = ccRemoveHDSuffixFromFile(path);
        // Skips keys that are already cached, already pending, or PVR files (addImage never takes
        // these from prepared_), and so also skips duplicate paths within one call.
        if (textures_.contains(key) || prepared_.contains(key) || isPVRPath(ccLowerCased(key))) continue;
        // std::launch::async gives each file its own thread. The destructor of a future from
        // std::async waits for that thread, so dropping an entry blocks until its decode ends; the
        // format stored beside it is checked when the pixels are taken.
        prepared_.emplace(key, PreparedImage{std::async(std::launch::async, preparedPixels,
                                                        CCFileUtils::fullPathFromRelativePath(key),
                                                        isReencodedAsPng(key), defaultFormat, maxTextureSize),
                                             defaultFormat});
    }
}

std::optional<CCTexturePixels> CCTextureCache::takePreparedLocked(const std::string& key) {
    auto found = prepared_.find(key);
    if (found == prepared_.end()) return std::nullopt;
    // The entry is removed before waiting, so it is consumed even if the result is refused below;
    // get() blocks until the worker has returned.
    PreparedImage prepared = std::move(found->second);
    prepared_.erase(found);
    std::optional<CCTexturePixels> pixels = prepared.pixels.get();
    // Pixels converted for a different default alpha format are discarded, and the caller then
    // decodes the file with the current format.
    if (prepared.defaultFormat != CCTexture2D::defaultAlphaPixelFormat()) return std::nullopt;
    return pixels;
}

CCTexture2D* CCTextureCache::addPVRImage(const std::string& path) {
    PF_ASSERT(!path.empty(), "TextureCache: fileimage MUST not be nill");
    std::lock_guard lock(dictLock_);
    return addPVRImageLocked(ccRemoveHDSuffixFromFile(path));
}

CCTexture2D* CCTextureCache::addPVRImageLocked(const std::string& key) {
    // addImageRetained has already looked this key up, so this repeat lookup only matters for
    // direct addPVRImage calls.
    if (auto found = textures_.find(key); found != textures_.end()) return found->second;
    auto texture = Ref<CCTexture2D>::adopt(new CCTexture2D);
    if (!texture->initWithPVRFile(CCFileUtils::fullPathFromRelativePath(key))) return nullptr;
    textures_.emplace(key, texture);
    // The map keeps one reference and the caller receives the other autoreleased, so it goes away
    // when the current pool drains.
    return platform::autoreleased(texture.leak());
}

CCTexture2D* CCTextureCache::addPVRTCImage(const std::string& path, int bpp, bool hasAlpha, int width) {
    PF_ASSERT(!path.empty(), "TextureCache: fileimage MUST not be nill");
    PF_ASSERT(bpp == 2 || bpp == 4, "TextureCache: bpp must be either 2 or 4");
    std::lock_guard lock(dictLock_);
    const std::string key = ccRemoveHDSuffixFromFile(path);
    if (auto found = textures_.find(key); found != textures_.end()) return found->second;

    unsigned char* data = nullptr;
    // A negative length means the file could not be loaded; data is freed below on every path.
    const int length = ccLoadFileIntoMemory(CCFileUtils::fullPathFromRelativePath(key).c_str(), &data);
    // The GL reads a whole level of the side given: a shorter file is refused, not read past.
    Ref<CCTexture2D> texture;
    // Needs a positive width and a file at least as long as one whole level for this bpp and
    // width; otherwise texture stays empty and nothing is cached.
    if (length >= 0 && width > 0 && ccPVRTCLevelLength(unsigned(bpp), unsigned(width)) <= unsigned(length)) {
        texture = Ref<CCTexture2D>::adopt(new CCTexture2D);
        if (texture->initWithPVRTCData(data, 0, bpp, hasAlpha, width))
            textures_.emplace(key, texture);
        else
            texture = nullptr;
    }
    std::free(data);
    return platform::autoreleased(texture.leak());
}

CCTexture2D* CCTextureCache::addCGImage(Image* image, const std::optional<std::string>& key) {
    PF_ASSERT(image != nullptr, "TextureCache: image MUST not be nill");
    std::lock_guard lock(dictLock_);
    // Without a key the texture is made but not cached, so each call builds a new texture.
    if (key) {
        if (auto found = textures_.find(*key); found != textures_.end()) return found->second;
    }
    auto texture = Ref<CCTexture2D>::adopt(new CCTexture2D);
    if (!texture->initWithImage(image)) return nullptr;
    if (key) textures_.emplace(*key, texture);
    return platform::autoreleased(texture.leak());
}

std::string CCTextureCache::keyForImage(const Image& image) {
    // uniqueID identifies the image for the whole run, unlike its address; %llu prints it in
    // decimal.
    return platform::format("image-%llu", static_cast<unsigned long long>(image.uniqueID()));
}

CCTexture2D* CCTextureCache::textureForKey(const std::string& key) {
    std::lock_guard lock(dictLock_);
    auto found = textures_.find(key);
    // A raw pointer, not retained: it stays valid only while the map or some other holder keeps
    // the texture.
    return found == textures_.end() ? nullptr : found->second.get();
}

void CCTextureCache::removeAllTextures() {
    std::lock_guard lock(dictLock_);
    textures_.clear();
    // Clearing prepared_ destroys the pending futures, which blocks until their worker threads
    // have finished.
    prepared_.clear();
}

void CCTextureCache::removeUnusedTextures() {
    std::lock_guard lock(dictLock_);
    // A retain count of 1 means only the map's Ref holds the texture; textures held by anything
    // else stay cached.
    std::erase_if(textures_, [](const auto& entry) { return entry.second->retainCount() == 1; });
}

void CCTextureCache::removeTexture(CCTexture2D* texture) {
    if (!texture) return;
    std::lock_guard lock(dictLock_);
    // Scans every entry and erases each key that maps to this texture.
    std::erase_if(textures_, [texture](const auto& entry) { return entry.second.get() == texture; });
}

void CCTextureCache::removeTextureForKey(const std::string& key) {
    std::lock_guard lock(dictLock_);
    textures_.erase(key);
}

std::vector<std::string> CCTextureCache::keys() const {
    std::lock_guard lock(dictLock_);
    std::vector<std::string> keys;
    // Keys are copied under the lock, so logging and description work on a snapshot without
    // holding it.
    for (const auto& entry : textures_) keys.push_back(entry.first);
    return keys;
}

void CCTextureCache::showTextureCache() {
    for (const std::string& key : keys())
        platform::logDebug("--------------->ShowTextureCache    %s", key.c_str());
}

std::string CCTextureCache::description() const {
    const std::vector<std::string> keyList = keys();
    std::string joined;
    // Keys are joined with ", " between them; an empty cache gives empty parentheses.
    for (const std::string& key : keyList) joined += (joined.empty() ? "" : ", ") + key;
    // The address is truncated to 32 bits for %08X.
    return platform::format("<%s = %08X | num of textures =  %i | keys: (%s)>", className().c_str(),
                            static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), int(keyList.size()),
                            joined.c_str());
}

// ---- asynchronous loading ----

Ref<EAGLContext> CCTextureCache::auxGLContext() {
    std::lock_guard lock(auxContextLock_);
    if (!auxGLcontext_) {
        // The context joins the share group of the context current on the calling thread, so
        // textures the loader uploads are visible there. With no current context none is made, and
        // a later request tries again.
        EAGLContext* current = EAGLContext::currentContext();
        if (current)
            auxGLcontext_ = Ref<EAGLContext>::adopt(
                EAGLContext::newContext(platform::EAGLRenderingAPI::OpenGLES1, current->sharegroup()));
    }
    return auxGLcontext_;
}

void CCTextureCache::addImageAsync(const std::string& path, platform::Object* target,
                                   SEL_TextureLoaded selector) {
    PF_ASSERT(!path.empty(), "TextureCache: fileimage MUST not be nill");
    const std::string key = ccRemoveHDSuffixFromFile(path);
    // Fast path: a cached texture is reported synchronously, before this returns, and no thread is
    // started.
    if (CCTexture2D* cached = textureForKey(key)) {
        callTarget(target, selector, cached);
        return;
    }
    // Contexts are made on the main thread; the loader only makes its one current.
    const unsigned loader = nextLoader_++;
    AsyncRequest request{target, selector, key, auxGLContext(), &platform::RunLoop::main(), loader};
    // The completion runs on this thread, so it cannot come before the thread is registered.
    loaders_.emplace(loader,
                     std::thread([cache = Ref<CCTextureCache>(this), request = std::move(request)]() mutable {
                         // The Ref copy of this retains the cache for the thread; leak hands that
                         // reference to addImageWithAsyncObject, which adopts it.
                         cache.leak()->addImageWithAsyncObject(std::move(request));
                     }));
}

void CCTextureCache::joinLoader(unsigned loader) {
    // An unknown id returns without doing anything.
    auto found = loaders_.find(loader);
    if (found == loaders_.end()) return;
    // Waits out the thread's last steps after it posted this completion; it must be joined before
    // erase, because destroying a joinable std::thread terminates the program.
    found->second.join();
    loaders_.erase(found);
}

void CCTextureCache::addImageWithAsyncObject(AsyncRequest request) {
    // Adopts the reference the thread was started with; it goes back with the completion so the
    // cache, and any texture it alone holds, is released on the main thread.
    auto self = Ref<CCTextureCache>::adopt(this);
    // Stays null when no context could be made current or when the load failed.
    Ref<CCTexture2D> texture;
    {
        std::lock_guard lock(contextLock_);
        // A null context, or failure to make it current, skips the load; the completion still
        // runs, with nullptr.
        if (request.context && EAGLContext::setCurrentContext(request.context)) {
            {
                // What the load autoreleased goes while its context is still current.
                platform::AutoreleasePool pool;
                // Retained under the lock: the main thread may drop the cache's reference at once.
                texture = addImageRetained(request.key);
            }
            // The upload must be complete before the renderer's context samples the texture.
            glFinish();
            (void)EAGLContext::setCurrentContext(nullptr);  // letting go cannot fail in a way that matters
        }
    }
    // Without a context nothing was loaded, and the target hears so rather than waiting forever.
    platform::RunLoop* mainLoop = request.mainLoop;
    // Moving self and the texture into the completion means their releases happen on the main
    // loop, after the target has been called.
    mainLoop->perform([self = std::move(self), request = std::move(request), texture = std::move(texture)] {
        self->joinLoader(request.loader);
        callTarget(request.target, request.selector, texture);
    });
}

}  // namespace nimbrel2d
