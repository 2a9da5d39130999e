#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/ui/WebView.h"

namespace testsupport {

/// A web view whose pages are what the test scripts: each URL's title, script values, redirect
/// and failure. Loads run to their end within the call that starts them, asking the delegate
/// before each navigation and redirect hop as the real view does. Unscripted URLs load as empty
/// pages.
class ScriptedWebView : public platform::ui::WebView {
public:
    struct Page {
        std::string title;
        /// Values of the scripts the page answers; others give "".
        std::map<std::string, std::string> scripts;
        /// Where the server sends the browser instead, when set.
        std::optional<std::string> redirectTo;
        /// The failure the load ends with instead of finishing.
        std::optional<platform::Error> failure;
    };

    using WebView::WebView;

    void script(const std::string& url, Page page) { pages_[url] = std::move(page); }

    /// Every request the view was asked to load, and every HTML string with its base.
    std::vector<platform::net::URLRequest> loadedRequests;
    std::vector<std::pair<std::string, std::optional<platform::net::URL>>> loadedHTML;

    /// A link tapped in the shown page, or a form it submitted.
    void tapLink(const std::string& url) { navigate(url, platform::ui::WebViewNavigationType::LinkClicked); }
    void submitForm(const std::string& url) {
        navigate(url, platform::ui::WebViewNavigationType::FormSubmitted);
    }
    /// The page sends the browser to `url` by itself (a script or a meta refresh).
    void pageNavigates(const std::string& url) { navigate(url, platform::ui::WebViewNavigationType::Other); }

    void loadRequest(const platform::net::URLRequest& request) override {
        loadedRequests.push_back(request);
        navigate(request.url().absoluteString(), platform::ui::WebViewNavigationType::Other);
    }
    void loadHTMLString(const std::string& html, const std::optional<platform::net::URL>& baseURL) override {
        loadedHTML.emplace_back(html, baseURL);
        navigate(baseURL ? baseURL->absoluteString() : "about:blank",
                 platform::ui::WebViewNavigationType::Other);
    }
    void stopLoading() override {}
    void reload() override {
        if (!shown_.empty()) navigate(shown_, platform::ui::WebViewNavigationType::Other);
    }
    bool isLoading() const override { return false; }
    std::string title() override { return shownPage().title; }
    std::string stringByEvaluatingJavaScript(const std::string& script) override {
        const auto& scripts = shownPage().scripts;
        const auto value = scripts.find(script);
        return value == scripts.end() ? "" : value->second;
    }

private:
    /// One load: the first question, then one per redirect hop, then the end.
    void navigate(const std::string& url, platform::ui::WebViewNavigationType type) {
        if (!allowed(url, type)) return;
        if (delegate()) delegate()->webViewDidStartLoad(*this);
        std::string target = url;
        while (const auto& redirect = pageAt(target).redirectTo) {
            if (!allowed(*redirect, platform::ui::WebViewNavigationType::Other)) {
                fail(platform::Error(platform::ui::kWebViewErrorDomain, platform::ui::kWebViewErrorRefused,
                                     "The load was declined"));
                return;
            }
            target = *redirect;
        }
        if (const auto& failure = pageAt(target).failure) {
            fail(*failure);
            return;
        }
        shown_ = target;
        if (delegate()) delegate()->webViewDidFinishLoad(*this);
    }

    bool allowed(const std::string& url, platform::ui::WebViewNavigationType type) {
        if (!delegate()) return true;
        const auto parsed = platform::net::URL::parse(url);
        if (!parsed) return true;
        return delegate()->webViewShouldStartLoad(*this, platform::net::URLRequest(*parsed), type);
    }

    void fail(const platform::Error& error) {
        if (delegate()) delegate()->webViewDidFailLoad(*this, error);
    }

    const Page& pageAt(const std::string& url) const {
        static const Page empty;
        const auto page = pages_.find(url);
        return page == pages_.end() ? empty : page->second;
    }
    const Page& shownPage() const { return pageAt(shown_); }

    std::map<std::string, Page> pages_;
    std::string shown_;
};

}  // namespace testsupport
