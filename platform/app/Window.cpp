#include "platform/app/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <utility>

#include "platform/app/Application.h"
#include "platform/app/EAGLContext.h"
#include "platform/app/EAGLSharegroup.h"
#include "platform/app/GLState.h"
#include "platform/app/Letterbox.h"
#include "platform/app/OpenGLES.h"
#include "platform/app/Screen.h"
#include "platform/app/TouchTracker.h"
#include "platform/app/Video.h"
#include "platform/app/View.h"
#include "platform/app/WindowOverlay.h"
#include "platform/foundation/Failure.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/PixelMath.h"

namespace platform {

namespace {
int nextPowerOfTwo(int value) {
    int pot = 1;
    while (pot < value) pot <<= 1;
    return pot;
}

double secondsOf(Uint32 sdlTimestamp) { return sdlTimestamp / 1000.0; }

/// How far one notch of the wheel scrolls, in points.
constexpr float kWheelNotch = 40;

/// The wheel's turn in points towards the end of the content: a turn away from the user scrolls
/// back up, as it does everywhere on the desktop.
CGPoint wheelDelta(const SDL_MouseWheelEvent& wheel) {
    const float flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    return CGPointMake(flip * wheel.preciseX * kWheelNotch, -flip * wheel.preciseY * kWheelNotch);
}

/// A new texture of the current context, bound, sampled pixel for pixel.
GLuint newPixelTexture() {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}
}  // namespace

Window* Window::mainScreenWindow() { return windowWithFrame(Screen::bounds()); }

Window* Window::windowWithFrame(CGRect frame, std::string* error) {
    auto* window = new Window;
    return autoreleaseIfInitialised(window, window->initWithFrame(frame, error));
}

bool Window::initWithFrame(CGRect frame, std::string* error) {
    window_ = video::createGLWindow("Vantorals", static_cast<int>(frame.size.width),
                                    static_cast<int>(frame.size.height), /*hidden=*/true);
    if (!window_) return fail(error, std::string("cannot create a window: ") + SDL_GetError());
    frame_ = frame;
    touches_ = std::make_unique<TouchTracker>(this);
    Application::sharedApplication().registerWindow(this);
    return true;
}

Window::~Window() {
    if (window_) Application::sharedApplication().unregisterWindow(this);
    deletePresenter();
    if (rootView_) rootView_->window_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
}

std::uint32_t Window::windowID() const { return SDL_GetWindowID(window_); }

CGSize Window::pixelSize() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return CGSizeMake(width, height);
}

void Window::setSize(CGSize size) {
    SDL_SetWindowSize(window_, static_cast<int>(size.width), static_cast<int>(size.height));
    resized();
}

void Window::resized() {
    if (resizable_) {
        // The points stay; the last frame is shown again at the new scale.
        if (presenter_) presentOverlay();
        return;
    }
    const CGSize size = systemSize();
    if (frame_.size == size) return;
    frame_.size = size;
    if (rootView_) rootView_->setFrame(bounds());
}

CGSize Window::systemSize() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return CGSizeMake(width, height);
}

CGPoint Window::pointAt(float x, float y) const {
    if (!resizable_) return CGPointMake(x, y);
    return Letterbox(frame_.size, systemSize()).toContent(CGPointMake(x, y));
}

CGRect Window::contentInPixels() const {
    const CGSize pixels = pixelSize();
    if (!resizable_) return CGRect{CGPointZero, pixels};
    return Letterbox(frame_.size, pixels).shown();
}

void Window::makeResizable() {
    resizable_ = true;
    SDL_SetWindowResizable(window_, SDL_TRUE);
}

bool Window::isFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::toggleFullscreen() {
    if (!resizable_) return;
    SDL_SetWindowFullscreen(window_, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    resized();
}

bool Window::fitToDesktop() {
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect usable;
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return false;
    // The frame the window manager adds takes room too; it is known only once the manager framed
    // the window (0 before, and where there is no manager).
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
    const bool framed = top || left || bottom || right;
    const CGSize room = CGSizeMake(usable.w - left - right, usable.h - top - bottom);
    const float scale = std::min(1.0f, Letterbox(frame_.size, room).scale());
    const int width = static_cast<int>(frame_.size.width * scale);
    const int height = static_cast<int>(frame_.size.height * scale);
    fittedSize_ = CGSizeMake(width, height);
    SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowPosition(window_, usable.x + left + (static_cast<int>(room.width) - width) / 2,
                          usable.y + top + (static_cast<int>(room.height) - height) / 2);
    return framed;
}

void Window::setRootView(View* view) {
    if (rootView_ == view) return;
    if (rootView_) rootView_->window_ = nullptr;
    rootView_ = view;
    if (!view) return;
    view->window_ = this;
    view->frame_ = bounds();
    view->layoutSubviews();
}

void Window::makeKeyAndVisible() {
    SDL_ShowWindow(window_);
    // Fitted again once the window manager has framed it (the window events after showing).
    if (resizable_) awaitingFrame_ = !fitToDesktop();
    Application::sharedApplication().keyWindow_ = this;
}

void Window::deletePresenter() {
    if (!presenter_) return;
    {
        video::CurrentContextKeeper keeper;
        SDL_GL_MakeCurrent(window_, presenter_);
        if (presentTexture_) GLState::deleteTextures(1, &presentTexture_);
        if (overlayTexture_) GLState::deleteTextures(1, &overlayTexture_);
    }
    SDL_GL_DeleteContext(std::exchange(presenter_, nullptr));
    presenterGroup_ = nullptr;
    presentTexture_ = 0;
    textureWidth_ = textureHeight_ = 0;
    overlayTexture_ = 0;
    overlayTextureWidth_ = overlayTextureHeight_ = 0;
    framePending_ = false;
    notedRenderbuffer_ = 0;
}

bool Window::makePresenterCurrent() {
    if (!presenter_) {
        // Shares with the current context when sharePresenterWith() asks, else with nothing.
        presenter_ = SDL_GL_CreateContext(window_);
        if (!presenter_) {
            logMessage("Window: cannot create a presentation context: %s", SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(window_, presenter_);
        // Frames are paced by the frame driver's clock: a swap must never wait for the display.
        SDL_GL_SetSwapInterval(0);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glClearColor(0, 0, 0, 1);
        return true;
    }
    return SDL_GL_MakeCurrent(window_, presenter_) == 0;
}

bool Window::sharePresenterWith(EAGLContext* source) {
    if (presenter_ && presenterGroup_ == source->sharegroup()) return true;
    deletePresenter();
    video::CurrentContextKeeper keeper;  // the source stays current for the caller
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    const bool made = makePresenterCurrent();
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (made) presenterGroup_ = source->sharegroup();
    return made;
}

void Window::prepareTexture(int width, int height, bool hasAlpha) {
    if (!presentTexture_)
        presentTexture_ = newPixelTexture();
    else
        glBindTexture(GL_TEXTURE_2D, presentTexture_);
    if (width <= textureWidth_ && height <= textureHeight_ && hasAlpha == textureHasAlpha_) return;
    // A framebuffer without alpha can only be copied into a texture without alpha.
    textureWidth_ = nextPowerOfTwo(width);
    textureHeight_ = nextPowerOfTwo(height);
    textureHasAlpha_ = hasAlpha;
    const GLenum format = hasAlpha ? GL_RGBA : GL_RGB;
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), textureWidth_, textureHeight_, 0, format, GL_UNSIGNED_BYTE,
                 nullptr);
}

bool Window::isOnScreen() const {
    static const bool offscreenDriver = SDL_strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0;
    return !offscreenDriver && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0;
}

bool Window::presentFramebuffer(EAGLContext* source, unsigned renderbuffer, int width, int height,
                                bool hasAlpha, CGRect frameInWindow) {
    if (!source || !sharePresenterWith(source)) return false;
    textureFrame_ = Frame{width, height, frameInWindow};
    framePending_ = true;
    glFlush();  // the presentation context reads the frame next
    if (!isOnScreen()) {
        notedRenderbuffer_ = renderbuffer;
        notedHasAlpha_ = hasAlpha;
        return true;
    }
    notedRenderbuffer_ = 0;
    // The copy stays on the GL side, in the source context; only the texture binding is borrowed.
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    prepareTexture(width, height, hasAlpha);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    glBindTexture(GL_TEXTURE_2D, GLuint(boundTexture));
    glFlush();

    video::CurrentContextKeeper keeper;
    if (!makePresenterCurrent()) return false;
    drawFrame();
    SDL_GL_SwapWindow(window_);
    return true;
}

void Window::drawFrame() {
    framePending_ = false;
    CGSize pixels = pixelSize();
    glViewport(0, 0, static_cast<GLsizei>(pixels.width), static_cast<GLsizei>(pixels.height));
    glClear(GL_COLOR_BUFFER_BIT);  // black, the bars of a resizable window included
    if (presentTexture_ && textureFrame_.width > 0) {
        // The view's rectangle in the surface's pixels, y up.
        const CGRect inWindow = textureFrame_.inWindow;
        const CGRect content = contentInPixels();
        float sx = frame_.size.width > 0 ? content.size.width / frame_.size.width : 1;
        float sy = frame_.size.height > 0 ? content.size.height / frame_.size.height : 1;
        glViewport(static_cast<GLint>(content.origin.x + inWindow.origin.x * sx),
                   static_cast<GLint>(pixels.height - content.origin.y -
                                      (inWindow.origin.y + inWindow.size.height) * sy),
                   static_cast<GLsizei>(inWindow.size.width * sx),
                   static_cast<GLsizei>(inWindow.size.height * sy));
        const GLfloat s = static_cast<GLfloat>(textureFrame_.width) / textureWidth_;
        const GLfloat t = static_cast<GLfloat>(textureFrame_.height) / textureHeight_;
        const GLfloat vertices[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        const GLfloat texCoords[] = {0, 0, s, 0, 0, t, s, t};
        glBindTexture(GL_TEXTURE_2D, presentTexture_);
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    drawOverlay();
}

void Window::setOverlay(WindowOverlay* overlay) {
    if (overlay == overlay_) return;
    if (overlay_) cancelTouches(0);
    overlay_ = overlay;
    // A new overlay uploads all its rows.
    overlayTextureWidth_ = overlayTextureHeight_ = 0;
}

void Window::drawOverlay() {
    lastOverlayUploadRows_ = 0;
    if (!overlay_ || !overlay_->hasContent()) return;
    const OverlayPixels pixels = overlay_->preparePixels();
    if (pixels.width <= 0 || pixels.height <= 0) return;
    if (!overlayTexture_)
        overlayTexture_ = newPixelTexture();
    else
        glBindTexture(GL_TEXTURE_2D, overlayTexture_);
    const bool resized = pixels.width > overlayTextureWidth_ || pixels.height > overlayTextureHeight_;
    if (resized) {
        overlayTextureWidth_ = nextPowerOfTwo(pixels.width);
        overlayTextureHeight_ = nextPowerOfTwo(pixels.height);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, overlayTextureWidth_, overlayTextureHeight_, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    }
    uploadOverlayRows(pixels, resized);

    // Over the window's points, top row first; premultiplied colours.
    const CGRect content = contentInPixels();
    glViewport(static_cast<GLint>(content.origin.x),
               static_cast<GLint>(pixelSize().height - content.origin.y - content.size.height),
               static_cast<GLsizei>(content.size.width), static_cast<GLsizei>(content.size.height));
    const GLfloat s = static_cast<GLfloat>(pixels.width) / overlayTextureWidth_;
    const GLfloat t = static_cast<GLfloat>(pixels.height) / overlayTextureHeight_;
    const GLfloat vertices[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const GLfloat texCoords[] = {0, t, s, t, 0, 0, s, 0};
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_BLEND);
}

void Window::uploadOverlayRows(const OverlayPixels& pixels, bool everything) {
    const std::vector<RowBand> rows =
        everything ? std::vector<RowBand>{{0, pixels.height}} : pixels.changedRows;
    std::vector<std::uint8_t> rgba;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (const RowBand& band : rows) {
        const int first = std::max(band.first, 0), end = std::min(band.first + band.count, pixels.height);
        if (end <= first) continue;
        rgba.resize(std::size_t(end - first) * pixels.width * 4);
        for (int y = first; y < end; ++y)
            pixel::argbWordsToRGBA(
                reinterpret_cast<const std::uint32_t*>(pixels.data + std::size_t(y) * pixels.stride),
                std::size_t(pixels.width), &rgba[std::size_t(y - first) * pixels.width * 4]);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, pixels.width, end - first, GL_RGBA, GL_UNSIGNED_BYTE,
                        rgba.data());
        lastOverlayUploadRows_ += end - first;
    }
}

void Window::presentOverlay() {
    video::CurrentContextKeeper keeper;
    if (!makePresenterCurrent()) return;
    framePending_ = true;
    if (!isOnScreen()) return;
    if (notedRenderbuffer_) copyNotedRenderbuffer();
    drawFrame();
    SDL_GL_SwapWindow(window_);
}

void Window::setTextInputActive(bool active) {
    if (active == (SDL_IsTextInputActive() == SDL_TRUE)) return;
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void Window::copyNotedRenderbuffer() {
    const GLuint renderbuffer = std::exchange(notedRenderbuffer_, 0);
    // Renderbuffers are shared with the frame's context, framebuffers are not: a short-lived one
    // here reads it. A renderbuffer deleted since leaves the texture as it was.
    if (!glIsRenderbufferOES(renderbuffer)) return;
    GLuint framebuffer = 0;
    glGenFramebuffersOES(1, &framebuffer);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                 renderbuffer);
    prepareTexture(textureFrame_.width, textureFrame_.height, notedHasAlpha_);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, textureFrame_.width, textureFrame_.height);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    glDeleteFramebuffersOES(1, &framebuffer);
}

std::vector<std::uint8_t> Window::captureContents() {
    video::CurrentContextKeeper keeper;
    if (!makePresenterCurrent()) return {};
    if (notedRenderbuffer_) copyNotedRenderbuffer();
    if (framePending_) drawFrame();
    CGSize pixels = pixelSize();
    int width = static_cast<int>(pixels.width), height = static_cast<int>(pixels.height);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

void Window::cancelTouches(double timestamp) { touches_->cancelAll(timestamp); }

void Window::handleEvent(const SDL_Event& event) {
    auto point = [this](float x, float y) { return pointAt(x, y); };
    switch (event.type) {
        case SDL_WINDOWEVENT:
            if (awaitingFrame_) {
                // A size other than the fitted one is the user's: theirs from then on.
                const bool resizedByUser = event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
                                           CGSizeMake(event.window.data1, event.window.data2) != fittedSize_;
                awaitingFrame_ = !resizedByUser && !fitToDesktop();
            }
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_RESIZED)
                resized();
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            TouchTracker::Contact contact{f.touchId, f.fingerId};
            const CGSize over = resizable_ ? systemSize() : frame_.size;
            CGPoint location = pointAt(f.x * over.width, f.y * over.height);
            double time = secondsOf(f.timestamp);
            if (event.type == SDL_FINGERDOWN)
                touches_->began(contact, location, time);
            else if (event.type == SDL_FINGERMOTION)
                touches_->moved(contact, location, time);
            else
                touches_->ended(contact, location, time);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (event.type == SDL_MOUSEBUTTONDOWN)
                touches_->began(TouchTracker::mouse, point(event.button.x, event.button.y),
                                secondsOf(event.button.timestamp), event.button.clicks);
            else
                touches_->ended(TouchTracker::mouse, point(event.button.x, event.button.y),
                                secondsOf(event.button.timestamp));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            touches_->moved(TouchTracker::mouse, point(event.motion.x, event.motion.y),
                            secondsOf(event.motion.timestamp));
            break;
        case SDL_MOUSEWHEEL:
            if (overlay_)
                overlay_->scrollWheel(point(float(event.wheel.mouseX), float(event.wheel.mouseY)),
                                      wheelDelta(event.wheel));
            break;
        case SDL_TEXTINPUT:
            if (overlay_) overlay_->insertText(event.text.text);
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F11 && resizable_ && !event.key.repeat) {
                toggleFullscreen();
                break;
            }
            if (event.key.keysym.sym == SDLK_ESCAPE && overlay_ && overlay_->hasContent()) {
                if (!event.key.repeat) overlay_->cancel();
                break;
            }
            if (!overlay_ || !SDL_IsTextInputActive()) break;
            if (event.key.keysym.sym == SDLK_BACKSPACE) overlay_->deleteBackward();
            if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
                overlay_->insertText("\n");
            break;
        default:
            break;
    }
}

}  // namespace platform
