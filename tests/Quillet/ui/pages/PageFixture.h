#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Quillet/ui/pages/CCGenericTableViewController.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/RecordingNavHost.h"
#include "tests/support/ThemeFixture.h"

namespace pagestest {

/// The "tablelink" notifications posted while it lives: their senders and user information.
class LinkListener {
public:
    LinkListener() {
        platform::NotificationCenter::defaultCenter().addObserver(
            this, std::string(quillet::kTableLinkNotification), nullptr,
            [this](const platform::Notification& notification) {
                senders.push_back(notification.sender);
                links.push_back(notification.userInfo);
            });
    }
    ~LinkListener() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
    LinkListener(const LinkListener&) = delete;
    LinkListener& operator=(const LinkListener&) = delete;

    std::vector<platform::Object*> senders;
    std::vector<platform::Value> links;
};

/// A page's description: its URL, and data when given.
inline platform::Ref<quillet::CCUIDescription> description(
    const std::string& url, std::optional<platform::Value::Dictionary> data = {}) {
    auto page = platform::Ref<quillet::CCUIDescription>::adopt(new quillet::CCUIDescription);
    page->initWithURL(platform::net::URL::parse(url), 10, 0);
    page->_mainDataDictionary = std::move(data);
    return page;
}

/// Data of one group holding the elements.
inline platform::Value::Dictionary oneGroup(platform::Value::Array elements,
                                            platform::Value::Dictionary more = {}) {
    platform::Value::Dictionary data = std::move(more);
    data.set("groups", platform::Value::Array{
                           platform::Value::Dictionary{{"title", "Group"}, {"items", std::move(elements)}}});
    return data;
}

/// Pages against a recording host and session under a manual clock, with a theme of row skins:
/// "row" (50 high), "stretchy" (40 high with a stretchy text), "back_bar", "progress" (60) and
/// "progress_noback" (30), and the switch and text input forms.
class PageTest : public themetest::ThemeTest {
protected:
    static constexpr const char* kPageUrl = "http://service.test/quillet/page.cuid";

    PageTest() {
        platform::RunLoop::main().setClock(clock_);
        useTheme(
            "pages",
            {
                {"row.ctd", R"({"items":[{"id":"background","type":"image","x":0,"y":0,"w":320,"h":50}]})"},
                {"stretchy.ctd", R"({"items":[{"id":"background","type":"image","x":0,"y":0,"w":320,"h":40},
                        {"id":"text","type":"stretchytext","size":14,"x":10,"y":5,"w":100,"h":20}]})"},
                {"back_bar.ctd", R"({"items":[{"id":"background","type":"image","x":0,"y":0,"w":320,"h":44},
                        {"id":"backbutton","type":"button","x":0,"y":0,"w":60,"h":44}]})"},
                {"progress.ctd",
                 R"({"items":[{"id":"background","type":"image","x":0,"y":0,"w":320,"h":60}]})"},
                {"progress_noback.ctd",
                 R"({"items":[{"id":"background","type":"image","x":0,"y":0,"w":320,"h":30}]})"},
                {"form_switch.ctd",
                 R"({"items":[{"id":"background","type":"image","x":0,"y":0,"w":320,"h":44},
                        {"id":"switch","type":"switch","x":260,"y":10,"w":40,"h":24}]})"},
                {"form_textinput.ctd",
                 R"({"items":[{"id":"background","type":"image","x":0,"y":0,"w":320,"h":44},
                        {"id":"textinput","type":"textinput","x":0,"y":0,"w":300,"h":30}]})"},
            });
        host_->view();
    }
    ~PageTest() override {
        if (page_) page_->willDealloc();
        page_ = nullptr;
        runFor(2);  // links still on their way go now, not into the next test
        platform::RunLoop::main().setClock(nullptr);
    }

    /// A page of the description on the recording host, with the host's form for its URL.
    quillet::CCGenericTableViewController& show(quillet::CCUIDescription* page,
                                                std::optional<std::string> progressSkin = std::nullopt,
                                                bool backBar = false) {
        page_ = platform::makeRef<quillet::CCGenericTableViewController>(
            page, host_->formModelForUrlString(RecordingNavHost::urlOf(page)), host_.get(),
            std::move(progressSkin),
            progressSkin ? std::optional<std::string>("progress_noback") : std::nullopt, backBar);
        page_->tableView()->setFrame({{0, 0}, {320, 480}});
        page_->tableView()->reloadData();
        return *page_;
    }
    /// The fetch manager's announcement of a URL, with `arrived` as what it now holds.
    void announce(const std::string& url, int status, quillet::CCUIDescription* arrived = nullptr,
                  bool wasPost = false) {
        if (arrived) session_.fetch.hold(arrived);
        platform::Value::Dictionary info{{"url", url}, {"status", status}};
        if (wasPost) info.set("waspost", "YES");
        platform::NotificationCenter::defaultCenter().postNotification(url, nullptr, platform::Value(info));
    }
    void runFor(double seconds) { platform::RunLoop::main().runFor(seconds); }
    void select(int row, int section = 0) {
        page_->didSelectRowAtIndexPath(*page_->tableView(), {section, row});
    }
    /// How often the URL was queued for fetching.
    int timesQueued(const std::string& url) const {
        int count = 0;
        for (const auto& queued : session_.fetch.queued) count += queued.url == url ? 1 : 0;
        return count;
    }

    using RecordingNavHost = testsupport::RecordingNavHost;
    std::shared_ptr<platform::ManualClock> clock_ = std::make_shared<platform::ManualClock>(0);
    testsupport::RecordingNavSession session_;
    platform::Ref<RecordingNavHost> host_ = platform::makeRef<RecordingNavHost>();
    platform::Ref<quillet::CCGenericTableViewController> page_;
};

}  // namespace pagestest
