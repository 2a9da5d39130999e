// Any bytes as a skin description and a page (split at the first NUL byte): every element of the
// page laid out, drawn with the skin, touched, highlighted and updated.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/queues/CCFetchQueue.h"
#include "Quillet/core/server/CCUIDescription.h"
#include "Quillet/ui/skinned/CCSkinnedView.h"
#include "Quillet/ui/theme/CCTheming.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/FileLocations.h"
#include "platform/ui/GraphicsContext.h"

namespace {

/// Holds nothing and forgets what it is asked to queue: no fetch leaves the process.
class NoFetches : public quillet::CCFetchQueue {
public:
    // Returns null for every URL, so no view ever gets cached server data from this queue.
    quillet::CCAbstractServerData* serverDataForURL(const platform::net::URL&) const override {
        return nullptr;
    }
    // Drops the request and returns 0; nothing is kept.
    int queueServerData(quillet::CCAbstractServerData*, int, int) override { return 0; }
};

/// A documents folder of this process with an empty theme "t" made current, once.
void setUpTheme() {
    // The lambda runs once per process and its result is kept, so each later call only rechecks
    // it.
    static const bool done = [] {
        char pattern[] = "/tmp/skinned_view.XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        platform::FileLocations::setDocumentsPath(pattern);
        // The folder for theme "t" must exist under the documents path first; setup counts as done
        // only when setCurrentTheme returns "t".
        std::filesystem::create_directories(std::string(pattern) + "/quillet_themes/t/t");
        return quillet::CCTheming::sharedInstance()->setCurrentTheme("t") == "t";
    }();
    // A failed setup aborts on every input, not just the first.
    if (!done) std::abort();
}

void exercise(const platform::Value& element, const platform::Value& skin) {
    // Static, so one queue outlives every view that is given its address.
    static NoFetches fetches;
    // Declared before the view, so the view is destroyed before the form model whose address it
    // was given.
    platform::Value::Dictionary formModel;
    auto view = platform::makeRef<quillet::CCSkinnedView>(element, skin, platform::CGRect{{0, 0}, {64, 48}},
                                                          &formModel, false);
    view->setFetchQueue(&fetches);
    view->setBadgesEnabled(true);
    view->setShouldHighlightOnTouch(true);
    view->updateFrameForContent();
    view->sizeThatFits({64, 48});
    // The surface matches the view's 64 x 48 frame.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 48);
    cairo_t* cairo = cairo_create(surface);
    {
        // The inner block ends the scope and the context before the cairo objects they wrap are
        // destroyed below.
        platform::ui::GraphicsContext context(cairo);
        platform::ui::GraphicsContext::Scope scope(&context);
        view->drawRect(view->bounds());
        // One point near the top-left corner, one inside, and one near the far corner of the 64 x
        // 48 frame.
        for (const platform::CGPoint point :
             {platform::CGPoint{1, 1}, platform::CGPoint{20, 20}, platform::CGPoint{60, 40}})
            view->touchAtPoint(point);
        view->setHighlighted(true);
        // Updating with the same element while highlighted, then drawing again, exercises the
        // redraw of an already laid-out view.
        view->updateWithUIElement(element, &formModel, true);
        view->drawRect(view->bounds());
        view->setHighlighted(false);
    }
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setUpTheme();
    platform::AutoreleasePool pool;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // With no NUL, split is npos: the whole input is the skin and no page is read. Example:
    // "{}\0{"a":1}" gives skin "{}" and page {"a":1}.
    const std::size_t split = bytes.find('\0');
    const std::optional<platform::Value> skin = quillet::JSONValue(bytes.substr(0, split));
    // The check is needed because npos + 1 wraps to 0 and would reread the whole input as the
    // page.
    const std::optional<platform::Value> page =
        split == std::string_view::npos ? std::nullopt : quillet::JSONValue(bytes.substr(split + 1));
    // A skin that fails to parse becomes a default Value instead of ending the input.
    const platform::Value skinValue = skin.value_or(platform::Value());

    auto description = platform::Ref<quillet::CCUIDescription>::adopt(new quillet::CCUIDescription);
    description->initWithURL(std::nullopt, 10, 0);
    // Only a dictionary page becomes the main data; any other page still reaches exercise below as
    // a whole value.
    if (page && page->isDictionary()) description->_mainDataDictionary = page->asDictionary();
    // Each element the description yields for a group and item is exercised; null elements are
    // skipped.
    for (int group = 0; group < description->numberOfGroups(); ++group)
        for (int item = 0; item < description->itemsInGroup(group); ++item)
            if (const platform::Value* element = description->elementForItem(item, group))
                exercise(*element, skinValue);
    if (const platform::Value* flat = description->flatUIElement()) exercise(*flat, skinValue);
    // The whole page, or a default Value when there is none, is also exercised as one element.
    exercise(page.value_or(platform::Value()), skinValue);
    // Both results are discarded; the calls run only over the loaded data.
    description->containsActivateUi();
    description->uiElementForRedirect();
    return 0;
}
