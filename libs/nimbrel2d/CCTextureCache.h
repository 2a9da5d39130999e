#pragma once

#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "libs/nimbrel2d/CCTexture2D.h"
#include "platform/app/EAGLContext.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "platform/graphics/Image.h"

namespace nimbrel2d {

/// The method an asynchronous load calls on its target with the texture (nullptr when none).
using SEL_TextureLoaded = void (platform::Object::*)(CCTexture2D*);

/// The one shared store of textures, keyed by image path: every user of an image file shares one
/// GL texture. Images load on first request, by the file's suffix (PVR, JPEG, other images), on the
/// calling thread or on a loader thread whose GL context shares the renderer's textures. Every
/// accessor takes the dictionary's lock, so loader threads may insert while the main thread looks
/// up and removes.
/// Threads: every call is safe from any thread except addImageAsync, prepareImages and
/// purgeSharedTextureCache, which belong to the main thread (they start and join the loader
/// threads). prepareImages decodes on threads of its own, each waited for when its pixels are
/// taken, or when the cache drops them.
class CCTextureCache : public platform::Object {
public:
    /// The singleton, created on first use. A second instance fails the assertion "Attempted to
    /// allocate a second instance of a singleton.".
    static CCTextureCache* sharedTextureCache();
    /// Releases the singleton (and every texture nothing else holds); the next use makes a new one.
    static void purgeSharedTextureCache();

    CCTextureCache();

    /// The texture of the image file (owned by the cache), loading it on the first request; nullptr
    /// when the file is missing, undecodable or too big, and then nothing is cached. The key is the
    /// path without a "-hd" suffix (at content scale 2); the file is looked up in the bundle.
    CCTexture2D* addImage(const std::string& path);

    /// Calls `selector` on `target` on the main run loop with the texture of the file (nullptr when
    /// none could be made), loading it on a thread of its own unless it is cached: then the call is
    /// made at once, before this returns. The target is retained until called. The loader's GL
    /// context joins the share group of the context current on the calling thread at the first
    /// request; without one, requests are answered with nullptr.
    void addImageAsync(const std::string& path, platform::Object* target, SEL_TextureLoaded selector);

    /// Starts decoding the image files (those not cached or being prepared, PVR files aside) side by
    /// side, each on a thread of its own that also converts it into the pixels of its texture: the
    /// first addImage of each then waits for its thread if need be and only uploads. For pictures
    /// wanted soon, all at once (the game's start-up). A picture that could not be prepared, or
    /// was prepared before the default pixel format changed, is loaded by addImage as any other.
    void prepareImages(const std::vector<std::string>& paths);

    /// An autoreleased texture of the image, cached under `key` when one is given (and the cached one
    /// returned when the key is already there); nullptr when no texture can be made.
    CCTexture2D* addCGImage(platform::Image* image, const std::optional<std::string>& key);
    /// The key for an image that has no name of its own: unique to that image for the whole run
    /// (never an address that a later image could reuse).
    static std::string keyForImage(const platform::Image& image);

    /// The texture of a PVR file (plain, ".ccz" or ".gz"), cached under its key.
    CCTexture2D* addPVRImage(const std::string& path);
    /// The texture of a file of raw PVRTC data (one level, no header) of a square `width` pixels a
    /// side; `bpp` must be 2 or 4.
    CCTexture2D* addPVRTCImage(const std::string& path, int bpp, bool hasAlpha, int width);

    /// The texture cached under exactly this key, or nullptr.
    CCTexture2D* textureForKey(const std::string& key);

    void removeAllTextures();
    /// Drops every texture that nothing but the cache holds.
    void removeUnusedTextures();
    /// Drops every key under which this texture is cached; nullptr does nothing.
    void removeTexture(CCTexture2D* texture);
    void removeTextureForKey(const std::string& key);

    /// Logs one line per key.
    void showTextureCache();
    std::string description() const override;

protected:
    ~CCTextureCache() override;

private:
    struct AsyncRequest;
    /// An image being decoded and converted by prepareImages, with the default format it used.
    struct PreparedImage {
        std::future<std::optional<CCTexturePixels>> pixels;
        CCTexture2DPixelFormat defaultFormat;
    };

    /// addImage, with the caller's own reference taken before the lock is let go.
    platform::Ref<CCTexture2D> addImageRetained(const std::string& path);
    /// addPVRImage with dictLock_ held.
    CCTexture2D* addPVRImageLocked(const std::string& key);
    /// Makes and caches the texture of an image file with dictLock_ held.
    CCTexture2D* loadImageLocked(const std::string& key);
    /// The pixels prepareImages made for the key, waited for and let go of by the cache; nothing
    /// when none were prepared or they cannot be used. dictLock_ held.
    std::optional<CCTexturePixels> takePreparedLocked(const std::string& key);
    /// The loader's context, created on first need in the calling thread's share group.
    platform::Ref<platform::EAGLContext> auxGLContext();
    void addImageWithAsyncObject(AsyncRequest request);
    /// Waits for a loader thread that has posted its completion to be gone.
    void joinLoader(unsigned loader);
    std::vector<std::string> keys() const;

    // Lock order: contextLock_ before dictLock_ (a loader holds both while it loads);
    // auxContextLock_ is never held with another.
    std::map<std::string, platform::Ref<CCTexture2D>> textures_;
    std::map<std::string, PreparedImage> prepared_;  // guarded by dictLock_
    mutable std::recursive_mutex dictLock_;
    /// Held by a loader for the whole of its load: one load at a time on the one context.
    std::mutex contextLock_;
    /// Held only to create or read auxGLcontext_, so a request never waits for a running load.
    std::mutex auxContextLock_;
    platform::Ref<platform::EAGLContext> auxGLcontext_;
    /// Loader threads by request, touched on the main thread only. Each is joined when its
    /// completion runs, so none is still tearing down its GL state when the program goes on or ends.
    std::map<unsigned, std::thread> loaders_;
    unsigned nextLoader_ = 0;
};

}  // namespace nimbrel2d
