#include "platform/webengine/WebEngine.h"

#include <dlfcn.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "platform/app/DisplayLink.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

namespace platform::web {

std::string webModulePath() {
    // Where cmake/Install.cmake puts it under an install prefix.
    static const std::string path = FileLocations::shippedFile(
        "vantorals_web.so", "lib/vantorals/vantorals_web.so", VANTORALS_WEB_MODULE);
    return path;
}

namespace {

class EngineWebView;

/// Runs `step` on the main loop a screen refresh from now, so that a frame may come before it.
void afterARefresh(std::function<void()> step) {
    RunLoop::main().scheduleTimer(DisplayLink::kRefreshInterval, false,
                                  [step = std::move(step)](Timer&) { step(); });
}

/// The module, opened once on a thread of its own. The main thread hears of the end of the
/// opening through its run loop; the views made meanwhile wait for it there.
class ModuleOpening {
public:
    static ModuleOpening& shared() {
        static ModuleOpening opening;
        return opening;
    }

    /// Starts the opening unless it has started.
    void start() {
        std::lock_guard lock(mutex_);
        if (thread_.joinable() || done_) return;
        thread_ = std::thread([this, loop = RunLoop::main().reference()] {
            const WebEngineEntry* entry = open();
            {
                std::lock_guard lock(mutex_);
                entry_ = entry;
                done_ = true;
            }
            opened_.notify_all();
            loop->perform([this] { afterARefresh([this] { startEngine(); }); });
        });
    }
    /// The module's entry once the main thread has heard the opening ended and the engine
    /// started (nullptr: either failed), else nullopt.
    std::optional<const WebEngineEntry*> heard() const {
        if (!heard_) return std::nullopt;
        return started_;
    }
    /// The module's entry, waiting for the opening to end (nullptr: it failed).
    const WebEngineEntry* wait() {
        start();
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return done_; });
        return entry_;
    }
    void addWaiting(EngineWebView* view) { waiting_.push_back(view); }
    void removeWaiting(EngineWebView* view) { std::erase(waiting_, view); }

private:
    ModuleOpening() = default;
    ~ModuleOpening() {
        if (thread_.joinable()) thread_.join();
    }

    static const WebEngineEntry* open() {
        // Its symbols of the toolkit and the platform bind to the game's own, which the game
        // exports for it.
        void* module = dlopen(webModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            logMessage(
                "WebEngine: the web engine's module could not be opened (%s); web pages cannot be shown",
                dlerror());
            return nullptr;
        }
        const auto* found = static_cast<const WebEngineEntry*>(dlsym(module, kWebEngineEntryName));
        if (!found)
            logMessage("WebEngine: %s has no %s; web pages cannot be shown", webModulePath().c_str(),
                       kWebEngineEntryName);
        return found;
    }
    /// Starts the engine, then tells the views a refresh later.
    void startEngine() {
        if (entry_ && entry_->startEngine()) started_ = entry_;
        afterARefresh([this] { tellWaiting(); });
    }
    void tellWaiting();

    std::mutex mutex_;
    std::condition_variable opened_;
    std::thread thread_;
    bool done_ = false;                        // guarded by mutex_
    const WebEngineEntry* entry_ = nullptr;    // guarded by mutex_ until done_
    bool heard_ = false;                       // main thread
    const WebEngineEntry* started_ = nullptr;  // main thread
    std::vector<EngineWebView*> waiting_;      // main thread
};

/// A web view that holds the engine's own, which fills it: made at once when the module is open,
/// else when it opens, with the load asked for meanwhile. Its delegate hears the engine's view as
/// if it were this one.
class EngineWebView : public ui::WebView, private ui::WebViewDelegate {
public:
    EngineWebView() {
        setBackgroundColor(Color::white());
        if (const std::optional<const WebEngineEntry*> entry = ModuleOpening::shared().heard()) {
            engineOpened(*entry);
            return;
        }
        ModuleOpening::shared().addWaiting(this);
        ModuleOpening::shared().start();
    }

    /// Puts the engine's view in place and hands it the load asked for meanwhile; without one,
    /// that load fails.
    void engineOpened(const WebEngineEntry* entry) {
        waiting_ = false;
        page_ = entry ? entry->makeIfAvailable() : nullptr;
        if (!page_) return failPending();
        page_->setFrame(bounds());
        page_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        page_->setDelegate(this);
        addSubview(page_.get());
        // The load asked for goes at once, in the same pass: a first load that came a refresh after
        // its view was seen held by the engine for half a second.
        if (auto* request = std::get_if<net::URLRequest>(&pending_)) page_->loadRequest(*request);
        if (auto* markup = std::get_if<Markup>(&pending_))
            page_->loadHTMLString(markup->html, markup->baseURL);
        pending_ = std::monostate{};
    }

    void loadRequest(const net::URLRequest& request) override {
        if (page_) return page_->loadRequest(request);
        ask(request);
    }
    void loadHTMLString(const std::string& html, const std::optional<net::URL>& baseURL) override {
        if (page_) return page_->loadHTMLString(html, baseURL);
        ask(Markup{html, baseURL});
    }
    void stopLoading() override {
        if (page_) return page_->stopLoading();
        if (std::exchange(pending_, std::monostate{}).index() == 0) return;
        const Ref<EngineWebView> self(this);
        if (delegate())
            delegate()->webViewDidFailLoad(
                *this, Error(ui::kWebViewErrorDomain, ui::kWebViewErrorCancelled, "The load was stopped"));
    }
    void reload() override {
        if (page_) page_->reload();
    }
    bool isLoading() const override { return page_ ? page_->isLoading() : pending_.index() != 0; }
    std::string title() override { return page_ ? page_->title() : ""; }
    std::string stringByEvaluatingJavaScript(const std::string& script) override {
        return page_ ? page_->stringByEvaluatingJavaScript(script) : "";
    }

protected:
    ~EngineWebView() override {
        if (waiting_) ModuleOpening::shared().removeWaiting(this);
        if (page_) page_->setDelegate(nullptr);
    }

private:
    struct Markup {
        std::string html;
        std::optional<net::URL> baseURL;
    };

    /// A load asked for before the engine's view stands here: it replaces an earlier one, and
    /// fails on the next turn where the engine was found unable to start.
    void ask(std::variant<std::monostate, net::URLRequest, Markup> load) {
        pending_ = std::move(load);
        if (!waiting_) RunLoop::main().perform([self = Ref<EngineWebView>(this)] { self->failPending(); });
    }
    /// The load asked for fails: there is no engine to show it.
    void failPending() {
        if (std::exchange(pending_, std::monostate{}).index() == 0 || !delegate()) return;
        const Ref<EngineWebView> self(this);  // the delegate may let go of it when told
        delegate()->webViewDidFailLoad(
            *this, Error(ui::kWebViewErrorDomain, kWebViewErrorNoEngine, "Web pages cannot be shown here"));
    }

    bool webViewShouldStartLoad(ui::WebView&, const net::URLRequest& request,
                                ui::WebViewNavigationType type) override {
        return !delegate() || delegate()->webViewShouldStartLoad(*this, request, type);
    }
    void webViewDidStartLoad(ui::WebView&) override {
        if (delegate()) delegate()->webViewDidStartLoad(*this);
    }
    void webViewDidFinishLoad(ui::WebView&) override {
        if (delegate()) delegate()->webViewDidFinishLoad(*this);
    }
    void webViewDidFailLoad(ui::WebView&, const Error& error) override {
        if (delegate()) delegate()->webViewDidFailLoad(*this, error);
    }

    Ref<ui::WebView> page_;
    std::variant<std::monostate, net::URLRequest, Markup> pending_;
    bool waiting_ = true;
};

void ModuleOpening::tellWaiting() {
    heard_ = true;
    // A view told may make or let go of others: each is held until every one is told.
    std::vector<Ref<EngineWebView>> waiting;
    for (EngineWebView* view : std::exchange(waiting_, {})) waiting.emplace_back(view);
    for (const Ref<EngineWebView>& view : waiting) view->engineOpened(started_);
}

}  // namespace

Ref<ui::WebView> makeWebView() { return Ref<ui::WebView>(makeRef<EngineWebView>().get()); }

void deleteWebCookiesForHost(const std::string& host) {
    if (const WebEngineEntry* engine = ModuleOpening::shared().wait()) engine->deleteCookiesForHost(host);
}

}  // namespace platform::web
