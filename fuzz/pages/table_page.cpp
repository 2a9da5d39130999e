// Any bytes as a page of the service: the page shown on a host that carries out its links, each
// row's cell and height asked for, each row selected, the "Yes" of every confirmation pressed, and
// the links those make dispatched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/ui/pages/CCGenericTableViewController.h"
#include "Quillet/ui/theme/CCTheming.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "tests/support/RecordingNavHost.h"

namespace {

/// A documents folder of this process with an empty theme "t" made current, a manual clock, and
/// an opener that opens nothing, once.
void setUp() {
    static const bool done = [] {
        char pattern[] = "/tmp/table_page.XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        platform::FileLocations::setDocumentsPath(pattern);
        std::filesystem::create_directories(std::string(pattern) + "/quillet_themes/t/t");
        platform::RunLoop::main().setClock(std::make_shared<platform::ManualClock>(0));
        platform::ui::Application::sharedApplication().setURLOpener([](const std::string&) { return true; });
        return quillet::CCTheming::sharedInstance()->setCurrentTheme("t") == "t";
    }();
    if (!done) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setUp();
    platform::AutoreleasePool pool;
    const std::optional<platform::Value> page =
        quillet::JSONValue(std::string_view(reinterpret_cast<const char*>(data), size));
    testsupport::RecordingNavSession session;
    session.gameCenterEnabled = true;
    session.smsSupported = true;
    session.pickerSources[0] = session.pickerSources[1] = session.pickerSources[2] = true;
    auto host = platform::makeRef<testsupport::RecordingNavHost>();
    host->view();
    auto description = platform::Ref<quillet::CCUIDescription>::adopt(new quillet::CCUIDescription);
    description->initWithURL(platform::net::URL::parse("http://service.test/quillet/page.cuid"), 10, 0);
    if (page && page->isDictionary()) description->_mainDataDictionary = page->asDictionary();
    host->top = description;
    {
        auto shown = platform::makeRef<quillet::CCGenericTableViewController>(
            description, host->formModelForUrlString("http://service.test/quillet/page.cuid"), host.get(),
            "progress", std::nullopt, true);
        platform::ui::TableView& table = *shown->tableView();
        table.reloadData();
        shown->totalHeight();
        for (int section = 0; section < shown->numberOfSectionsInTableView(table); ++section)
            for (int row = 0; row < shown->numberOfRowsInSection(table, section); ++row) {
                shown->cellForRowAtIndexPath(table, {section, row});
                shown->heightForRowAtIndexPath(table, {section, row});
                shown->didSelectRowAtIndexPath(table, {section, row});
                if (!host->dialogs.empty()) host->dialogs.back()->press("button1");
            }
        shown->setAllSwitchesToOn();
        platform::RunLoop::main().runFor(2);
        shown->willDealloc();
    }
    platform::RunLoop::main().runFor(2);
    return 0;
}
