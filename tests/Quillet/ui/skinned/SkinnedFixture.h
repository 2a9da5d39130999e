/*
 * Shared fixture for skinned view tests. SkinnedTest loads a theme named "skins" of skin
 * descriptions and solid-colour PNGs, builds CCSkinnedViews writing into one form model, and
 * releases the CCDataStore singleton at teardown. Drawing renders a view into a cairo ARGB32
 * surface of the view's size and reads pixels back as straight colour; count(), rowsWith() and the
 * colour tests let assertions measure what was drawn. RecordingDelegate and NotificationRecorder
 * turn delegate calls and posted notifications into vectors that tests compare.
 */
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/ui/skinned/CCSkinnedView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/GraphicsContext.h"
#include "tests/support/ThemeFixture.h"

namespace skinnedtest {

/// One pixel of a drawing, straight colour.
struct Pixel {
    // Each channel is 0 to 255, with colour not multiplied by alpha.
    int red, green, blue, alpha;
};

/// What a view drew into a surface of its own size.
class Drawing {
public:
    // int() truncates the bounds, so a fractional size loses its fraction; the view then draws its
    // whole bounds into the surface.
    explicit Drawing(platform::ui::View& view)
        : width_(int(view.bounds().size.width)),
          height_(int(view.bounds().size.height)),
          surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_), cairo_surface_destroy) {
        cairo_t* cairo = cairo_create(surface_.get());
        {
            // The inner block ends the scope and the context before cairo_destroy frees the
            // cairo_t they use.
            platform::ui::GraphicsContext context(cairo);
            platform::ui::GraphicsContext::Scope scope(&context);
            view.drawRect(view.bounds());
        }
        cairo_destroy(cairo);
        // Flushed so that the direct reads of the surface's data in at() see every drawn pixel.
        cairo_surface_flush(surface_.get());
    }
    // No bounds check: x must be below width_ and y below height_.
    Pixel at(int x, int y) const {
        // Rows are stepped by the stride, which may be wider than 4 * width_.
        const auto* row =
            cairo_image_surface_get_data(surface_.get()) + y * cairo_image_surface_get_stride(surface_.get());
        // ARGB32 stores each pixel as a native 32-bit word: alpha in the top byte, then red, green
        // and blue.
        const std::uint32_t word = reinterpret_cast<const std::uint32_t*>(row)[x];
        const int alpha = int(word >> 24);
        const auto straight = [&](int shift) {
            // This undoes cairo's premultiplication. For example, a word 0x80400000 has alpha 128
            // and red 64, giving 64 * 255 / 128 = 127. Alpha 0 gives 0, which avoids dividing by
            // zero.
            return alpha ? int((word >> shift) & 0xFF) * 255 / alpha : 0;
        };
        return {straight(16), straight(8), straight(0), alpha};
    }
    /// The rows of the rectangle holding a pixel for which `test` holds.
    template <typename Test>
    int rowsWith(int x0, int y0, int x1, int y1, Test test) const {
        int rows = 0;
        // Half-open ranges; a row counts once if any pixel in it passes.
        for (int y = y0; y < y1; ++y) rows += count(x0, y, x1, y + 1, test) > 0 ? 1 : 0;
        return rows;
    }
    /// Pixels inside the rectangle for which `test` holds.
    template <typename Test>
    int count(int x0, int y0, int x1, int y1, Test test) const {
        int found = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) found += test(at(x, y)) ? 1 : 0;
        return found;
    }

private:
    int width_, height_;
    // cairo_surface_destroy frees the surface, which makes Drawing move-only.
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface_;
};

// Thresholds leave room for blending and antialiasing: a present channel must be above 200, absent
// ones below 60, and alpha nearly opaque.
inline bool isRed(Pixel p) { return p.alpha > 200 && p.red > 200 && p.green < 60 && p.blue < 60; }
inline bool isGreen(Pixel p) { return p.alpha > 200 && p.green > 200 && p.red < 60 && p.blue < 60; }
inline bool isBlue(Pixel p) { return p.alpha > 200 && p.blue > 200 && p.red < 60 && p.green < 60; }
// Black is judged by all three channels being below 40.
inline bool isBlack(Pixel p) { return p.alpha > 200 && p.red < 40 && p.green < 40 && p.blue < 40; }

/// What the delegate was told: "<item id> <item type> <href or nil>" for each press, and how
/// often a remote image was drawn.
class RecordingDelegate : public quillet::CCSkinnedViewDelegate {
public:
    void skinnedViewButtonPressed(quillet::CCSkinnedView&, const std::string& itemId,
                                  const std::string& itemType,
                                  const std::optional<std::string>& themeUrl) override {
        presses.push_back(itemId + " " + itemType + " " + themeUrl.value_or("nil"));
    }
    void dataForRowReady(quillet::CCSkinnedView&) override { ++rowsReady; }
    std::vector<std::string> presses;
    int rowsReady = 0;
};

/// The notifications of one name posted while it lives ("tablelink" unless told otherwise).
class NotificationRecorder {
public:
    explicit NotificationRecorder(std::string name = quillet::kTableLinkNotification) {
        platform::NotificationCenter::defaultCenter().addObserver(this, std::move(name), nullptr,
                                                                  [this](const platform::Notification& note) {
                                                                      // Appended together, so index i of infos and of
                                                                      // senders is the same notification.
                                                                      infos.push_back(note.userInfo);
                                                                      senders.push_back(note.sender);
                                                                  });
    }
    // Unregisters on destruction; copying is deleted because the callback captures this, and a
    // copy would leave it recording into the original.
    ~NotificationRecorder() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
    NotificationRecorder(const NotificationRecorder&) = delete;
    NotificationRecorder& operator=(const NotificationRecorder&) = delete;

    std::vector<platform::Value> infos;
    // Plain pointers, compared only; they keep nothing alive.
    std::vector<platform::Object*> senders;
};

/// The test theme: a row with a background and an outlined name, a button row, a switch form, a
/// tab strip, text of every kind, a status light with a spinner, with their images.
class SkinnedTest : public themetest::ThemeTest {
protected:
    SkinnedTest() {
        // images/bg.png is solid blue, placeholder.png and up.png are green, and down.png, on.png
        // and badge.png are red, which the colour tests look for. Items without a themesrc or
        // image, such as "more" and the id-less button, draw no picture.
        useTheme("skins",
                 {
                     {"row.ctd", R"({"items":[
                {"id":"background","type":"image","themesrc":"images/bg.png","x":0,"y":0,"w":120,"h":40},
                {"id":"name","type":"onelinetext","size":26,"color":"FF0000","bgcolor":"000000",
                 "x":4,"y":4,"w":110,"h":32},
                {"id":"picture","type":"image","themesrc":"images/placeholder.png","x":90,"y":5,"w":20,"h":20},
                {"id":"more","type":"image","x":0,"y":0,"w":1,"h":1}]})"},
                     {"buttons.ctd", R"({"items":[
                {"id":"go","type":"button","image":"images/up.png","depressedimage":"images/down.png",
                 "x":0,"y":0,"w":40,"h":40},
                {"type":"button","x":40,"y":0,"w":40,"h":40}]})"},
                     {"form_switch.ctd", R"({"items":[
                {"id":"switch","type":"switch","depressedimage":"images/on.png","x":40,"y":10,"w":20,"h":20}]})"},
                     {"form_passwordinput.ctd",
                      R"({"items":[{"id":"textinput","type":"textinput","x":0,"y":0,"w":100,"h":30}]})"},
                     {"form_textinput.ctd",
                      R"({"items":[{"id":"textinput","type":"textinput","x":0,"y":0,"w":100,"h":30}]})"},
                     {"tabs.ctd", R"({"items":[
                {"id":"t1","type":"tab","image":"images/up.png","x":0,"y":0,"w":100,"h":30,"href":"quillet://one"},
                {"id":"t2","type":"tab","image":"images/up.png","x":100,"y":0,"w":18,"h":30}]})"},
                     {"texts.ctd", R"({"items":[
                {"id":"shrunk","type":"onelinetext","size":20,"minsize":4,"color":"FF0000","x":0,"y":0,"w":80,"h":40},
                {"id":"cut","type":"onelinetext","size":20,"minsize":4,"halign":"center","color":"0000FF",
                 "x":0,"y":40,"w":80,"h":40},
                {"id":"wrapped","type":"multilinetext","size":12,"color":"FF0000","x":0,"y":80,"w":80,"h":60}]})"},
                     {"note.ctd", R"({"items":[
                {"id":"background","type":"image","themesrc":"images/bg.png","x":0,"y":0,"w":120,"h":40},
                {"id":"body","type":"stretchytext","size":14,"color":"FF0000","x":4,"y":4,"w":112,"h":20}]})"},
                     {"status.ctd", R"({"items":[
                {"id":"online","type":"onlinestatus","onlineimage":"images/up.png","offlineimage":"images/down.png",
                 "x":0,"y":0,"w":20,"h":20},
                {"id":"busy","type":"spinner","x":60,"y":0,"w":40,"h":40}]})"},
                     {"images/bg.png", solidPng(120, 40, 0, 0, 255)},
                     {"images/placeholder.png", solidPng(20, 20, 0, 255, 0)},
                     {"images/up.png", solidPng(40, 40, 0, 255, 0)},
                     {"images/down.png", solidPng(40, 40, 255, 0, 0)},
                     {"images/on.png", solidPng(20, 20, 255, 0, 0)},
                     {"images/global_components/badge.png", solidPng(40, 40, 255, 0, 0)},
                 });
    }
    // Released after every test, so state set on the singleton, like the touch test's activation
    // list, does not carry into the next.
    ~SkinnedTest() override { quillet::CCDataStore::releaseSharedInstance(); }

    // Dereferenced unchecked: the name must be one of the theme's skins.
    const platform::Value& skin(const std::string& name) { return *theming().getSkinDescription(name); }
    // The default frame of 120 by 40 matches the row size the skins are laid out for; every view
    // writes into formModel_.
    platform::Ref<quillet::CCSkinnedView> view(platform::Value element, const std::string& skinName,
                                               platform::CGRect frame = {{0, 0}, {120, 40}}) {
        return platform::makeRef<quillet::CCSkinnedView>(std::move(element), skin(skinName), frame,
                                                         &formModel_, false);
    }

    // Views read and write it by each element's formid.
    platform::Value::Dictionary formModel_;
};

}  // namespace skinnedtest
